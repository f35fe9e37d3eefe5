/*
 * Builds the RAS amendment re-send form: the shared batch follow-up form gets ReenvioAditivoRAS as
 * its member, and the object is given its name.
 */
#include "followup/reenvio/uRAS_Aditivo_ReenvioLote.h"

TfrmRAS_Aditivo_ReenvioLote::TfrmRAS_Aditivo_ReenvioLote(const QList<int> &permissoes,
                                                         QWidget *parent)
    : FormAcompanhamentoLote(MembroAcompanhamento::ReenvioAditivoRAS, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_Aditivo_ReenvioLote"));
}

#include "moc_uRAS_Aditivo_ReenvioLote.cpp"
