/*
 * Builds the RVS re-send form by passing ReenvioRVS to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/reenvio/uRVS_ReenvioLote.h"

TfrmRVS_ReenvioLote::TfrmRVS_ReenvioLote(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioRVS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_ReenvioLote"));
}

#include "moc_uRVS_ReenvioLote.cpp"
