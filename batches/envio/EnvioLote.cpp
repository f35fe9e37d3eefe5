/*
 * Gives the hand-off used by "&Enviar Lote". For each batch it looks up the definition of the
 * batch's kind and the current session, then asks the launcher for the portal's batch upload with
 * the file path (folder plus ZIP name) and the trimmed CNPJ/CPF. A false return from the launcher
 * becomes an Erro naming the ZIP.
 */
#include "batches/envio/EnvioLote.h"

#include "base/dados/Sessao.h"
#include "batches/nucleo/ArquivoLote.h"
#include "platform/Erros.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

EntregaLote entregaPeloPortal()
{
    return [](const LoteGerado &lote) {
        const DefinicaoArquivo &def = definicaoArquivo(lote.tipo);
        const Sessao &s = sessao();
        if (!LancadorPortal::Lanca(PedidosPortal::EnviarLote(def.nTipoAcao,
                                                             def.tipoLote,
                                                             enderecoLogon(s.sHostLogon),
                                                             lote.pasta + lote.zip,
                                                             lote.cnpjCpf.trimmed(),
                                                             lote.idLote,
                                                             s.lMsgBrowser)))
            throw Erro(QStringLiteral("O portal recusou o lote ") + lote.zip);
    };
}
