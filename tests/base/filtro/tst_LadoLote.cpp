/*
 * Checks that each sale-side list, selection statement and search is exactly the acquisition-side
 * one with the side's names swapped. gemeo rewrites acquisition text word by word through a fixed
 * name table. The Gemeos suite compares field lists and comandoSelecao statements for paired list
 * types, and GemeosPesquisa compares montaPesquisa and montaPesquisaChave statements for paired
 * search options. Every comparison is exact string or list equality, so any difference in order or
 * spacing between the two sides fails.
 */
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/pesquisa/Pesquisa_Regras.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The sale side's statements and lists are the acquisition side's with the twin names. A name
// of one side left in the other's text, or a wrong name in a side's description, shows here
// also where no seeded row reaches. The parties trade places: the client's party comes first.
QString gemeo(const QString &texto)
{
    // Pairs that name a party map both ways (A and V, ADQUIRENTE and VENDEDOR, and so on), so the
    // parties trade places. The other pairs map one way only, and a word missing from the table is
    // kept unchanged.
    static const QHash<QString, QString> nomes{
        {"RAS", "RVS"},
        {"RAS_RP", "RVS_RF"},
        {"RAS_INATIVOS", "RVS_INATIVOS"},
        {"RAS_OPERACAO", "RVS_OPERACAO"},
        {"ID_RAS", "ID_RVS"},
        {"NR_RAS", "NR_RVS"},
        {"DATA_REGISTRO_RAS", "DATA_REGISTRO_RVS"},
        {"DATA_RAS", "DATA_RVS"},
        {"VR_PAGO", "VR_FATURA"},
        {"ID_RP", "ID_RF"},
        {"NR_RP", "NR_RF"},
        {"DATA_RP", "DATA_RF"},
        {"DATA_PAGTO", "DATA_FATURA"},
        {"A", "V"},
        {"V", "A"},
        {"ID_ADQUIRENTE", "ID_VENDEDOR"},
        {"ID_VENDEDOR", "ID_ADQUIRENTE"},
        {"ADQUIRENTE", "VENDEDOR"},
        {"VENDEDOR", "ADQUIRENTE"},
        {"ADQ_NOME", "VEND_NOME"},
        {"VEND_NOME", "ADQ_NOME"},
        {"NOME_ADQUIRENTE", "NOME_VENDEDOR"},
        {"NOME_VENDEDOR", "NOME_ADQUIRENTE"},
    };
    // The word boundaries make each whole identifier one match. ID_RAS is looked up as ID_RVS,
    // never as RAS inside it, and a lone alias A becomes V while a word like AND is left alone.
    static const QRegularExpression palavra(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\b"));
    QString r;
    qsizetype fim = 0;
    // fim marks the end of the previous match, so the text between two words is copied unchanged
    // before each replacement.
    for (const QRegularExpressionMatch &m : palavra.globalMatch(texto)) {
        r += texto.mid(fim, m.capturedStart() - fim);
        // The matched word is its own default, so an unlisted word such as SELECT comes back as
        // SELECT.
        r += nomes.value(m.captured(), m.captured());
        fim = m.capturedEnd();
    }
    // Adds the tail after the last match; text with no words is returned whole.
    return r + texto.mid(fim);
}

// Field names in camposLista order, so the joined comparison also checks that both sides keep the
// same order.
QStringList nomesCampos(TipoLista tipo)
{
    QStringList r;
    for (const DefinicaoCampo &d : camposLista(tipo))
        r << d.nome;
    return r;
}

// One pair of twin list types. arquivamento becomes the Filtro's last member, and the recuperar
// case runs the inactive lists with it false.
struct CasoGemeo
{
    const char *nome;
    TipoLista ras;
    TipoLista rvs;
    bool arquivamento;
};

class Gemeos : public testing::TestWithParam<CasoGemeo>
{
};

TEST_P(Gemeos, vendaEhAAquisicaoComOsNomesDoLado)
{
    const CasoGemeo &c = GetParam();
    // Field lists are compared for every case, including the in-memory lists that return just
    // below.
    EXPECT_EQ(gemeo(nomesCampos(c.ras).join(',')), nomesCampos(c.rvs).join(','));
    if (listaBaixa(c.ras))
        return; // filtered in memory, no statement
    const QDate d1(2024, 1, 1);
    const QDate d2(2024, 1, 31);
    // Items 3 and 4 name the client's party and filter the period on the third date column.
    const Filtro ras{CampoFiltro::Adquirente,
                     QStringLiteral("7"),
                     d1,
                     d2,
                     SituacaoLote::Nenhuma,
                     c.arquivamento};
    // The sale filter is the acquisition one with only the party field swapped, so code 7 and the
    // same dates must produce equal bound values.
    Filtro rvs = ras;
    rvs.campo = CampoFiltro::Vendedor;
    const ComandoSelecao a = comandoSelecao(c.ras, ras);
    const ComandoSelecao v = comandoSelecao(c.rvs, rvs);
    EXPECT_EQ(gemeo(a.sql), v.sql);
    // Bound values carry no names, so they are compared without rewriting.
    EXPECT_EQ(a.valores, v.valores);

    // An Inclusao filter with no code names no party, so the same filter object goes to both sides
    // and only the statements are compared.
    Filtro inclusao = ras;
    inclusao.campo = CampoFiltro::Inclusao;
    inclusao.codigo.clear();
    EXPECT_EQ(gemeo(comandoSelecao(c.ras, inclusao).sql), comandoSelecao(c.rvs, inclusao).sql);
}

INSTANTIATE_TEST_SUITE_P(
    Listas,
    Gemeos,
    testing::Values(
        CasoGemeo{"exclusao", TipoLista::RAS_Excl, TipoLista::RVS_Excl, true},
        CasoGemeo{"exclusaoPagamento", TipoLista::RAS_RP_Excl, TipoLista::RVS_RF_Excl, true},
        CasoGemeo{"arquivar", TipoLista::RAS_Inativos, TipoLista::RVS_Inativos, true},
        CasoGemeo{"recuperar", TipoLista::RAS_Inativos, TipoLista::RVS_Inativos, false},
        CasoGemeo{"lote", TipoLista::RAS_XML10, TipoLista::RVS_XML10, true},
        CasoGemeo{"lotePagamento", TipoLista::RAS_RP_XML10, TipoLista::RVS_RF_XML10, true},
        CasoGemeo{"loteAditivo", TipoLista::RAS_Aditivo_XML10, TipoLista::RVS_Aditivo_XML10, true},
        CasoGemeo{"baixa", TipoLista::RAS_Baixa, TipoLista::RVS_Baixa, true},
        CasoGemeo{"baixaPagamento", TipoLista::RAS_Baixa_RP, TipoLista::RVS_Baixa_RF, true}),
    [](const auto &i) { return i.param.nome; });

// A search option for each side; its campo is also passed to montaPesquisaChave.
struct CasoPesquisa
{
    const char *nome;
    OpcaoPesquisa ras;
    OpcaoPesquisa rvs;
};

class GemeosPesquisa : public testing::TestWithParam<CasoPesquisa>
{
};

TEST_P(GemeosPesquisa, vendaEhAAquisicaoComOsNomesDoLado)
{
    const CasoPesquisa &c = GetParam();
    // The extra condition ends up in the built statement, so the acquisition one is rewritten
    // together with it and must then equal the sale one.
    const CondicaoSql filtro{QStringLiteral("NR_RAS IS NULL"), {}};
    const CondicaoSql filtroVenda{QStringLiteral("NR_RVS IS NULL"), {}};
    // Both sides get the same connection, search text and trailing arguments; only the table,
    // option and condition differ.
    const ComandoPesquisa a = montaPesquisa(
        QSqlDatabase(), QStringLiteral("RAS"), c.ras, QStringLiteral("x"), filtro, 10);
    const ComandoPesquisa v = montaPesquisa(
        QSqlDatabase(), QStringLiteral("RVS"), c.rvs, QStringLiteral("x"), filtroVenda, 10);
    EXPECT_EQ(gemeo(a.sql), v.sql);
    // Parameters are compared as they are, with no renaming.
    EXPECT_EQ(a.params, v.params);
    // The key search on the option's column with value 1 must map across in the same way.
    EXPECT_EQ(
        gemeo(montaPesquisaChave(QSqlDatabase(), QStringLiteral("RAS"), c.ras.campo, 1, filtro, 10)
                  .sql),
        montaPesquisaChave(QSqlDatabase(), QStringLiteral("RVS"), c.rvs.campo, 1, filtroVenda, 10)
            .sql);
}

// contraparte checks the reverse direction: the acquisition Vendedor option is paired with the
// sale Adquirente option.
INSTANTIATE_TEST_SUITE_P(
    Opcoes,
    GemeosPesquisa,
    testing::Values(CasoPesquisa{"codigo",
                                 {QStringLiteral("Código"), QStringLiteral("ID_RAS")},
                                 {QStringLiteral("Código"), QStringLiteral("ID_RVS")}},
                    // The option that searches the client's party by name or code.
                    CasoPesquisa{"partePropria",
                                 {QStringLiteral("Adquirente"), QStringLiteral("ID_ADQUIRENTE")},
                                 {QStringLiteral("Vendedor"), QStringLiteral("ID_VENDEDOR")}},
                    CasoPesquisa{"contraparte",
                                 {QStringLiteral("Vendedor"), QStringLiteral("ID_VENDEDOR")},
                                 {QStringLiteral("Adquirente"), QStringLiteral("ID_ADQUIRENTE")}}),
    [](const auto &i) { return i.param.nome; });

} // namespace
