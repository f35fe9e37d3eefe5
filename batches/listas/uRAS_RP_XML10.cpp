/*
 * Fills the RP profile on side ladoRAS, with one unit name for rectification and cancellation
 * marks alike, and hands it to FormLotePagamento.
 */
#include "batches/listas/uRAS_RP_XML10.h"

namespace {

PerfilFormLotePagamento perfilRP()
{
    PerfilFormLotePagamento p;
    p.lado = &ladoRAS;
    p.tipo = TipoLista::RAS_RP_XML10;
    p.objeto = QStringLiteral("frmRAS_RP_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - RP");
    p.tituloData = QStringLiteral("Data Pagto.");
    p.larguraReferencia = 14;
    p.unidade = QStringLiteral("uRAS_RP_XML10");
    p.unidadeCancelamento = QStringLiteral("uRAS_RP_XML10");
    return p;
}

} // namespace

TfrmRAS_RP_XML10::TfrmRAS_RP_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLotePagamento(perfilRP(), permissoes, parent)
{
}

#include "moc_uRAS_RP_XML10.cpp"
