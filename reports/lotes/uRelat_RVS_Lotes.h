#pragma once

#include "reports/lotes/FormRelatLotes.h"

// The batch report of the sale side (RVS_LOTE).
class TfrmRelat_RVS_Lotes : public FormRelatLotes
{
    Q_OBJECT
public:
    explicit TfrmRelat_RVS_Lotes(QWidget *parent = nullptr);
};
