/*
 * Builds the RP protocol form by passing ProtocoloRP to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/protocolo/uRAS_RP_Protocolo.h"

TfrmRAS_RP_Protocolo::TfrmRAS_RP_Protocolo(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ProtocoloRP, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_RP_Protocolo"));
}

#include "moc_uRAS_RP_Protocolo.cpp"
