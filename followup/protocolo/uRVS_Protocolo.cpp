/*
 * Builds the RVS protocol form by passing ProtocoloRVS to the shared batch follow-up form and
 * naming the object.
 */
#include "followup/protocolo/uRVS_Protocolo.h"

TfrmRVS_Protocolo::TfrmRVS_Protocolo(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ProtocoloRVS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_Protocolo"));
}

#include "moc_uRVS_Protocolo.cpp"
