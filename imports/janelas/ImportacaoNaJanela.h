#pragma once

// The imports as the user works them. The cores ask through a callback and return what they
// found; here their questions become message boxes, their outcome the closing messages, and a
// run that stops an error box that says what stayed (the engine's text only in ERRO.LOG).

#include "imports/nucleo/ExecucaoImportacao.h"
#include "imports/nucleo/ImpProcMarvoll_Regras.h"
#include "imports/nucleo/ImportarPartesQuilom.h"
#include "imports/nucleo/ImportarProc_Regras.h"
#include "imports/nucleo/ImportarSISCOMEX_Regras.h"
#include "imports/nucleo/QUILOM_Regras.h"

#include <QSqlDatabase>
#include <QString>

// The core's questions and warnings as the message service's boxes ("Praventum" title).
Interlocutor interlocutorDaJanela();

// ImportarProcessos of the form: opens the workbook at sPlanilha (the path as typed), runs
// importaProcessos with the questions in boxes and shows the closing messages (the rows not
// imported: one in its box, more listed in one window); a failure is
// shown as "OCORREU UM ERRO AO IMPORTAR A PLANILHA DE PROCESSOS <file name>..." and logged
// under uImportarProc.
ResultadoImportarProc
ImportarProcessos(QSqlDatabase db, const QString &sPlanilha, const OpcoesImportarProc &op);

// ImpProcMarvoll of the form: opens the workbook at sPlanilha (the path as typed), runs
// importaMarvoll and shows the closing messages (the rows not imported as ImportarProcessos); a
// failure is shown as "OCORREU UM ERRO AO IMPORTAR A PLANILHA DE PROCESSOS <file name>..." and
// logged under uMarvoll.
ResultadoMarvoll ImpProcMarvoll(QSqlDatabase db, const QString &sPlanilha, const OpcoesMarvoll &op);

// The form's ImportarQUILOM: importaQUILOM with its questions in boxes, a failure shown as
// "OCORREU UM ERRO AO IMPORTAR O PROCESSO DO QUILOM..." (what stayed included) and logged under
// uQUILOM, the closing messages, and, after a period run when the folder holds FVCARG.DBF and
// the user agrees, the cargo-entry import of the same period with the houses just imported.
ResultadoQUILOM ImportarQUILOM(QSqlDatabase db, const PedidoQUILOM &p);
// ImportarFretiva: importaFretiva with its failure box ("... AO IMPORTAR O CE DO FRETIVA") and
// its closing message.
ResultadoFretiva ImportarFretiva(QSqlDatabase db, const PedidoFretiva &p);

// importaDeclaracoes with its questions in boxes, and the closing messages: the failures (a line
// each in ERRO.LOG under uImportarSISCOMEX; one in its box, more listed in one window), the end
// message with the counts (the success text only when nothing failed), the rejected numbers on
// request (one window for more than one) and the vendors to check. A run that stops shows what
// stayed; r.importados counts the declarations kept.
ResultadoImportarSISCOMEX
ImportarSISCOMEX(QSqlDatabase db, const QStringList &arquivos, const OpcoesImportarSISCOMEX &op);

// The menu commands: importaPartesQuilom on the program connection with CONFIG.CAMINHO_QUILOM,
// its question and messages in boxes.
void ImportarAgentes();
void ImportarClientes();
void ImportarExportadores();
