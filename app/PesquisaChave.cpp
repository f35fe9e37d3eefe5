#include "PesquisaChave.h"

#ifdef PRAVENTUM_PESQUISA_REGISTRO
#include "uPesquisaX.h"
#endif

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
#ifdef PRAVENTUM_PESQUISA_REGISTRO
    CamposPesquisa.clear();
    for (const auto &[titulo, campo] : opcoes)
        CamposPesquisa << OpcaoPesquisa{titulo, campo};
    return PesquisaRegistro(nullptr, tabela, chave).toString();
#else
    // Without the lookup dialog in the build nothing is chosen, which callers treat as a cancel.
    Q_UNUSED(tabela)
    Q_UNUSED(chave)
    Q_UNUSED(opcoes)
    return {};
#endif
}
