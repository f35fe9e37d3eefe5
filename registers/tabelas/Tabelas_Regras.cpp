/*
 * Builds the register definitions and search requests for the country, currency, NBS and
 * classification tables, and looks up a country's description by code. Two local helpers fill the
 * fields that every table shares. definicao derives all user texts from a name, an article and a
 * gender ending, and pedido packs a table, key and search options. The public functions then
 * adjust what differs per table. descricaoNaTabela runs one query per stored form of a code and
 * returns the first row's description.
 */
#include "registers/tabelas/Tabelas_Regras.h"

#include "base/dados/uDM.h"
#include "base/funcoes/CodigosTabela.h"
#include "db/dataset/DataSet.h"

namespace {

DefinicaoCadastro definicao(const char *tabela,
                            const char *chave,
                            const char *unidade,
                            const QString &nome,
                            const QString &artigo,
                            const QString &feminino)
{
    // "País" / "o" / "" and "Moeda" / "a" / "a" give every text of the register.
    DefinicaoCadastro d;
    d.tabela = QLatin1String(tabela);
    d.campoChave = QLatin1String(chave);
    // The log type defaults to the table name; definicaoEnquadramento replaces it.
    d.tipoLog = d.tabela;
    d.unidade = QLatin1String(unidade);
    d.acaoInclusao = QStringLiteral("Inclusão de ") + nome;
    d.acaoAlteracao = QStringLiteral("Alteração de ") + nome;
    d.acaoExclusao = QStringLiteral("Exclusão de ") + nome;
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de ") + nome + QStringLiteral(": ");
    d.prefixoPergunta =
        QStringLiteral("Excluir ") + artigo + QLatin1Char(' ') + nome + QLatin1Char(' ');
    // An empty feminino means the masculine ending: for País this gives "País gravado com êxito!"
    // and "Excluir o País ", while for Moeda, feminino "a" gives "Moeda gravada com êxito!" and "
    // excluída com êxito!".
    const QString genero = feminino.isEmpty() ? QStringLiteral("o") : feminino;
    d.textoGravado = nome + QStringLiteral(" gravad") + genero + QStringLiteral(" com êxito!");
    d.prefixoExcluido = nome + QLatin1Char(' ');
    d.sufixoExcluido = QStringLiteral(" excluíd") + genero + QStringLiteral(" com êxito!");
    // A code of a fixed width is stored and found padded with zeros ("23" is "023").
    if (larguraCodigo(d.campoChave) > 0) {
        // The column name is captured by value, so the function stays usable after d is returned
        // and the helper's locals are gone.
        d.chaveDoTexto = [coluna = d.campoChave](const QString &texto) {
            return QVariant(codigoTabela(coluna, texto));
        };
        // Only set for fixed-width keys; for other keys both chaveDoTexto and this flag keep their
        // defaults.
        d.achaComoDigitado = true;
    }
    return d;
}

PedidoPesquisa pedido(const char *tabela,
                      const char *chave,
                      QList<OpcaoPesquisa> opcoes,
                      const char *origem,
                      QAction *item = nullptr)
{
    PedidoPesquisa p;
    p.tabela = QLatin1String(tabela);
    p.campoChave = QLatin1String(chave);
    p.opcoes = std::move(opcoes);
    // Left null unless a caller passes it; of the functions below only pesquisaPais does.
    p.itemIncluir = item;
    p.origem = QLatin1String(origem);
    return p;
}

} // namespace

DefinicaoCadastro definicaoPais()
{
    return definicao("PAIS", "ID_PAIS", "uPais", QStringLiteral("País"), QStringLiteral("o"), {});
}

DefinicaoCadastro definicaoMoeda()
{
    return definicao("MOEDA",
                     "ID_MOEDA",
                     "uMoeda",
                     QStringLiteral("Moeda"),
                     QStringLiteral("a"),
                     QStringLiteral("a"));
}

DefinicaoCadastro definicaoNBS()
{
    DefinicaoCadastro d = definicao(
        "NBS", "ID_NBS", "uNBS", QStringLiteral("NBS"), QStringLiteral("a"), QStringLiteral("a"));
    // Typed through the mask; stored, compared and logged as its digits.
    d.chaveDoTexto = [](const QString &texto) {
        return QVariant(soDigitos(texto));
    };
    return d;
}

DefinicaoCadastro definicaoEnquadramento()
{
    DefinicaoCadastro d = definicao("ENQUADRAMENTO",
                                    "ID_ENQUADRAMENTO",
                                    "uEnquadramento",
                                    QStringLiteral("Enquadramento"),
                                    QStringLiteral("o"),
                                    {});
    d.tipoLog = QStringLiteral("ENQUAD");
    // Of the definitions here, only this one sets editaAoCarregar.
    d.editaAoCarregar = true;
    return d;
}

PedidoPesquisa pesquisaPais(QAction *itemIncluir)
{
    return pedido("PAIS",
                  "ID_PAIS",
                  {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código do País"), QStringLiteral("ID_PAIS")}},
                  "cdsPais",
                  itemIncluir);
}

PedidoPesquisa pesquisaMoeda()
{
    return pedido("MOEDA",
                  "ID_MOEDA",
                  {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código da Moeda"), QStringLiteral("ID_MOEDA")},
                   {QStringLiteral("Símbolo"), QStringLiteral("SIMBOLO")}},
                  "cdsMoeda");
}

PedidoPesquisa pesquisaNBS()
{
    return pedido("NBS",
                  "ID_NBS",
                  {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código da NBS"), QStringLiteral("ID_NBS")}},
                  "cdsNBS");
}

PedidoPesquisa pesquisaEnquadramento()
{
    return pedido("ENQUADRAMENTO",
                  "ID_ENQUADRAMENTO",
                  {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código do Enquadramento"), QStringLiteral("ID_ENQUADRAMENTO")}},
                  "cdsEnquadramento");
}

QString textoPais(const QVariant &descricao)
{
    // Both an invalid variant (no row found by descricaoNaTabela) and a null one give the
    // placeholder text.
    return descricao.isValid() && !descricao.isNull() ? descricao.toString()
                                                      : QStringLiteral("<País não encontrado>");
}

QVariant descricaoNaTabela(const QString &sql, const QString &coluna, const QString &codigo)
{
    // An empty code is looked up too: a row stored under the empty code is found. The code as
    // stored ("23" is the country "023") is tried first, then as typed for a row kept unpadded.
    QStringList formas = formasCodigo(coluna, codigo);
    // Falls back to a single empty code so that the loop below still runs one query.
    if (formas.isEmpty())
        formas << QString();
    for (const QString &forma : std::as_const(formas)) {
        Consulta c(bancoConectado(), sql);
        c.bind(QStringLiteral("c"), forma);
        c.executa();
        // No row under this form, so the next form is tried.
        if (!c.proximo())
            continue;
        const QVariant d = c.valor(0);
        // A row whose description is empty is still found.
        return d.isNull() ? QVariant(QString()) : d;
    }
    // No form matched: an invalid QVariant, which textoPais turns into its placeholder.
    return {};
}

QVariant descricaoPais(const QString &codigo)
{
    // The :c parameter is bound to each form of the code in turn.
    return descricaoNaTabela(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = :c"),
                             QStringLiteral("ID_PAIS"),
                             codigo);
}
