/*
 * Builds the RF re-send form by passing ReenvioRF to the shared batch follow-up form and naming
 * the object.
 */
#include "followup/reenvio/uRVS_RF_ReenvioLote.h"

TfrmRVS_RF_ReenvioLote::TfrmRVS_RF_ReenvioLote(const QList<int> &permissoes, QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioRF, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_RF_ReenvioLote"));
}

#include "moc_uRVS_RF_ReenvioLote.cpp"
