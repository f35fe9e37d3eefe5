/*
 * Mass exclusion of RP payments: FormExclusaoPagamento over ladoRAS(), with the caller's
 * permissions and the unit name.
 */
#include "acquisition/listas/uRAS_RP_Excl.h"

TfrmRAS_RP_Excl::TfrmRAS_RP_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormExclusaoPagamento(ladoRAS(), QStringLiteral("uRAS_RP_Excl"), permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_RP_Excl"));
}

#include "moc_uRAS_RP_Excl.cpp"
