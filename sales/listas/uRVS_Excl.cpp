/*
 * Binds the shared record-exclusion form to the RVS side under its own unit and object names.
 */
#include "sales/listas/uRVS_Excl.h"

TfrmRVS_Excl::TfrmRVS_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormExclusaoRegistro(ladoRVS(), QStringLiteral("uRVS_Excl"), permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_Excl"));
}

#include "moc_uRVS_Excl.cpp"
