#include "app/pesquisa/Pesquisa_Chave.h"

#include "app/pesquisa/uPesquisaX.h"

QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes)
{
    if (const PesquisaChave &pesquisa = ambiente().pesquisaChave)
        return pesquisa(tabela, chave, opcoes);
    CamposPesquisa.clear();
    for (const auto &[titulo, campo] : opcoes)
        CamposPesquisa << OpcaoPesquisa{titulo, campo};
    return PesquisaRegistro(nullptr, tabela, chave).toString();
}
