#include "app/pesquisa/Pesquisa_Chave.h"

#include "app/pesquisa/uPesquisaX.h"

namespace {
PesquisaChave &instalada()
{
    static PesquisaChave p;
    return p;
}
} // namespace

void instalaPesquisaChave(PesquisaChave pesquisa)
{
    instalada() = std::move(pesquisa);
}

QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes)
{
    if (instalada())
        return instalada()(tabela, chave, opcoes);
    PedidoPesquisa pedido{.tabela = tabela, .campoChave = chave};
    for (const auto &[titulo, campo] : opcoes)
        pedido.opcoes << OpcaoPesquisa{titulo, campo};
    return PesquisaRegistro(pedido).toString();
}
