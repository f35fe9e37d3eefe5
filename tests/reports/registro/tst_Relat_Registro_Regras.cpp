// The registration data report's queries on both sides against a database: records and their
// payments per filter, the date variables and the proposed file name.
#include "reports/registro/Relat_Registro_Regras.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <gtest/gtest.h>

namespace {

// Filters come in the order party code, reference, initial date, final date, as the cases below
// use them.
struct CasoRegistro
{
    const char *nome;
    FiltrosRelatorio filtros;
    QStringList registros;  // key|MIN_DATA_INICIO|ADQ_NOME
    QStringList pagamentos; // key|payment
};

class Registro : public RegistrosRelatorio
{
};

TEST_P(Registro, registrosEPagamentosPorFiltro)
{
    const QDate jan1(2024, 1, 1), jan31(2024, 1, 31);
    // Each case lists the expected rows in the query's order. In parteVenceReferencia the party
    // code wins: party 2 with reference AB-1/24 lists AB-2/24.
    const std::vector<CasoRegistro> casos{
        // AB-3/24 is not registered; AB-4/24 has no operations. P12 was registered in February.
        {"periodo", {{}, {}, jan1, jan31}, {"AB-1/24|20/12/2023|Cliente Um"}, {"AB-1/24|P11"}},
        // Every payment of the record, the cancelled one included.
        {"referencia",
         {{}, "AB-1/24", {}, {}},
         {"AB-1/24|20/12/2023|Cliente Um"},
         {"AB-1/24|P11", "AB-1/24|P12"}},
        {"parte",
         {"1", {}, {}, {}},
         {"AB-1/24|20/12/2023|Cliente Um", "AB-3/24|10/01/2024|Cliente Um"},
         {"AB-1/24|P11", "AB-1/24|P12"}},
        {"parteVenceReferencia",
         {"2", "AB-1/24", {}, {}},
         {"AB-2/24|01/02/2024|Cliente Dois"},
         {"AB-2/24|P21"}},
        {"parteForaDoPeriodo", {"2", {}, jan1, jan31}, {}, {}},
    };
    // All cases run in one test, so SCOPED_TRACE names the failing case.
    for (const CasoRegistro &c : casos) {
        SCOPED_TRACE(c.nome);
        // The queries come with their bound values, and linhasDaConsulta runs them against the
        // database.
        const ConsultasRegistro q = consultasRegistro(lado(), c.filtros);
        EXPECT_EQ(colunas(linhasDaConsulta(banco(), q.registros, q.valoresRegistros),
                          {lado().chave, "MIN_DATA_INICIO", "ADQ_NOME"}),
                  c.registros);
        EXPECT_EQ(colunas(linhasDaConsulta(banco(), q.pagamentos, q.valoresPagamentos),
                          {lado().chave, lado().chavePagamento}),
                  c.pagamentos);
    }
}

TEST_P(Registro, layoutMostraPeriodoEPagamentos)
{
    // Builds the report the way the form would: record rows in frxDBDataset, payments in
    // frxDBDataset2 linked to them by the side's key, and the date variables.
    const auto prepara = [&](const FiltrosRelatorio &f) {
        const ConsultasRegistro q = consultasRegistro(lado(), f);
        Relatorio r(layoutEntregue(lado().sigla + "_Registro"));
        r.vincula("frxDBDataset", linhasDaConsulta(banco(), q.registros, q.valoresRegistros));
        r.vincula("frxDBDataset2", linhasDaConsulta(banco(), q.pagamentos, q.valoresPagamentos));
        r.ligaDetalhe("frxDBDataset2", "frxDBDataset", {lado().chave}, {lado().chave});
        for (const auto &[nome, valor] : variaveisRegistro(f))
            r.defineVariavel(nome, valor);
        return r.prepara();
    };
    PaginasPreparadas p = prepara({{}, {}, QDate(2024, 1, 1), QDate(2024, 1, 31)});
    EXPECT_EQ(textosDe(p, "Periodo"), QStringList{"Período: 01/01/2024 a 31/01/2024"});
    EXPECT_EQ(textosDe(p, "Registro"), QStringList{lado().sigla + ": AB-1/24"});
    EXPECT_EQ(textosDe(p, "Pagamento"), QStringList{"P11"});

    // With a reference and no period, the period text prints empty, and the cancelled P12 prints
    // with "Cancelado" beside it.
    p = prepara({{}, "AB-1/24", {}, {}});
    EXPECT_EQ(textosDe(p, "Periodo"), QStringList{""});
    EXPECT_EQ(textosDe(p, "Pagamento"), QStringList({"P11", "P12"}));
    EXPECT_EQ(textosDe(p, "PagSituacao"), QStringList({"", "Cancelado"}));
}

INSTANTIATE_TEST_SUITE_P(Lados, Registro, testing::Bool(), nomeLado);

// Without a period, both variables are still defined but empty.
TEST(VariaveisRegistro, datasDoPeriodoOuVazias)
{
    using Lista = QList<QPair<QString, QString>>;
    EXPECT_EQ(variaveisRegistro({{}, {}, QDate(2024, 1, 5), QDate(2024, 2, 29)}),
              Lista({{"DATA_INICIAL", "05/01/2024"}, {"DATA_FINAL", "29/02/2024"}}));
    EXPECT_EQ(variaveisRegistro({"1", {}, {}, {}}),
              Lista({{"DATA_INICIAL", ""}, {"DATA_FINAL", ""}}));
}

// A party code alone makes the name, even when a reference is given. Otherwise the reference,
// stripped of its '-' and '/', comes before the two dates written as ddMMyyyy; dates alone give
// just the dates.
TEST(NomeArquivoRegistro, codigoOuReferenciaEPeriodo)
{
    const QDate i(2024, 1, 5), f(2024, 2, 29);
    EXPECT_EQ(nomeArquivoRegistro({"12", "AB-1/24", {}, {}}), "12");
    EXPECT_EQ(nomeArquivoRegistro({{}, "AB-1/24", i, f}), "AB124_0501202429022024");
    EXPECT_EQ(nomeArquivoRegistro({{}, {}, i, f}), "0501202429022024");
}

} // namespace
