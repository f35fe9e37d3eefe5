#pragma once

#include "reports/porparte/FormPorParte.h"

// The sales (RVS) per seller or per foreign acquirer.
class TfrmRelat_RVS_Vendedor : public FormPorParte
{
    Q_OBJECT
public:
    explicit TfrmRelat_RVS_Vendedor(QWidget *parent = nullptr);
};
