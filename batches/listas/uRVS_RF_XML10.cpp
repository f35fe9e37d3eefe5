/*
 * Configures the RF payment batch form: the profile below sets the side, list type, captions,
 * reference width and log unit names, and the shared FormLotePagamento base does all the work.
 */
#include "batches/listas/uRVS_RF_XML10.h"

namespace {

PerfilFormLotePagamento perfilRF()
{
    PerfilFormLotePagamento p;
    p.lado = &ladoRVS;
    p.tipo = TipoLista::RVS_RF_XML10;
    p.objeto = QStringLiteral("frmRVS_RF_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - RF");
    p.tituloData = QStringLiteral("Data Fatura");
    p.larguraReferencia = 16;
    p.unidade = QStringLiteral("uRVS_RF_XML10");
    // The cancellation mark has always logged under the unit's older name.
    p.unidadeCancelamento = QStringLiteral("uRVS_RF_XML");
    return p;
}

} // namespace

// The profile is built by perfilRF before the base constructor runs, so the base sees every field
// already set.
TfrmRVS_RF_XML10::TfrmRVS_RF_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLotePagamento(perfilRF(), permissoes, parent)
{
}

#include "moc_uRVS_RF_XML10.cpp"
