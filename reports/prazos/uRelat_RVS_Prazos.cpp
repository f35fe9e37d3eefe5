/*
 * Opens the deadline report form on the sale side under its own unit name.
 */
#include "reports/prazos/uRelat_RVS_Prazos.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RVS_Prazos::TfrmRelat_RVS_Prazos(QWidget *parent)
    : FormRelatPrazos(ladoRVS(), QStringLiteral("uRelat_RVS_Prazos"), parent)
{
}

#include "moc_uRelat_RVS_Prazos.cpp"
