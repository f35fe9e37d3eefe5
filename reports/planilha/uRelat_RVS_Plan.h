#pragma once

#include "reports/planilha/FormPlanilhaPeriodo.h"

// The period workbook of the sales: RVS with their RF invoicings.
class TfrmRelat_RVS_Plan : public FormPlanilhaPeriodo
{
    Q_OBJECT
public:
    explicit TfrmRelat_RVS_Plan(QWidget *parent = nullptr);
};
