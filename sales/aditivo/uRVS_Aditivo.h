#pragma once

#include "records/aditivo/FormAditivo.h"

// The amendment editor of the RVS: amendment operations of a registered RVS.
class TfrmRVS_Aditivo : public FormAditivo
{
    Q_OBJECT
public:
    explicit TfrmRVS_Aditivo(int modoRetificacao, QWidget *parent = nullptr);
};
