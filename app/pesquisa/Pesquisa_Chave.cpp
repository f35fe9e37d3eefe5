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
    CamposPesquisa.clear();
    for (const auto &[titulo, campo] : opcoes)
        CamposPesquisa << OpcaoPesquisa{titulo, campo};
    return PesquisaRegistro(nullptr, tabela, chave).toString();
}
