/*
 * Tests the commission rules. They build rows from a client's fees, charge them, and sum
 * per-client group totals. They also reduce charged rows to value pairs per side and derive net
 * values and each person's commission. Rows come from linhaRegistro and linhaLancamento and are
 * charged by cobraLinhas, whose results line up index by index with the rows. Those results are
 * then fed to TotaisGrupo::soma, adicionaPar and comissoes. The tests sort pairs with ordenaPares
 * before checking positions from parDaComissao, and take the month's costs from custosDoMes before
 * computing net values with valorLiquido.
 */
#include "billing/nucleo/RegrasComissao.h"

#include <gtest/gtest.h>

namespace {

// Clients (cents): 1 per item 50; 2 period 300 only; 3 per item 50 and period 300;
// 4 RP/RF fee 20 over per item 80; 5 payment fee empty, per item 80; 6 no fee at all.
ClienteTaxa cliente(int id)
{
    // Every client gets its key and name from its id and ANA as operator; id 6 and any other
    // unlisted id keep default fees and serve as a client with no fee.
    ClienteTaxa c;
    c.chave = QString::number(id);
    c.nome = QStringLiteral("CLIENTE %1").arg(id);
    c.operador = QStringLiteral("ANA");
    // Fee fields run per item, period, payment, payment period, as the taxasDoTipo test shows when
    // RP picks 2000 and 100.
    switch (id) {
    case 1:
        c.taxas = {5000, 0, 0, 0};
        break;
    case 2:
        c.taxas = {0, 30000, 0, 0};
        break;
    case 3:
        c.taxas = {5000, 30000, 0, 0};
        break;
    case 4:
        c.taxas = {8000, 0, 2000, 0};
        break;
    case 5:
        c.taxas = {8000, 0, 0, 0};
        break;
    default:
        break;
    }
    return c;
}

// The registry key is "RAS|" plus the id, so equal ids with different operation numbers are one
// record charged once.
LinhaTaxa ras(const char *id, int cli, int op = 1, qint64 nf = 0)
{
    return linhaRegistro(QStringLiteral("RAS"),
                         QLatin1String(id),
                         QStringLiteral("RAS|") + QLatin1String(id),
                         cliente(cli),
                         nf,
                         op);
}

LinhaTaxa rp(const char *id, int cli, qint64 nf = 0)
{
    return linhaRegistro(QStringLiteral("RP"),
                         QLatin1String(id),
                         QStringLiteral("RP|X|") + QLatin1String(id),
                         cliente(cli),
                         nf);
}

// Entries carry a value and a commission value in cents, both handed straight to linhaLancamento.
LinhaTaxa lct(const char *id, int cli, qint64 valor, qint64 comissao = 0, qint64 nf = 0)
{
    return linhaLancamento(QLatin1String(id),
                           QStringLiteral("Classificação"),
                           valor,
                           comissao,
                           QString(),
                           cliente(cli),
                           nf);
}

struct CasoGrupo
{
    const char *nome;
    QList<LinhaTaxa> linhas;
    qint64 total;
    int lancamentos;
    int classificacoes;
    // Column G of each row: a value in cents, -1 the period text, -2 empty.
    QList<qint64> coluna;
};

// Sentinels for column G; the negative entry case uses -1000, so it stays apart from them.
constexpr qint64 Periodo = -1;
constexpr qint64 Vazio = -2;

class GrupoDeCliente : public testing::TestWithParam<CasoGrupo>
{
};

TEST_P(GrupoDeCliente, totalContagensEValorDeCadaLinha)
{
    QList<LinhaTaxa> linhas = GetParam().linhas;
    // Expected columns follow the sorted order, not the listed one: in
    // periodoComLancamentosAntesEDepois, L1, A1, A2, L2 comes out as the entries first, giving
    // 4000, 4000, then the two period rows.
    ordenaLinhas(linhas);
    // One Cobranca per row in the same order, so c[i] belongs to linhas[i].
    const QList<Cobranca> c = cobraLinhas(linhas);
    TotaisGrupo g;
    QList<qint64> coluna;
    for (int i = 0; i < linhas.size(); ++i) {
        g.soma(linhas[i], c[i]);
        // Repeated rows and rows with no fee fall to the default and show empty.
        switch (c[i].natureza) {
        case NaturezaCobranca::PorItem:
        case NaturezaCobranca::Lancamento:
            coluna << c[i].valor;
            break;
        case NaturezaCobranca::Periodo:
            coluna << Periodo;
            break;
        default:
            coluna << Vazio;
        }
    }
    // lancamentos counts charged records and classificacoes counts entries;
    // periodoComLancamentosAntesEDepois gives 4000 + 4000 + 30000 = 38000 with two of each.
    EXPECT_EQ(g.total, GetParam().total);
    EXPECT_EQ(g.lancamentos, GetParam().lancamentos);
    EXPECT_EQ(g.classificacoes, GetParam().classificacoes);
    EXPECT_EQ(coluna, GetParam().coluna);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    GrupoDeCliente,
    testing::Values(
        CasoGrupo{"quatroRegistrosPorItem",
                  {ras("A1", 1), ras("A2", 1), ras("A3", 1), ras("A4", 1)},
                  20000,
                  4,
                  0,
                  {5000, 5000, 5000, 5000}},
        // Four operations of one record: the fee once, the later rows listed without value.
        CasoGrupo{"umRegistroQuatroOperacoes",
                  {ras("A1", 1, 1), ras("A1", 1, 2), ras("A1", 1, 3), ras("A1", 1, 4)},
                  5000,
                  1,
                  0,
                  {5000, Vazio, Vazio, Vazio}},
        CasoGrupo{"periodoUmaVez",
                  {ras("A1", 2), ras("A2", 2), ras("A3", 2), ras("A4", 2)},
                  30000,
                  4,
                  0,
                  {Periodo, Periodo, Periodo, Periodo}},
        // A client with both fees is charged its period fee: it replaces the per-item one.
        CasoGrupo{"periodoSubstituiPorItem",
                  {ras("A1", 3), ras("A2", 3)},
                  30000,
                  2,
                  0,
                  {Periodo, Periodo}},
        // Entries before and after the client's records are always added to the period fee.
        CasoGrupo{"periodoComLancamentosAntesEDepois",
                  {lct("L1", 2, 4000), ras("A1", 2), ras("A2", 2), lct("L2", 2, 4000)},
                  38000,
                  2,
                  2,
                  {4000, 4000, Periodo, Periodo}},
        CasoGrupo{"rpComTaxaDePagamento", {rp("P1", 4)}, 2000, 1, 0, {2000}},
        CasoGrupo{"rpSemTaxaDePagamentoUsaAPorItem", {rp("P1", 5)}, 8000, 1, 0, {8000}},
        CasoGrupo{"semTaxaNaoConta", {ras("A1", 6), rp("P1", 6)}, 0, 0, 0, {Vazio, Vazio}},
        // An entry of 0 or less is charged its value and counted.
        CasoGrupo{"lancamentoZeroOuNegativo",
                  {lct("L1", 6, 0), lct("L2", 6, -1000)},
                  -1000,
                  0,
                  2,
                  {0, -1000}}),
    [](const auto &i) { return std::string(i.param.nome); });

// The group total does not depend on the order the rows come in.
TEST(RegrasComissao, totalIndependeDaOrdem)
{
    QList<LinhaTaxa> linhas = {
        ras("A1", 3), lct("L1", 3, 700), ras("A1", 3, 2), rp("P1", 3), ras("A2", 3)};
    QList<qint64> totais;
    for (int volta = 0; volta < 5; ++volta) {
        // Each round starts the list one row further on, so the five rounds see five different
        // orders.
        std::rotate(linhas.begin(), linhas.begin() + 1, linhas.end());
        TotaisGrupo g;
        const QList<Cobranca> c = cobraLinhas(linhas);
        for (int i = 0; i < linhas.size(); ++i)
            g.soma(linhas[i], c[i]);
        totais << g.total;
        EXPECT_EQ(g.lancamentos, 3);
    }
    // 30700 is client 3's period fee 30000, which replaces its per-item fee and also covers the RP
    // row, plus the entry's 700; lancamentos is 3 because the second A1 operation repeats A1.
    EXPECT_EQ(totais, QList<qint64>(5, 30700));
}

TEST(RegrasComissao, taxasPorTipoComRecursoAoPagto)
{
    const TaxasCliente t{8000, 30000, 0, -5};
    // RAS and RF take the per-item and period fees and ignore the payment pair.
    EXPECT_EQ(taxasDoTipo(QStringLiteral("RAS"), t), std::make_pair(qint64(8000), qint64(30000)));
    EXPECT_EQ(taxasDoTipo(QStringLiteral("RF"), t), std::make_pair(qint64(8000), qint64(30000)));
    EXPECT_EQ(taxasDoTipo(QStringLiteral("RP"), TaxasCliente{8000, 30000, 2000, 100}),
              std::make_pair(qint64(2000), qint64(100)));
}

TEST(RegrasComissao, pessoasEmBrancoSemInformacao)
{
    ClienteTaxa c = cliente(1);
    c.operador = QStringLiteral("  ");
    c.gestor1 = QStringLiteral(" BIA ");
    c.nome = QString(70, QLatin1Char('N'));
    const LinhaTaxa r =
        linhaRegistro(QStringLiteral("RAS"), QStringLiteral("1"), QStringLiteral("RAS|1"), c, 0, 1);
    // Blank people become SemInformacao and the others are trimmed; the 70-character name is cut
    // to 60.
    EXPECT_EQ(r.operador, SemInformacao);
    EXPECT_EQ(r.gestor1, QStringLiteral("BIA"));
    EXPECT_EQ(r.cliente.size(), 60);
    // Only entry rows carry a classifier, and a blank one there also becomes SemInformacao.
    EXPECT_TRUE(r.classificador.isEmpty());
    const LinhaTaxa l = linhaLancamento(QStringLiteral("1"), {}, 1, 0, QStringLiteral(" "), c, 0);
    EXPECT_EQ(l.classificador, SemInformacao);
}

// Pairs are kept once per side; an equal registry and entry pair give two.
TEST(RegrasComissao, paresPorLado)
{
    QList<LinhaTaxa> linhas = {ras("A1", 1),
                               ras("B1", 1),
                               rp("P1", 5),
                               ras("C1", 2),
                               lct("L1", 6, 5000),
                               lct("L2", 6, 5000),
                               ras("D1", 6)};
    linhas[4].vrPeriodo = 0;
    const QList<Cobranca> c = cobraLinhas(linhas);
    QList<ParValores> pares;
    for (int i = 0; i < linhas.size(); ++i)
        adicionaPar(pares, linhas[i], c[i]);
    // Expected pairs: A1 and B1 collapse to RAS 5000/0, P1 gives RP 8000/0 from client 5's
    // per-item fee, C1 gives the period pair RAS 0/30000, both entries give one LCT 5000/0, and D1
    // adds none.
    ordenaPares(pares);
    QStringList vistos;
    for (const ParValores &p : pares)
        vistos << QStringLiteral("%1 %2/%3").arg(p.tipoProc).arg(p.valor).arg(p.vrComissao);
    EXPECT_EQ(vistos,
              QStringList({QStringLiteral("LCT 5000/0"),
                           QStringLiteral("RAS 0/30000"),
                           QStringLiteral("RAS 5000/0"),
                           QStringLiteral("RP 8000/0")}));
    // A row matches only a pair of its own side.
    EXPECT_EQ(parDaComissao(pares, linhas[0], c[0]), 2);
    // Positions refer to the sorted list: 2 is RAS 5000/0, 0 is LCT 5000/0, and -1 means no pair.
    EXPECT_EQ(parDaComissao(pares, linhas[4], c[4]), 0);
    EXPECT_EQ(parDaComissao(pares, linhas[3], c[3]), -1); // period rows earn nothing
}

TEST(RegrasComissao, liquidosPartesEComissaoDaPessoa)
{
    ParametrosComissao p;
    p.vrLcto = 5;
    p.vrHomologacao = 2;
    p.vrDespesa = 30;
    p.vrBd = 10;
    p.percOperador = 10;
    p.percGestor1 = 5;
    p.percGestor2 = 2.5;
    // The monthly expense and database cost are spread over the 7 + 3 = 10 counted items: 30 / 10
    // = 3 and 10 / 10 = 1.
    const std::optional<CustosMes> custos = custosDoMes(p, 7, 3);
    ASSERT_TRUE(custos);
    EXPECT_DOUBLE_EQ(custos->despesa, 3);
    EXPECT_DOUBLE_EQ(custos->bd, 1);

    struct Caso
    {
        ParValores par;
        std::optional<double> liquido;
    };
    const auto par = [](const char *tipo, qint64 valor, qint64 comissao) {
        ParValores v;
        v.tipoProc = QLatin1String(tipo);
        v.valor = valor;
        v.vrComissao = comissao;
        return v;
    };
    // An entry pair with no value has no net value, while a period pair still pays the lcto and
    // expense costs: 0 - (5 + 3) = -8.
    const Caso casos[] = {
        {par("LCT", 10000, 1000), 79.0}, // 100 - (5 + 2 + 10 + 3 + 1)
        {par("LCT", 0, 1000), std::nullopt},
        {par("RAS", 5000, 0), 42.0}, // 50 - (5 + 3)
        {par("RVS", 0, 30000), -8.0},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(valorLiquido(k.par, p, *custos), k.liquido) << qPrintable(k.par.tipoProc);

    // Each person's share is a percentage of the net 79: 10% gives 7.9, 5% gives 3.95 and 2.5%
    // gives 1.975.
    const PartesComissao partes = partesComissao(79, p);
    EXPECT_DOUBLE_EQ(partes.operador, 7.9);
    EXPECT_DOUBLE_EQ(partes.gestor1, 3.95);
    EXPECT_DOUBLE_EQ(partes.total(), 7.9 + 3.95 + 1.975);

    // Ana: three items of 50 and one entry of 100 (commission value 10); the period row and the
    // repeat of A1 earn nothing; the entry's classifier earns its commission value.
    QList<LinhaTaxa> linhas = {ras("A1", 1),
                               ras("A1", 1, 2),
                               ras("A2", 1),
                               ras("A3", 1),
                               ras("B1", 2),
                               lct("L1", 6, 10000, 1000)};
    linhas[5].classificador = QStringLiteral("CARLA");
    const QList<Cobranca> c = cobraLinhas(linhas);
    QList<ParValores> pares;
    for (int i = 0; i < linhas.size(); ++i)
        adicionaPar(pares, linhas[i], c[i]);
    ordenaPares(pares);
    for (ParValores &par : pares)
        par.liquido = valorLiquido(par, p, *custos);
    // ANA earns 10% of each item's net: three items at 42 give 4.2 each, and the entry at 79 gives
    // 7.9.
    const QMap<QString, double> op = comissoes(pares, linhas, c, p, Papel::Operador);
    EXPECT_DOUBLE_EQ(op.value(QStringLiteral("ANA")), 3 * 4.2 + 7.9);
    // The classifier earns the entry's commission value of 1000 cents, that is 10, and only rows
    // with a classifier give a key.
    const QMap<QString, double> cl = comissoes(pares, linhas, c, p, Papel::Classificador);
    EXPECT_EQ(cl.keys(), QStringList({QStringLiteral("CARLA")}));
    EXPECT_DOUBLE_EQ(cl.value(QStringLiteral("CARLA")), 10.0);
}

TEST(RegrasComissao, semItensContadosNaoHaCustos)
{
    // With no counted items there are no costs; one item in the second count is enough to have
    // them.
    EXPECT_FALSE(custosDoMes(ParametrosComissao{}, 0, 0));
    EXPECT_TRUE(custosDoMes(ParametrosComissao{}, 0, 1));
}

} // namespace
