/*
 * Builds the sale-side settlement form from the RVS profile and gives it its object name.
 */
#include "billing/baixa/uRVS_Baixa.h"

TfrmRVS_Baixa::TfrmRVS_Baixa(QWidget *parent)
    : FormBaixa(perfilBaixaRVS(), parent)
{
    setObjectName(QStringLiteral("frmRVS_Baixa"));
}

#include "moc_uRVS_Baixa.cpp"
