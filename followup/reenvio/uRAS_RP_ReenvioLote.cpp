/*
 * Builds the RP re-send form by passing ReenvioRP to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/reenvio/uRAS_RP_ReenvioLote.h"

TfrmRAS_RP_ReenvioLote::TfrmRAS_RP_ReenvioLote(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioRP, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_RP_ReenvioLote"));
}

#include "moc_uRAS_RP_ReenvioLote.cpp"
