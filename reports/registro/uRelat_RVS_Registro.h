#pragma once

#include "reports/registro/FormDadosRegistro.h"

// The registry data of the RVS and their RF.
class TfrmRelat_RVS_Registro : public FormDadosRegistro
{
    Q_OBJECT
public:
    explicit TfrmRelat_RVS_Registro(QWidget *parent = nullptr);
};
