/*
 * Builds the sales' period workbook form from the RVS workbook profile.
 */
#include "reports/planilha/uRelat_RVS_Plan.h"

#include "reports/planilha/Relat_Plan_Regras.h"

TfrmRelat_RVS_Plan::TfrmRelat_RVS_Plan(QWidget *parent)
    : FormPlanilhaPeriodo(perfilPlanilhaRVS(), parent)
{
}

#include "moc_uRelat_RVS_Plan.cpp"
