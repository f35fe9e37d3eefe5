#pragma once

#include "reports/lotes/FormRelatLotes.h"

// The batch report of the acquisition side (RAS_LOTE).
class TfrmRelat_RAS_Lotes : public FormRelatLotes
{
    Q_OBJECT
public:
    explicit TfrmRelat_RAS_Lotes(QWidget *parent = nullptr);
};
