/*
 * Gives the shared batch report form the sale side and this unit's name.
 */
#include "reports/lotes/uRelat_RVS_Lotes.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RVS_Lotes::TfrmRelat_RVS_Lotes(QWidget *parent)
    : FormRelatLotes(ladoRVS(), QStringLiteral("uRelat_RVS_Lotes"), parent)
{
}

#include "moc_uRelat_RVS_Lotes.cpp"
