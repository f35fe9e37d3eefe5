#pragma once

#include "reports/registro/FormDadosRegistro.h"

// The registry data of the RAS and their RP.
class TfrmRelat_RAS_Registro : public FormDadosRegistro
{
    Q_OBJECT
public:
    explicit TfrmRelat_RAS_Registro(QWidget *parent = nullptr);
};
