/*
 * Runs the return-file import for the portal window on the connected database, shows its outcome
 * through the message service and copies its log lines to ERRO_BROWSER.LOG.
 */
#include "portal/RetornoPortal.h"

#include "base/dados/uDM.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"

bool importaArquivoRetorno(const PedidoPortal &pedido, int nID_Lote)
{
    // The batch key travels with the request because a batch without a ZIP name is found by it.
    const PedidoRetorno p{.nTipoAcao = pedido.nTipoAcao,
                          .tipoLote = pedido.tipoLote,
                          .sArqRetorno = pedido.sArqRetorno,
                          .sArq_Lote = pedido.sArq_Lote,
                          .nID_Lote = nID_Lote};
    DesfechoRetorno d;
    try {
        // An Abortar from the import returns false at once, with no box and no log line.
        d = executaRetorno(bancoConectado(), p);
    } catch (const Abortar &) {
        return false;
    }
    if (!d.importou)
        mensagens().erro(d.texto);
    // The log lines are written whether the import went through or not, and whether a box was
    // shown.
    for (const QString &linha : std::as_const(d.linhasLog))
        GravaLogArquivo(LogErroBrowser, linha);
    if (d.importou && pedido.lMsg)
        mensagens().informacao(d.texto);
    return d.importou;
}
