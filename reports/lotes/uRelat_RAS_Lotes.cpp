/*
 * Gives the shared batch report form the acquisition side and this unit's name.
 */
#include "reports/lotes/uRelat_RAS_Lotes.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RAS_Lotes::TfrmRelat_RAS_Lotes(QWidget *parent)
    : FormRelatLotes(ladoRAS(), QStringLiteral("uRelat_RAS_Lotes"), parent)
{
}

#include "moc_uRelat_RAS_Lotes.cpp"
