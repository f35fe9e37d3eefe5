// The checking report's queries on both sides against a database: which records the filters
// select, what their details carry, and the proposed file name.
#include "reports/conferencia/Relat_Conf_Regras.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <gtest/gtest.h>

namespace {

const QDate d(int a, int m, int dia)
{
    return QDate(a, m, dia);
}

struct CasoFiltro
{
    const char *nome;
    FiltrosConferencia filtros;
    QStringList registros; // key|MIN_DATA_INICIO
};

class ConfFiltro : public RegistrosRelatorio
{
};

TEST_P(ConfFiltro, registrosSelecionados)
{
    const std::vector<CasoFiltro> casos{
        {"parte", {{"1", {}, {}, {}}}, {"AB-1/24|20/12/2023", "AB-3/24|10/01/2024"}},
        {"referencia", {{{}, "AB-2/24", {}, {}}}, {"AB-2/24|01/02/2024"}},
        {"parteVenceReferencia", {{"2", "AB-1/24", {}, {}}}, {"AB-2/24|01/02/2024"}},
        {"referenciaEPeriodoComE", {{{}, "AB-1/24", d(2024, 2, 1), d(2024, 12, 31)}}, {}},
        {"referenciaNoPeriodo",
         {{{}, "AB-1/24", d(2024, 1, 1), d(2024, 1, 31)}},
         {"AB-1/24|20/12/2023"}},
        {"parteForaDoPeriodo", {{"2", {}, d(2024, 1, 1), d(2024, 1, 31)}}, {}},
        // AB-4/24 is registered in the period but has no operations.
        {"registroNoPeriodo", {{{}, {}, d(2024, 1, 1), d(2024, 1, 31)}}, {"AB-1/24|20/12/2023"}},
        // Included at 14:00 on the final day.
        {"cadastroNoUltimoDia",
         {{{}, {}, d(2024, 1, 31), d(2024, 1, 31)}, DataConferencia::Cadastro},
         {"AB-1/24|20/12/2023"}},
        // The earliest start among the operations inside the period.
        {"inicioDaOperacao",
         {{{}, {}, d(2024, 1, 1), d(2024, 1, 31)}, DataConferencia::InicioOperacao},
         {"AB-1/24|05/01/2024", "AB-3/24|10/01/2024"}},
    };
    for (const CasoFiltro &c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<ConsultaConferencia> q = consultasConferencia(lado(), c.filtros);
        const LinhasRelatorio l = linhasDaConsulta(banco(), q[0].sql, q[0].valores);
        EXPECT_EQ(colunas(l, {lado().chave, "MIN_DATA_INICIO"}), c.registros);
    }
}

// Everything a record prints, for AB-1/24 alone.
TEST_P(ConfFiltro, detalhesDoRegistro)
{
    const QList<ConsultaConferencia> q =
        consultasConferencia(lado(), {{{}, "AB-1/24", {}, {}}, DataConferencia::Registro});
    QHash<QString, LinhasRelatorio> linhas;
    for (const ConsultaConferencia &c : q)
        linhas.insert(c.ponte, linhasDaConsulta(banco(), c.sql, c.valores));
    const QString k = lado().chave;
    const QString pag = lado().chavePagamento;

    EXPECT_EQ(q[0].ponte, "frxDBDataset");
    const LinhasRelatorio &r = linhas["frxDBDataset"];
    // The record's own batch key and the batch row's one under different names.
    EXPECT_EQ(colunas(r, {"ID_LOTE", "LOTE_ID_LOTE", "LOTE", "STATUS", "MOEDA_DESCRICAO"}),
              QStringList{"5|5|L5.zip|PS|DOLAR DOS EUA"});
    const QString outro = lado().venda ? "ADQ_" : "VEND_";
    const QString cliente = lado().venda ? "VEND_" : "ADQ_";
    EXPECT_EQ(colunas(r,
                      {cliente + "NOME",
                       outro + "NOME",
                       outro + "ENDERECO",
                       outro + "NIF",
                       outro + "PAIS",
                       "PAIS_DESCRICAO",
                       "OBSERVACOES"}),
              QStringList{"Cliente Um|Vendor Abroad|Main Street|NIF10|249|ESTADOS UNIDOS|Obs "
                          "AB-1/24"});

    // Only the record's rows; excluded classifications, DI and RE numbers left out.
    EXPECT_EQ(colunas(linhas["frxDBDataset2"], {k, "ID_OPERACAO"}),
              QStringList({"AB-1/24|1", "AB-1/24|2", "AB-1/24|3"}));
    EXPECT_EQ(coluna(linhas["frxDBDataset6"], "ID_ENQUADRAMENTO"), QStringList{"101"});
    EXPECT_EQ(coluna(linhas["frxDBDataset10"], "NR_DI"), QStringList{"2400000011"});
    EXPECT_EQ(coluna(linhas["frxDBDataset11"], "NR_RE"), QStringList{"240000000011"});
    EXPECT_EQ(colunas(linhas["frxDBDataset5"], {k, "ID_OPERACAO"}), QStringList{"AB-1/24|2"});
    // The cancelled payment too; the batch of the one that has one.
    EXPECT_EQ(colunas(linhas["frxDBDataset8"], {pag, "CANCELADO"}), QStringList({"P11|", "P12|1"}));
    EXPECT_EQ(colunas(linhas["frxDBDataset9"], {pag, lado().valorLinhaPagamento}),
              QStringList{"P11|100"});
    EXPECT_EQ(coluna(linhas["frxDBDataset13"], "ID_LOTE"), QStringList{"6"});
    EXPECT_EQ(coluna(linhas["frxDBDataset7"], "ID_ENQUADRAMENTO"),
              QStringList({"101", "102", "103"}));
    EXPECT_FALSE(linhas.contains("frxDBDataset12"));

    // Every link names fields that both bridges have.
    for (const ConsultaConferencia &c : q) {
        if (c.mestre.isEmpty())
            continue;
        SCOPED_TRACE(c.ponte.toStdString());
        ASSERT_TRUE(linhas.contains(c.mestre));
        ASSERT_EQ(c.camposDetalhe.size(), c.camposMestre.size());
        for (const QString &f : c.camposDetalhe)
            EXPECT_TRUE(linhas[c.ponte].campos.contains(f)) << f.toStdString();
        for (const QString &f : c.camposMestre)
            EXPECT_TRUE(linhas[c.mestre].campos.contains(f)) << f.toStdString();
    }
}

// The delivered layout over the bound rows of the acquirer's (seller's) records, nulls kept.
TEST_P(ConfFiltro, layoutImprimeSoOQueVale)
{
    Relatorio r(layoutEntregue("Conf_" + lado().sigla));
    for (const ConsultaConferencia &c :
         consultasConferencia(lado(), {{"1", {}, {}, {}}, DataConferencia::Registro})) {
        r.vincula(c.ponte, linhasDaConsulta(banco(), c.sql, c.valores));
        if (!c.mestre.isEmpty())
            r.ligaDetalhe(c.ponte, c.mestre, c.camposDetalhe, c.camposMestre);
    }
    r.setConverteNulos(false);
    const PaginasPreparadas p = r.prepara();
    const QString s = lado().sigla;

    EXPECT_EQ(textosDe(p, "Titulo"), QStringList{"Conferência de " + s});
    EXPECT_EQ(textosDe(p, "Pagina").value(0), "Página 1 de " + QString::number(p.quantas()));
    EXPECT_EQ(textosDe(p, "Registro"), QStringList({s + ": AB-1/24", s + ": AB-3/24"}));
    EXPECT_EQ(textosDe(p, "InicioOperacao"),
              QStringList({"Início da Operação: 20/12/2023", "Início da Operação: 10/01/2024"}));
    EXPECT_EQ(textosDe(p, "OpId"), QStringList({"1", "2", "3", "1"}));
    // Excluded classifications, DI and RE numbers are not printed; live ones are, with the
    // classification's description.
    EXPECT_EQ(textosDe(p, "Enquadramento"), QStringList{"101"});
    EXPECT_EQ(textosDe(p, "EnqDescricao"), QStringList{"Vivo"});
    EXPECT_EQ(textosDe(p, "DI"), QStringList{"24/0000001-1"});
    EXPECT_EQ(textosDe(p, "RE"), QStringList{"24/0000000011"});
    // The cancelled payment is printed; only the live one has a batch.
    EXPECT_EQ(textosDe(p, "Pagamento"), QStringList({"P11", "P12"}));
    EXPECT_EQ(textosDe(p, "PagSituacao"), QStringList({"", "Cancelado"}));
    ASSERT_EQ(textosDe(p, "LotePag").size(), 1);
    EXPECT_TRUE(textosDe(p, "LotePag")[0].contains("PROT6"));
    EXPECT_TRUE(textosDe(p, "Lote").value(0).contains("L5.zip"));
    EXPECT_TRUE(textosDe(p, "RetifAditivo").value(0).contains("01/02/2024 10:00"));
    // AB-3/24 has no payments: its header still prints, over an empty list.
    EXPECT_EQ(textosDe(p, "PagTitulo").size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Lados, ConfFiltro, testing::Bool(), nomeLado);

struct CasoNome
{
    const char *nome;
    FiltrosRelatorio filtros;
    QString esperado;
};

class ConfNomeArquivo : public testing::TestWithParam<CasoNome>
{
};

TEST_P(ConfNomeArquivo, proposto)
{
    EXPECT_EQ(nomeArquivoConferencia(GetParam().filtros), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    ConfNomeArquivo,
    testing::Values(CasoNome{"parteVenceReferencia", {"12", "AB-1/24", {}, {}}, "12"},
                    CasoNome{"referenciaSemPontuacao", {{}, "AB-1/24 (x)", {}, {}}, "AB124 x"},
                    CasoNome{"referenciaEPeriodo",
                             {{}, "AB.1", d(2024, 1, 5), d(2024, 2, 29)},
                             "AB1_0501202429022024"},
                    CasoNome{
                        "soPeriodo", {{}, {}, d(2024, 1, 5), d(2024, 2, 29)}, "0501202429022024"}),
    [](const auto &i) { return i.param.nome; });

} // namespace
