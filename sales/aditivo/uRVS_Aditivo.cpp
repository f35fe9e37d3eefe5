/*
 * The RVS amendment editor: the shared amendment form on the RVS side, passing modoRetificacao on.
 */
#include "sales/aditivo/uRVS_Aditivo.h"

TfrmRVS_Aditivo::TfrmRVS_Aditivo(int modoRetificacao, QWidget *parent)
    : FormAditivo(ladoRVS(), modoRetificacao, parent)
{
    setObjectName(QStringLiteral("frmRVS_Aditivo"));
}

#include "moc_uRVS_Aditivo.cpp"
