#pragma once

// The three main-window commands that copy the sibling product's registers into the party
// register (ADQ_VEND): its agents (QXAGNT.DBF), its clients, the importers (QXIMPT.DBF), and its
// foreign exporters (QXEXPT.DBF). One run over a table of the three; widget-free: questions and
// messages go to the caller's callback, progress through its service.

#include "imports/nucleo/ExecucaoImportacao.h"

#include <QSqlDatabase>
#include <QString>

enum class PartesQuilom { Agentes, Clientes, Exportadores };

struct ResultadoPartesQuilom
{
    enum class Fim {
        Importada,    // the table was run (some rows may have failed)
        Desistiu,     // No to the command's question
        SemPasta,     // CONFIG.CAMINHO_QUILOM blank: the command's warning was shown
        JaEmExecucao, // the same command is running: nothing was done
        Erro          // the table missing or unreadable, or the run broke off: shown and logged
    };
    Fim fim = Fim::Importada;
    int importadas = 0; // parties inserted, and clients updated
    int falhas = 0;     // rows whose save failed (each logged; shown together once the run ends)
};

// The whole command: its question, the folder (`caminhoQuilom`, CONFIG.CAMINHO_QUILOM as
// stored: a Windows path such as "C:\QUILOM\" is mapped to this machine), the wait cursor and
// progress bar (both gone on every way out), one savepoint per party, the closing message.
// - Agentes and Exportadores insert a party whose name is not registered yet; one found is left
//   alone and not counted.
// - Clientes finds the party by ID_QUILOM = CODIGO, else by CNPJ_CPF when CGCCPF is not blank;
//   a party found is updated (and counted), otherwise one is inserted.
// - A row whose save fails shows "OCORREU UM ERRO AO IMPORTAR O AGENTE <name> DO QUILOM"...,
//   is written to ERRO.LOG under uPrincipal, and the run goes on.
// The question, the messages and the error boxes go to `interlocutor` (none: the question is
// answered "Não"); a failed row's box is put with the rows kept so far committed.
ResultadoPartesQuilom importaPartesQuilom(QSqlDatabase db,
                                          PartesQuilom tipo,
                                          const QString &caminhoQuilom,
                                          const Interlocutor &interlocutor);
