/*
 * Routes every key lookup either to the function installed in the environment's pesquisaChave or,
 * when none is installed, to the PesquisaRegistro dialog. The two entry points convert between
 * (caption, column) pairs and OpcaoPesquisa, so both kinds of caller reach the same answer. The
 * file also builds the option lists for lookups over a side's records and over the parties.
 * pesquisaParte feeds the party list into the request overload.
 */
#include "base/pesquisa/Pesquisa_Chave.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/pesquisa/uPesquisaX.h"

QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes)
{
    // An installed function takes precedence, and the dialog is built only when the function is
    // empty.
    if (const PesquisaChave &pesquisa = ambiente().pesquisaChave)
        return pesquisa(tabela, chave, opcoes);
    PedidoPesquisa pedido{.tabela = tabela, .campoChave = chave};
    for (const auto &[titulo, campo] : opcoes)
        pedido.opcoes << OpcaoPesquisa{titulo, campo};
    // This overload returns the dialog's text untrimmed, unlike the request overload below.
    return PesquisaRegistro(pedido).toString();
}

QString pesquisaChave(const PedidoPesquisa &pedido)
{
    if (const PesquisaChave &pesquisa = ambiente().pesquisaChave) {
        QList<QPair<QString, QString>> opcoes;
        for (const OpcaoPesquisa &o : pedido.opcoes)
            opcoes << qMakePair(o.titulo, o.campo);
        // Both branches of this overload trim, so surrounding blanks never reach the caller.
        return pesquisa(pedido.tabela, pedido.campoChave, opcoes).trimmed();
    }
    return PesquisaRegistro(pedido).toString().trimmed();
}

QList<OpcaoPesquisa> opcoesPesquisaRegistro(const LadoLote &lado)
{
    QList<OpcaoPesquisa> opcoes{
        {QStringLiteral("Referência Cliente"), QStringLiteral("REFERENCIA")},
        {QStringLiteral("Código do ") + lado.sigla, lado.chave}};
    // When the setting is nonzero, the record's code comes first and the client's reference
    // second; for a side whose sigla is "RAS", the first option becomes "Código do RAS".
    if (sessao().nPosRefCliente != 0)
        std::swap(opcoes[0], opcoes[1]);
    // The remaining four options follow in a fixed order, whatever the setting.
    opcoes << OpcaoPesquisa{QStringLiteral("Documento"), QStringLiteral("DOCUMENTO")}
           << OpcaoPesquisa{lado.parte.titulo, lado.parte.coluna}
           << OpcaoPesquisa{lado.contraparte.titulo, lado.contraparte.coluna}
           << OpcaoPesquisa{QStringLiteral("Nº de Registro do ") + lado.sigla, lado.numero};
    return opcoes;
}

QList<OpcaoPesquisa> opcoesPesquisaParte()
{
    return {{QStringLiteral("Razão Social"), QStringLiteral("NOME")},
            {QStringLiteral("Cod. Adquirente / Vendedor"), QStringLiteral("ID_ADQ_VEND")},
            {QStringLiteral("Nome Resumido"), QStringLiteral("NOME_RESUMIDO")},
            {QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF")},
            {QStringLiteral("Endereço"), QStringLiteral("ENDERECO")},
            {QStringLiteral("Código do País"), QStringLiteral("ID_PAIS")}};
}

QString pesquisaParte()
{
    return pesquisaChave(PedidoPesquisa{.tabela = QStringLiteral("ADQ_VEND"),
                                        .campoChave = QStringLiteral("ID_ADQ_VEND"),
                                        .opcoes = opcoesPesquisaParte()});
}
