#pragma once

#include "portal/PedidoPortal.h"

// The return-file import as the program runs it: for the portal window's Timer4 (kinds 1, 2,
// 6 and 8, after the return file was saved or typed in the MANUAL mode) and for the protocol
// forms, which call it for a file the user picked without showing any window. Reads the
// request's nTipoAcao, tipoLote, sArqRetorno, sArq_Lote and lMsg; nID_Lote is the batch row's
// key (needed when the batch has no ZIP name). Shows the progress and, with lMsg, the summary;
// a failure shows the automation error box, writes the ERRO_BROWSER.LOG line and writes
// nothing to the database. Returns whether the import went through. The window closes itself
// after the call.
bool importaArquivoRetorno(const PedidoPortal &pedido, int nID_Lote = 0);
