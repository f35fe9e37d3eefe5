/*
 * Builds the RAS re-send form by passing ReenvioRAS to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/reenvio/uRAS_ReenvioLote.h"

TfrmRAS_ReenvioLote::TfrmRAS_ReenvioLote(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioRAS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_ReenvioLote"));
}

#include "moc_uRAS_ReenvioLote.cpp"
