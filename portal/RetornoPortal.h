#pragma once

#include "portal/PedidoPortal.h"

// The return-file import as the portal window runs it (executaRetorno): for its Timer4 (kinds
// 1, 2, 6 and 8, after the return file was saved or typed in the MANUAL mode) and for
// ImportaRetorno. Reads the request's nTipoAcao, tipoLote, sArqRetorno, sArq_Lote and lMsg;
// nID_Lote is the batch row's key (needed when the batch has no ZIP name). Shows the progress
// and, with lMsg, the summary; writes an ERRO_BROWSER.LOG line per entry left out, box or no
// box; a failure shows the automation error box, writes its ERRO_BROWSER.LOG line and writes
// nothing to the database. Returns whether the import went through. The window closes itself
// after the call.
bool importaArquivoRetorno(const PedidoPortal &pedido, int nID_Lote = 0);
