#pragma once

// The imports from the sibling product QUILOM's tables: its import processes (QXPROC) and the
// cargo entries of its cargo module Fretiva (FVCARG), each one an acquisition record (RAS) with
// one operation carrying the freight collect. Widget-free: every question and warning goes to the
// caller's callback, the progress through its service.
//
// Each process (cargo entry) is one unit of the import run, committed in blocks: the deletion of
// a record it replaces, its rows and its LOG rows commit together, and the EXCLUSAO.LOG line is
// written only once that commit is done. A failure inside a unit leaves the former record as it
// was and ends the run with the error shown; the units kept before it are committed and stay.

#include "imports/nucleo/ExecucaoImportacao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The CONFIG settings the imports read.
struct ConfigQuilom
{
    QString pasta;          // CAMINHO_QUILOM, trimmed
    bool nrDi = true;       // NR_DI: -1 or null on
    bool diVinc = true;     // DI_VINC: -1 or null on
    QString codDocto;       // COD_DOCTO, trimmed
    QString codDesp;        // COD_DESP, trimmed
    QString nbs, nbsOutros; // ID_NBS, ID_NBS_OUTROS, trimmed
    std::optional<int> modo;
};
ConfigQuilom leConfigQuilom(QSqlDatabase db);

// The folder of a configured path as a local folder ending in "/" ("C:\QUILOM" and
// "C:\QUILOM\" are the same folder); empty for a blank path.
QString pastaLocalQuilom(const QString &configurada);

struct PedidoQUILOM
{
    QString registro;            // one process reference (any case); blank: the period
    QDate inicio, fim;           // the period (both needed when no reference is given)
    int filtroData = 0;          // 0: QXPROC.DATA ("Cálculo da DI"), 1: DATA_DI ("Registro da DI")
    QString cliente;             // the party key typed; blank: every importer
    Interlocutor interlocutor{}; // warnings and the overwrite questions
};

struct ResultadoQUILOM
{
    enum class Fim {
        Importada,   // the selection was run
        Encerrada,   // an early ending of the preparation (its warning was shown)
        JaEmExecucao // the same import is running: nothing was done
    };
    Fim fim = Fim::Importada;
    int selecionados = 0;
    int importados = 0;
    QStringList casas; // trimmed, non-blank HOUSE of each process imported, without repeats
};

// The run of the selection: its warnings and questions go to p.interlocutor, each put with the
// processes kept so far committed; the closing messages are the caller's. Throws
// ImportacaoInterrompida when the run cannot go on; what was kept before stays.
ResultadoQUILOM importaQUILOM(QSqlDatabase db, const PedidoQUILOM &p);

struct PedidoFretiva
{
    QDate inicio, fim;
    QString cliente;   // the party key typed; blank: every consignee
    QStringList casas; // the houses of the process run: an entry with one of them is passed over
    Interlocutor interlocutor{}; // warnings and the overwrite questions
};

struct ResultadoFretiva
{
    ResultadoQUILOM::Fim fim = ResultadoQUILOM::Fim::Importada;
    int selecionados = 0;
    int importados = 0;
};

ResultadoFretiva importaFretiva(QSqlDatabase db, const PedidoFretiva &p);
