#include "records/nucleo/RegraCobranca.h"

#include <gtest/gtest.h>

namespace {

// Clients (cents): 1 per record 100; 2 period 500 (per record 100); 3 per payment 30 (per
// record 100); 4 per record 10; 5 period 500 and payment period 200.
TaxasCliente taxas(const QString &cliente)
{
    switch (cliente.toInt()) {
    case 1:
        return {10000, 0, 0, 0};
    case 2:
        return {10000, 50000, 0, 0};
    case 3:
        return {10000, 0, 3000, 0};
    case 4:
        return {1000, 0, 0, 0};
    case 5:
        return {10000, 50000, 0, 20000};
    default:
        return {};
    }
}

LinhaCobranca reg(const char *id, const char *cliente, qint64 nf = 1)
{
    return {TipoLinhaCobranca::Registro,
            QStringLiteral("RAS|") + QLatin1String(id),
            QLatin1String(cliente),
            nf,
            0};
}

LinhaCobranca pag(const char *id, const char *cliente, qint64 nf = 1)
{
    return {TipoLinhaCobranca::Pagamento,
            QStringLiteral("RP|") + QLatin1String(id),
            QLatin1String(cliente),
            nf,
            0};
}

LinhaCobranca lcto(const char *id, qint64 valor)
{
    return {TipoLinhaCobranca::Lancamento, QLatin1String(id), QString(), 1, valor};
}

struct CasoCobranca
{
    const char *nome;
    QList<LinhaCobranca> linhas;
    QList<qint64> esperado;
};

class Cobranca : public testing::TestWithParam<CasoCobranca>
{
};

TEST_P(Cobranca, cobraCadaLinhaPelaRegra)
{
    EXPECT_EQ(cobrancas(GetParam().linhas, taxas), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Cobranca,
    testing::Values(
        // One record with three operations: its fee once, on the first row.
        CasoCobranca{"porRegistroComVariasOperacoes",
                     {reg("A1", "1"), reg("A1", "1"), reg("A2", "1"), reg("A1", "1")},
                     {10000, 0, 10000, 0}},
        CasoCobranca{"periodoNaOrdemABA",
                     {reg("A1", "2"), reg("B1", "4"), reg("A2", "2")},
                     {50000, 1000, 0}},
        CasoCobranca{"periodoNaOrdemBAA",
                     {reg("B1", "4"), reg("A1", "2"), reg("A2", "2")},
                     {1000, 50000, 0}},
        CasoCobranca{"periodoUmaVezPorNota",
                     {reg("A1", "2", 1), reg("A2", "2", 2), reg("A3", "2", 1)},
                     {50000, 50000, 0}},
        // Record and payment period fees are two kinds, each charged once.
        CasoCobranca{"tiposRegistroEPagamento",
                     {pag("A1|P1", "5"), reg("A1", "5"), pag("A1|P2", "5"), reg("A2", "5")},
                     {20000, 50000, 0, 0}},
        // Without a payment period fee a payment shares the record period fee.
        CasoCobranca{
            "pagamentoUsaPeriodoDoRegistro", {reg("A1", "2"), pag("A1|P1", "2")}, {50000, 0}},
        CasoCobranca{"pagamentoSemTaxaDePagamentoCobraPorRegistro",
                     {pag("A1|P1", "1"), pag("A1|P2", "1")},
                     {10000, 10000}},
        CasoCobranca{"pagamentoComTaxaPropria",
                     {pag("A1|P1", "3"), reg("A1", "3"), pag("A1|P1", "3")},
                     {3000, 10000, 0}},
        CasoCobranca{
            "clienteVazioOuDesconhecidoNaoCobra", {reg("A1", ""), pag("A1|P1", "99")}, {0, 0}},
        // Entries count always, even two with the same key.
        CasoCobranca{"lancamentos",
                     {lcto("L1", 1234), reg("A1", "1"), lcto("L1", 1234), lcto("L2", -50)},
                     {1234, 10000, 1234, -50}}),
    [](const auto &i) { return std::string(i.param.nome); });

// How each row was charged: the lists show a value, the period text, or nothing, and count
// only the charged records.
TEST(RegraCobranca, naturezaDeCadaLinha)
{
    using N = NaturezaCobranca;
    RegraCobranca regra(taxas);
    const QList<std::pair<LinhaCobranca, N>> casos = {
        {reg("A1", "1"), N::PorItem},
        {reg("A1", "1"), N::Repetida},
        {reg("B1", "2"), N::Periodo},
        {reg("B2", "2"), N::Periodo}, // another record the period covers: shown, valued 0
        {reg("B2", "2"), N::Repetida},
        {pag("A1|P1", "3"), N::PorItem},
        {reg("C1", "9"), N::Nenhuma},
        {lcto("L1", 0), N::Lancamento},
    };
    QList<qint64> valores;
    for (const auto &[linha, natureza] : casos) {
        const ::Cobranca c = regra.cobranca(linha);
        EXPECT_EQ(c.natureza, natureza) << qPrintable(linha.registro);
        valores << c.valor;
    }
    EXPECT_EQ(valores, QList<qint64>({10000, 0, 50000, 0, 0, 3000, 0, 0}));
}

TEST(RegraCobranca, semTaxasTudoZeroMenosLancamentos)
{
    EXPECT_EQ(cobrancas({reg("A1", "1"), lcto("L", 7)}, {}), QList<qint64>({0, 7}));
}

} // namespace
