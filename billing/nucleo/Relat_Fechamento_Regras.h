#pragma once

// The monthly closing workbook without its form: the month's registered operations, the
// amendments of records not listed yet, the live payments and invoicings and the entries, each
// with the fee the client's register gives it, listed client by client with their totals.

#include "billing/nucleo/JanelaMes.h"
#include "billing/nucleo/ListagemMensal.h"

#include <QSqlDatabase>

// The lines of the month, optionally of one client (its code as typed; a code that is no
// number finds nothing). Progress per section. Throws ErroBanco.
QList<LinhaTaxa>
extraiFechamento(QSqlDatabase db, const JanelaMes &janela, const QString &cliente = {});

struct ResultadoFechamento
{
    PlanilhaMontada planilha;
    QList<LinhaTaxa> linhas; // the listing's order
    qint64 totalMes = 0;     // cents
};

ResultadoFechamento montaFechamento(QList<LinhaTaxa> linhas, int ano, int mes);

// "FECHAMENTO_MARçO_2024.xlsx".
QString nomeArquivoFechamento(int ano, int mes);
