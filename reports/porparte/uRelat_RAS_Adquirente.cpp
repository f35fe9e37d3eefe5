/*
 * Sets up the per-counterparty form for the acquisition side with its caption and not-found text.
 * The hints are left empty, so the side's usual party hints apply and the role box gets no hint.
 */
#include "reports/porparte/uRelat_RAS_Adquirente.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RAS_Adquirente::TfrmRelat_RAS_Adquirente(QWidget *parent)
    : FormPorParte(
          {
              .lado = &ladoRAS(),
              .titulo = QStringLiteral(" Relatório - RAS por Adquirente / Vendedor"),
              .naoEncontrado = QStringLiteral("<Adquirente / Vendedor não encontrado>"),
              .dicaParte = {},
              .dicaNomeParte = {},
              .dicaPesquisaParte = {},
              .dicaPapel = {},
          },
          parent)
{
}

#include "moc_uRelat_RAS_Adquirente.cpp"
