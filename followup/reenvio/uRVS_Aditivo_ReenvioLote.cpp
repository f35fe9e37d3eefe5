/*
 * Builds the RVS amendment re-send form: the shared batch follow-up form gets ReenvioAditivoRVS as
 * its member, and the object is given its name.
 */
#include "followup/reenvio/uRVS_Aditivo_ReenvioLote.h"

TfrmRVS_Aditivo_ReenvioLote::TfrmRVS_Aditivo_ReenvioLote(const QList<int> &permissoes,
                                                         QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioAditivoRVS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_Aditivo_ReenvioLote"));
}

#include "moc_uRVS_Aditivo_ReenvioLote.cpp"
