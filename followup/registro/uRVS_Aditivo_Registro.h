#pragma once

#include "followup/registro/FormRegistroAditivo.h"

// The registry's answer to the amendments of an RVS.
class TfrmRVS_Aditivo_Registro : public FormRegistroAditivo
{
    Q_OBJECT
public:
    explicit TfrmRVS_Aditivo_Registro(QWidget *parent = nullptr);
};
