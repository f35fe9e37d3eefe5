#include "portal/RetornoPortal.h"

#include "base/dados/uDM.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "portal/PortalPassos.h"

#include <optional>

bool importaArquivoRetorno(const PedidoPortal &pedido, int nID_Lote)
{
    const PedidoRetorno p{.nTipoAcao = pedido.nTipoAcao,
                          .tipoLote = pedido.tipoLote,
                          .sArqRetorno = pedido.sArqRetorno.trimmed(),
                          .sArq_Lote = pedido.sArq_Lote,
                          .nID_Lote = nID_Lote};
    std::optional<ResultadoRetorno> resultado;
    try {
        // The whole file is read and checked before anything is written or shown as under way.
        const QList<RegistroRetorno> registros = leArquivoRetorno(p.sArqRetorno);
        EtapaProgresso etapa(int(registros.size()),
                             QStringLiteral("Consultando retorno, aguarde..."));
        const QString titulo = tituloAndamentoRetorno(p.nTipoAcao);
        resultado = gravaRetorno(
            DM().sqlCon.banco(), p, registros, [&](int posicao, int, const QString &chave) {
                etapa.avanca(posicao, titulo + chave + QStringLiteral(", aguarde..."));
            });
    } catch (const Abortar &) {
        return false;
    } catch (const std::exception &e) {
        const QString texto = textoErro(e);
        mensagens().erro(textoErroAutomacao(texto));
        GravaLogArquivo(LogErroBrowser,
                        linhaErroBrowser(p.nTipoAcao, texto) + QStringLiteral("\r") +
                            p.sArqRetorno);
        return false;
    }
    if (pedido.lMsg)
        mensagens().informacao(mensagemRetorno(p.nTipoAcao, *resultado));
    return true;
}
