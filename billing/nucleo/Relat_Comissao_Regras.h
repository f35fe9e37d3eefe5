#pragma once

// The monthly commission workbook without its form: the fee rows of the invoices issued in the
// month, the listing with its group and month totals, and the summary (counts, costs, one value
// block per pair and the commission matrix of operators, managers and classifiers).

#include "billing/nucleo/JanelaMes.h"
#include "billing/nucleo/ListagemMensal.h"

#include <QSqlDatabase>

// The numbered invoices dated in the window, in the order of their numbers. Throws ErroBanco.
QList<qint64> notasDoMes(QSqlDatabase db, const JanelaMes &janela);

// The fee rows of the invoices: each operation of their RAS and RVS, their RP and RF (cancelled
// ones included) and their entries; rows whose client has no register row are left out. With no
// entry at all, one placeholder "LCT" row stands for them. In extraction order; progress per
// section. Throws ErroBanco.
QList<LinhaTaxa> extraiComissao(QSqlDatabase db, const QList<qint64> &notas);

struct ResultadoComissao
{
    PlanilhaMontada planilha;
    QList<LinhaTaxa> linhas; // the listing's order
    QList<Cobranca> cobrancas;
    QList<ParValores> pares; // the summary's order, with net values and matrix cells
    qint64 totalMes = 0;     // cents
    int lancamentos = 0, classificacoes = 0;
    int linhaResumo = 0;  // S: first row of the summary
    int ultimaColuna = 0; // K: the matrix's last column
};

// The whole worksheet; nullopt when no row of the month is charged (the costs cannot be spread
// over zero items).
std::optional<ResultadoComissao>
montaComissao(QList<LinhaTaxa> linhas, const ParametrosComissao &p, int ano, int mes);

// "COMISSAO_MARçO_2024.xlsx".
QString nomeArquivoComissao(int ano, int mes);
