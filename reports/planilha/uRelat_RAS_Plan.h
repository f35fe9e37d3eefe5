#pragma once

#include "reports/planilha/FormPlanilhaPeriodo.h"

// The period workbook of the acquisitions: RAS with their RP payments.
class TfrmRelat_RAS_Plan : public FormPlanilhaPeriodo
{
    Q_OBJECT
public:
    explicit TfrmRelat_RAS_Plan(QWidget *parent = nullptr);
};
