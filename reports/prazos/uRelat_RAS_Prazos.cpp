/*
 * Opens the deadline report form on the acquisition side under its own unit name.
 */
#include "reports/prazos/uRelat_RAS_Prazos.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RAS_Prazos::TfrmRelat_RAS_Prazos(QWidget *parent)
    : FormRelatPrazos(ladoRAS(), QStringLiteral("uRelat_RAS_Prazos"), parent)
{
}

#include "moc_uRelat_RAS_Prazos.cpp"
