/*
 * Binds the shared payment-exclusion form to the RVS side under the RF exclusion unit name.
 */
#include "sales/listas/uRVS_RF_Excl.h"

TfrmRVS_RF_Excl::TfrmRVS_RF_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormExclusaoPagamento(ladoRVS(), QStringLiteral("uRVS_RF_Excl"), permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_RF_Excl"));
}

#include "moc_uRVS_RF_Excl.cpp"
