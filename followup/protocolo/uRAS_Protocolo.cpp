/*
 * Builds the RAS protocol form by passing ProtocoloRAS to the shared batch follow-up form and
 * naming the object.
 */
#include "followup/protocolo/uRAS_Protocolo.h"

TfrmRAS_Protocolo::TfrmRAS_Protocolo(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ProtocoloRAS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_Protocolo"));
}

#include "moc_uRAS_Protocolo.cpp"
