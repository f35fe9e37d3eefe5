#pragma once

// The Marvoll customer workbook: a fixed layout whose rows are operations of acquisition (RAS)
// and sale (RVS) records, payments (RP) and invoicings (RF) of their operations, in a range of
// sheet rows the user chooses. Widget-free: the outcome comes back for the form to show
// (imports/janelas), the progress goes through the Progresso service.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PastaTrabalho;
struct LadoLote;

struct OpcoesMarvoll
{
    int linhaInicial = 0; // the first sheet row read
    int linhaFinal = 0;   // the last one (none read when it is below the first)
    QString idAdqVend;    // the party of the new records (ID_ADQ_VEND), as typed
    QString idProc;       // the record the payment rows use before any record row, as typed
    QDate hoje;           // the date of the automatic references; empty: today
};

struct ResultadoMarvoll
{
    enum class Fim {
        Importada,          // every row of the range was run (some may have been refused)
        Interrompida,       // stopped at a registry number no record has (linhaParada)
        SemLinhasOuColunas, // "Planilha não contém linhas e/ou colunas!"
        SemParte,           // new-record rows without a valid party: nothing was written
        JaEmExecucao,       // the same import is running: nothing was done
        Erro                // the wrapper showed the error (importaMarvoll never returns it)
    };
    Fim fim = Fim::Importada;
    int linhaParada = 0;
    int importadas = 0;
    int recusadas = 0;
    // The processes not imported: column 2 (and column 3 at a stop), " - linha N: " and why.
    QStringList naoImportados;
    QStringList avisos; // "N - texto": pieces of a cell passed over without refusing the row
};

// Runs the import of the range of the open workbook's active sheet. Each row is one unit: a
// refused row leaves nothing, the run goes on. Throws Erro/ErroBanco when the run cannot go
// on (what was committed before stays). Shows nothing.
ResultadoMarvoll
importaMarvoll(QSqlDatabase db, const PastaTrabalho &pasta, const OpcoesMarvoll &op);

// The texts the closing messages are made of (the wrapper shows them).
QString textoNaoImportadosMarvoll(const ResultadoMarvoll &r);
QString textoConclusaoMarvoll(const ResultadoMarvoll &r, const QString &sPlanilha);

// The form's two ways in. The party's name by its code (trimmed), empty when no party has it;
// whether a record of the side has the code (trimmed) typed as the process.
QString nomeParteMarvoll(QSqlDatabase db, const QString &codigo);
bool processoMarvollExiste(QSqlDatabase db, const LadoLote &lado, const QString &codigo);
// "RAS <code> não encontrado!"
QString textoProcessoNaoEncontrado(const LadoLote &lado, const QString &codigo);
inline const QString TextoParteNaoEncontradaMarvoll =
    QStringLiteral("<Adquirente / Vendedor não encontrado>");
