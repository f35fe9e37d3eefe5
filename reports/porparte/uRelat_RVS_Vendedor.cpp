/*
 * Sets up the per-counterparty form for the sale side with its own caption, not-found text, party
 * hints and role box hint. Because dicaParte is not empty, all three party hints replace the
 * side's defaults.
 */
#include "reports/porparte/uRelat_RVS_Vendedor.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RVS_Vendedor::TfrmRelat_RVS_Vendedor(QWidget *parent)
    : FormPorParte(
          {
              .lado = &ladoRVS(),
              .titulo = QStringLiteral(" Relatório - RVS por Vendedor / Adquirente"),
              .naoEncontrado = QStringLiteral("<Vendedor / Adquirente não encontrado>"),
              .dicaParte = QStringLiteral("Informe o Vendedor / Adquirente"),
              .dicaNomeParte = QStringLiteral("Nome do Vendedor / Adquirente"),
              .dicaPesquisaParte = QStringLiteral("Pesquisar Vendedor / Adquirente"),
              .dicaPapel = QStringLiteral("Selecione o Filtro"),
          },
          parent)
{
}

#include "moc_uRelat_RVS_Vendedor.cpp"
