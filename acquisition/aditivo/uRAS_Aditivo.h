#pragma once

#include "records/aditivo/FormAditivo.h"

// The amendment editor of the RAS: amendment operations of a registered RAS.
class TfrmRAS_Aditivo : public FormAditivo
{
    Q_OBJECT
public:
    explicit TfrmRAS_Aditivo(int modoRetificacao, QWidget *parent = nullptr);
};
