#pragma once

// The general process workbook: acquisition (RAS) and sale (RVS) operation rows, payment (RP)
// and invoicing (RF) rows, mixed in one sheet. Widget-free: every question and message goes
// through the message service, the progress through the Progresso service.

#include "imports/nucleo/ExecucaoImportacao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PastaTrabalho;

struct OpcoesImportarProc
{
    bool autoPagto = false;      // " Gerar RP / RF Automaticamente": one RP (RF) per process row
    QDate hoje;                  // the date of the automatic keys; empty: today
    Interlocutor interlocutor{}; // the overwrite questions; none: every one answered "&Não"
};

struct ResultadoImportarProc
{
    enum class Fim {
        Importada,          // the rows were run (some may have been refused)
        SemLinhasOuColunas, // "Planilha não contém linhas e/ou colunas!"
        JaEmExecucao,       // the same import is running: nothing was done
        Erro // ImportarProcessos showed the error (importaProcessos never returns it)
    };
    Fim fim = Fim::Importada;
    int linhas = 0;      // the rows counted, the header row included
    int importadas = 0;  // rows kept
    int recusadas = 0;   // rows refused
    QStringList slErros; // "N - motivo", one per reason, in the order the checks ran
    QStringList avisos;  // "N - texto": fields passed over without refusing the row
};

// Runs the import of the open workbook's active sheet. Each data row is one unit: a refused
// row leaves nothing, the run goes on. Throws Erro/ErroBanco when the run cannot go on (what
// was committed before stays). Shows nothing: the overwrite questions go to op.interlocutor, each
// put with the rows kept so far committed.
ResultadoImportarProc importaProcessos(QSqlDatabase db,
                                       const PastaTrabalho &pasta,
                                       const QString &sPlanilha,
                                       const OpcoesImportarProc &op);

// The texts the closing messages are made of (the wrapper shows them).
QString textoLinhasNaoImportadas(const ResultadoImportarProc &r);
QString textoCamposIgnorados(const ResultadoImportarProc &r);
QString textoConclusaoImportarProc(const ResultadoImportarProc &r, const QString &sPlanilha);
