#pragma once

// The end of a generation run as the user sees it, once its transactions have ended: the rows
// it skipped, its failure, and the box that names the batches written, with "&Abrir Pasta" (the
// batch folder through Ambiente's URL opener) and "&Enviar Lote" (every batch handed to the
// portal's upload, in creation order, each with its own kind).

#include "batches/nucleo/ExecucaoLote.h"

#include <functional>

// One batch handed to the portal's upload; returns when the portal window has closed. It
// throws to stop the hand-off (the failure box names the folder/file error).
using EntregaLote = std::function<void(const LoteGerado &lote)>;

enum class EscolhaConclusao { Nenhuma, Ok, AbrirPasta, EnviarLote };

// The skip messages of a run (resultado.recusas), in the order of their rows: a single one in
// its error box, more in one window (Mensagens::listaRecusas, error icon) headed "N linhas da
// lista não foram incluídas no lote:" and listing each.
void mostraRecusasExecucao(const QStringList &recusas);
QString textoRecusasExecucao(qsizetype quantas);

// First the skip messages of the run (mostraRecusasExecucao). Then, when the run wrote no batch,
// its failure as an error box if it failed, and Nenhuma. Otherwise the box titled "Praventum":
// "Arquivo(s) de Lote \r" + the ZIP names, one per line + "\r gravado(s) com êxito!" (after the
// failure's text and an empty line when a failure ended the run after those batches) with "&OK",
// "&Abrir Pasta" and "&Enviar Lote". A failure while opening the folder or handing over shows
// "OCORREU UM ERRO AO ABRIR O ARQUIVO / PASTA" with the support lines, logs it under the kind's
// name, and hands over no further batch.
EscolhaConclusao concluiExecucao(const ResultadoExecucao &resultado, const EntregaLote &entrega);
