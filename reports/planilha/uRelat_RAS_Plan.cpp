/*
 * Builds the acquisitions' period workbook form from the RAS workbook profile.
 */
#include "reports/planilha/uRelat_RAS_Plan.h"

#include "reports/planilha/Relat_Plan_Regras.h"

TfrmRelat_RAS_Plan::TfrmRelat_RAS_Plan(QWidget *parent)
    : FormPlanilhaPeriodo(perfilPlanilhaRAS(), parent)
{
}

#include "moc_uRelat_RAS_Plan.cpp"
