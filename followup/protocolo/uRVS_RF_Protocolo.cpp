/*
 * Builds the RF protocol form by passing ProtocoloRF to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/protocolo/uRVS_RF_Protocolo.h"

TfrmRVS_RF_Protocolo::TfrmRVS_RF_Protocolo(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ProtocoloRF, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_RF_Protocolo"));
}

#include "moc_uRVS_RF_Protocolo.cpp"
