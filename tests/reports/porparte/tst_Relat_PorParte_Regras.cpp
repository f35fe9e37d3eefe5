// The report per counterparty on both sides against a database: rows by role, code and period,
// the client-reference aliasing, the role texts and the proposed file name.
#include "base/dados/LadoLote.h"
#include "reports/porparte/Relat_PorParte_Regras.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <gtest/gtest.h>

namespace {

// One row-selection case: a name for the trace, the filters, the role index passed to
// consultaPorParte and the expected rows.
struct CasoParte
{
    const char *nome;
    FiltrosRelatorio filtros;
    int papel;
    // An empty list means the query must return no rows.
    QStringList linhas; // party|record|MIN_DATA_INICIO
};

class PorParte : public RegistrosRelatorio
{
protected:
    // The party id column of the result depends on the side: VEND_ID on the sale side, ADQ_ID
    // otherwise.
    QString idParte() const { return lado().venda ? "VEND_ID" : "ADQ_ID"; }
};

TEST_P(PorParte, linhasPorPapelCodigoEPeriodo)
{
    // 2024 is a leap year, so February 29 is a valid end date.
    const QDate jan1(2024, 1, 1), jan31(2024, 1, 31), fev1(2024, 2, 1), fev29(2024, 2, 29);
    // AB-3/24 has no payments and AB-4/24 no operations: never listed. AB-1/24 has three
    // operations and two payments and is still one row.
    const std::vector<CasoParte> casos{
        {"proprioComCodigo", {"1", {}, {}, {}}, 0, {"1|AB-1/24|20/12/2023"}},
        {"outroComCodigo", {"10", {}, {}, {}}, 1, {"10|AB-1/24|20/12/2023"}},
        {"outroNoPapelErrado", {"10", {}, {}, {}}, 0, {}},
        {"codigoInexistente", {"99", {}, {}, {}}, 0, {}},
        {"periodoSemCodigo", {{}, {}, jan1, jan31}, 0, {"1|AB-1/24|05/01/2024"}},
        // Without a code the rows follow the role box too.
        {"periodoSemCodigoOutroPapel", {{}, {}, jan1, jan31}, 1, {"10|AB-1/24|05/01/2024"}},
        {"periodoSegundoMes", {{}, {}, fev1, fev29}, 0, {"2|AB-2/24|01/02/2024"}},
        {"codigoEPeriodo", {"1", {}, fev1, fev29}, 0, {}},
    };
    for (const CasoParte &c : casos) {
        // Puts the case name into any failure message from this loop iteration.
        SCOPED_TRACE(c.nome);
        // false keeps the record key in its own column; the next test covers true.
        const ConsultaPorParte q = consultaPorParte(lado(), c.filtros, c.papel, false);
        const LinhasRelatorio l = linhasDaConsulta(banco(), q.sql, q.valores);
        // colunas joins the requested columns of each row with '|', in the order given.
        EXPECT_EQ(colunas(l, {idParte(), lado().chave, "MIN_DATA_INICIO"}), c.linhas);
    }
}

TEST_P(PorParte, referenciaDoClienteNaColunaDaChave)
{
    const QString k = lado().chave;
    const QString sigla = lado().sigla;
    const FiltrosRelatorio f{"1", {}, {}, {}};

    // With true, the key column carries the client reference ('CLI AB-1/24'), the record id moves
    // to <sigla>_ID, and no REFERENCIA column is returned.
    LinhasRelatorio l = linhasDaConsulta(banco(), consultaPorParte(lado(), f, 0, true).sql, {1});
    EXPECT_EQ(colunas(l, {sigla + "_ID", k}), QStringList{"AB-1/24|CLI AB-1/24"});
    EXPECT_FALSE(l.campos.contains("REFERENCIA"));

    // With false, the key column keeps the record id, the reference has its own column, and the
    // payment table's key column appears as <payment acronym>_<key>.
    l = linhasDaConsulta(banco(), consultaPorParte(lado(), f, 0, false).sql, {1});
    EXPECT_EQ(colunas(l, {k, "REFERENCIA", lado().siglaPagamento + "_" + k}),
              QStringList{"AB-1/24|CLI AB-1/24|AB-1/24"});
    EXPECT_FALSE(l.campos.contains(sigla + "_ID"));
}

// Without a code, by the other role: the heading names the party the rows were joined on.
TEST_P(PorParte, layoutAgrupaPeloPapel)
{
    // No code and a period covering January to March, so both records AB-1/24 and AB-2/24 qualify.
    const FiltrosRelatorio f{{}, {}, QDate(2024, 1, 1), QDate(2024, 3, 31)};
    const ConsultaPorParte q = consultaPorParte(lado(), f, 1, false);
    Relatorio r(layoutEntregue(lado().venda ? "RVS_Vendedor" : "RAS_Adquirente"));
    r.vincula("frxDBDataset", linhasDaConsulta(banco(), q.sql, q.valores));
    // The heading variable is set to role 1's text, so each group heading names the other party.
    r.defineVariavel("ADQ_VEND", variavelPapel(lado(), 1));
    const PaginasPreparadas p = r.prepara();

    const QString papel = lado().venda ? "Adquirente:" : "Vendedor..:";
    // One heading per group: two parties give two headings.
    EXPECT_EQ(textosDe(p, "Papel"), QStringList({papel, papel}));
    EXPECT_EQ(textosDe(p, "Parte"), QStringList({"10 - Vendor Abroad", "11 - Other Abroad"}));
    EXPECT_EQ(textosDe(p, "Registro"), QStringList({"AB-1/24", "AB-2/24"}));
    EXPECT_EQ(textosDe(p, "InicioOperacao"), QStringList({"05/01/2024", "01/02/2024"}));
    // Amounts use a comma as the decimal separator.
    EXPECT_EQ(textosDe(p, "ValorTotal"), QStringList({"300,00", "300,00"}));
    EXPECT_EQ(textosDe(p, "Pagina"), QStringList{"Página 1 de 1"});
}

INSTANTIATE_TEST_SUITE_P(Lados, PorParte, testing::Bool(), nomeLado);

TEST(PapelPorParte, itensEVariavelPorLado)
{
    EXPECT_EQ(itensPapel(ladoRAS()), QStringList({"Adquirente:", "Vendedor..:"}));
    EXPECT_EQ(itensPapel(ladoRVS()), QStringList({"Vendedor..:", "Adquirente:"}));
    EXPECT_EQ(variavelPapel(ladoRAS(), 1), "Vendedor..:");
    EXPECT_EQ(variavelPapel(ladoRVS(), 1), "Adquirente:");
}

TEST(NomeArquivoPorParte, codigoEPeriodo)
{
    const QDate i(2024, 1, 5), f(2024, 2, 29);
    // The name is the side's acronym plus '_' and the code.
    EXPECT_EQ(nomeArquivoPorParte(ladoRAS(), {"12", {}, {}, {}}), "RAS_12");
    EXPECT_EQ(nomeArquivoPorParte(ladoRVS(), {"12", {}, {}, {}}), "RVS_12");
    // A period adds both dates as ddMMyyyy: 05/01/2024 and 29/02/2024 give 0501202429022024.
    EXPECT_EQ(nomeArquivoPorParte(ladoRAS(), {"12", {}, i, f}), "RAS_12_0501202429022024");
    // Without a code, the name is only the two dates, with no acronym.
    EXPECT_EQ(nomeArquivoPorParte(ladoRVS(), {{}, {}, i, f}), "0501202429022024");
}

} // namespace
