/*
 * Fills the RVS amendment profile on side ladoRVS and hands it to FormLoteAditivo; only names and
 * texts differ from the RAS form.
 */
#include "batches/listas/uRVS_Aditivo_XML10.h"

namespace {

PerfilFormLoteAditivo perfilAditivoRVS()
{
    PerfilFormLoteAditivo p;
    p.lado = &ladoRVS;
    p.tipo = TipoLista::RVS_Aditivo_XML10;
    p.objeto = QStringLiteral("frmRVS_Aditivo_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - Aditivo RVS");
    p.unidade = QStringLiteral("uRVS_Aditivo_XML10");
    return p;
}

} // namespace

TfrmRVS_Aditivo_XML10::TfrmRVS_Aditivo_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLoteAditivo(perfilAditivoRVS(), permissoes, parent)
{
}

#include "moc_uRVS_Aditivo_XML10.cpp"
