#pragma once

#include "reports/prazos/FormRelatPrazos.h"

// The deadline report of the sales (RVS and their RF).
class TfrmRelat_RVS_Prazos : public FormRelatPrazos
{
    Q_OBJECT
public:
    explicit TfrmRelat_RVS_Prazos(QWidget *parent = nullptr);
};
