/*
 * Opens the key lookup. A function set in ambiente().pesquisaChave takes the call whole; otherwise
 * the title/field pairs become OpcaoPesquisa entries of a PedidoPesquisa run by PesquisaRegistro.
 */
#include "app/pesquisa/Pesquisa_Chave.h"

#include "app/pesquisa/uPesquisaX.h"

QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes)
{
    if (const PesquisaChave &pesquisa = ambiente().pesquisaChave)
        return pesquisa(tabela, chave, opcoes);
    PedidoPesquisa pedido{.tabela = tabela, .campoChave = chave};
    for (const auto &[titulo, campo] : opcoes)
        pedido.opcoes << OpcaoPesquisa{titulo, campo};
    return PesquisaRegistro(pedido).toString();
}
