/*
 * Tests the deadline rules in two layers. Pure functions give an operation's limit from its start,
 * a payment's limit from its payment, start and registration dates, the RPC limit from a year, and
 * the earlier of two optional dates. Database readers for one record, for a list of records and
 * for an RPC row must then agree with those rules. The database tests build their rows through
 * TesteBanco's executa. Table and column names come from the side's LadoLote, so one SQL text
 * serves both RAS and RVS.
 */
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "records/nucleo/Prazos.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

// An empty or non-matching string yields an invalid QDate, which the case tables use to mean "no
// date".
QDate d(const char *texto)
{
    return QDate::fromString(QLatin1String(texto), QStringLiteral("dd/MM/yyyy"));
}

QString texto(const Prazo &p)
{
    // Prazo is tested as a bool and dereferenced like an optional date. An absent one prints "-",
    // the marker used for "no deadline" in every expected column.
    return p ? p->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

struct CasoOperacao
{
    // Becomes the gtest test name through the instantiation lambda, so it must be unique and made
    // only of letters, digits and underscores.
    const char *nome;
    const char *inicio; // "" for none
    const char *limite; // "-" for none
};

class PrazoDaOperacao : public testing::TestWithParam<CasoOperacao>
{
};

TEST_P(PrazoDaOperacao, ultimoDiaUtilDoMes)
{
    // Expected limits are the last business day of a later month: starts in 2013 land six months
    // on, later starts three months on. For example, 15/05/2014 moves to August, and since
    // 31/08/2014 is a Sunday the limit is Friday 29/08/2014.
    EXPECT_EQ(texto(prazoOperacao(d(GetParam().inicio))), QLatin1String(GetParam().limite));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    PrazoDaOperacao,
    testing::Values(CasoOperacao{"ultimoDiaDe2013SeisMeses", "31/12/2013", "30/06/2014"},
                    CasoOperacao{"primeiroDiaDe2014TresMeses", "01/01/2014", "30/04/2014"},
                    CasoOperacao{"antigaRegraDiaNaoConta", "31/08/2013", "28/02/2014"},
                    CasoOperacao{"sabadoVoltaParaSexta", "05/02/2014", "30/05/2014"},
                    CasoOperacao{"domingoVoltaParaSexta", "15/05/2014", "29/08/2014"},
                    // 31/03/2018 is a Saturday and 30/03/2018 Good Friday.
                    CasoOperacao{"sextaSantaNoFimDoMes", "10/12/2017", "29/03/2018"},
                    // 31/05/2029 is Corpus Christi, a Thursday.
                    CasoOperacao{"corpusChristiNoUltimoDia", "28/02/2029", "30/05/2029"},
                    // 28/02/2017 is Carnival Tuesday.
                    CasoOperacao{"carnavalNoUltimoDia", "30/11/2016", "27/02/2017"},
                    CasoOperacao{"semInicio", "", "-"},
                    CasoOperacao{"dataZeroNaoEhInicio", "30/12/1899", "-"}),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoPagamento
{
    const char *nome;
    const char *pagamento;
    const char *inicio;   // the reference operation's start; "" for none or no payment row
    const char *registro; // the record's registration date
    // Expected deadline, or "-" when none.
    const char *limite;
};

class PrazoDoPagamento : public testing::TestWithParam<CasoPagamento>
{
};

TEST_P(PrazoDoPagamento, mesSeguinteABase)
{
    const CasoPagamento &c = GetParam();
    // The base is the payment date when it falls after the start; otherwise it is the registration
    // date. The limit is the last business day of the next month. Example: paid 01/02/2014, the
    // same day as the start, so registration 10/04/2014 is used; 31/05/2014 is a Saturday, giving
    // 30/05/2014.
    EXPECT_EQ(texto(prazoPagamento(d(c.pagamento), d(c.inicio), d(c.registro))),
              QLatin1String(c.limite));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    PrazoDoPagamento,
    testing::Values(
        CasoPagamento{"depoisDoInicio", "10/03/2014", "01/02/2014", "20/02/2014", "30/04/2014"},
        CasoPagamento{
            "antesDoInicioUsaRegistro", "15/01/2014", "01/02/2014", "20/02/2014", "31/03/2014"},
        CasoPagamento{
            "noDiaDoInicioUsaRegistro", "01/02/2014", "01/02/2014", "10/04/2014", "30/05/2014"},
        CasoPagamento{"antesDoInicioSemRegistroNaoTemPrazo", "15/01/2014", "01/02/2014", "", "-"},
        CasoPagamento{"registroZeroNaoEhRegistro", "15/01/2014", "01/02/2014", "30/12/1899", "-"},
        CasoPagamento{"operacaoSemInicioUsaPagamento", "10/03/2014", "", "", "30/04/2014"},
        CasoPagamento{"semPagamento", "", "01/02/2014", "20/02/2014", "-"},
        CasoPagamento{"fimDeMesEmFeriado", "15/02/2018", "01/01/2018", "", "29/03/2018"},
        CasoPagamento{"antesDe2014MesmaRegra", "20/11/2013", "01/06/2013", "", "31/12/2013"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(PrazoDoRPC, junhoDoAnoSeguinte)
{
    const struct
    {
        int ano;
        const char *limite;
    } casos[] = {{2014, "30/06/2015"},
                 {2016, "30/06/2017"},
                 {2017, "29/06/2018"},
                 {2018, "28/06/2019"},
                 {2023, "28/06/2024"}};
    for (const auto &c : casos)
        EXPECT_EQ(texto(prazoRPC(c.ano)), QLatin1String(c.limite)) << c.ano;
}

TEST(PrazoMaisCedo, ausenteNaoConta)
{
    // An absent side is ignored. With both present the earlier wins, and with both absent the
    // result is empty.
    EXPECT_EQ(prazoMaisCedo(std::nullopt, d("01/02/2014")), d("01/02/2014"));
    EXPECT_EQ(prazoMaisCedo(d("01/03/2014"), std::nullopt), d("01/03/2014"));
    EXPECT_EQ(prazoMaisCedo(d("01/03/2014"), d("01/02/2014")), d("01/02/2014"));
    EXPECT_FALSE(prazoMaisCedo(std::nullopt, std::nullopt));
}

// Reading one record: the same on both sides.
class LeituraPrazos : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    // The bool parameter picks the side: true is RVS, false is RAS.
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    // The key column of the payment detail rows differs by side and is chosen here rather than
    // read from the LadoLote.
    QString idLinha() const { return GetParam() ? "ID_FATURA" : "ID_PAGTO"; }

    // R1, registered 20/02/2014: operation 2 started 01/01/2014 (April), operation 1 started
    // 31/12/2013 (June), operation 3 without start. Payments: P1 paid after the start of
    // operation 2, P2 on or before it, P3 without date, P4 without rows, P5 and P6 cancelled,
    // P7 with CANCELADO 0.
    void montaRegistro()
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO %1 (%2, REFERENCIA, %3) VALUES ('R1', 'CLI-1', "
                               "'2014-02-20')")
                    .arg(l.registro, l.chave, l.dataRegistro));
        // Operations are inserted in the order 2, 1, 3 so the test can show the reader orders them
        // by operation id and not by insertion order.
        for (const auto &[op, inicio] :
             {std::pair{2, "'2014-01-01'"}, std::pair{1, "'2013-12-31'"}, std::pair{3, "NULL"}})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, DATA_INICIO) "
                                   "VALUES ('R1', %3, '123456789', %4)")
                        .arg(l.operacao, l.chave)
                        .arg(op)
                        .arg(QLatin1String(inicio)));
        // CANCELADO -1 and 1 both mark a payment as cancelled and drop it, while 0 and NULL keep
        // it (P7 is expected in the result).
        const struct
        {
            const char *id;
            const char *pagto;
            const char *cancelado;
        } pags[] = {{"P1", "'2014-03-10'", "NULL"},
                    {"P2", "'2014-01-01'", "NULL"},
                    {"P3", "NULL", "NULL"},
                    {"P4", "'2014-05-05'", "NULL"},
                    {"P5", "'2014-03-10'", "-1"},
                    {"P6", "'2014-03-10'", "1"},
                    {"P7", "'2014-06-10'", "0"}};
        for (const auto &p : pags)
            executa(
                QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4, CANCELADO) VALUES "
                               "('R1', '%5', 'DOC %5', %6, %7)")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento)
                    .arg(QLatin1String(p.id), QLatin1String(p.pagto), QLatin1String(p.cancelado)));
        // Every payment except P4 is tied to operation 2. P4 has no detail row, so it has no
        // reference start and is measured from its own date: 05/05/2014 gives 30/06/2014.
        for (const char *p : {"P1", "P2", "P3", "P5", "P6", "P7"})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('R1', '%5', "
                                   "2, 1)")
                        .arg(l.dadosPagamento, l.chave, l.chavePagamento, idLinha())
                        .arg(QLatin1String(p)));
    }
};

TEST_P(LeituraPrazos, registroOperacoesEPagamentosVivos)
{
    montaRegistro();
    const std::optional<PrazosRegistro> p = lePrazos(banco(), lado(), QStringLiteral("R1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->referencia, "CLI-1");
    EXPECT_EQ(p->dataRegistro, d("20/02/2014"));
    // Operation 1 (31/12/2013, six months) gives 30/06/2014. Operation 2 (01/01/2014, three
    // months) gives 30/04/2014. Operation 3 has no start and no limit.
    ASSERT_EQ(p->operacoes.size(), 3);
    EXPECT_EQ(p->operacoes[0].idOperacao, 1);
    EXPECT_EQ(texto(p->operacoes[0].limite), "30/06/2014");
    EXPECT_EQ(texto(p->operacoes[1].limite), "30/04/2014");
    EXPECT_EQ(texto(p->operacoes[2].limite), "-");
    EXPECT_EQ(p->operacoes[2].idNbs, "123456789");
    // The earliest, whatever the table's order; the operation without start does not count.
    EXPECT_EQ(texto(p->limite), "30/04/2014");

    QStringList vistos;
    for (const PrazoPagamentoLido &g : p->pagamentos)
        vistos << g.chave + '=' + texto(g.limite);
    // P2 was paid on operation 2's start, so registration 20/02/2014 gives 31/03/2014. P3 has no
    // date and no deadline, and P7, paid 10/06/2014, gives 31/07/2014.
    EXPECT_EQ(
        vistos,
        QStringList({"P1=30/04/2014", "P2=31/03/2014", "P3=-", "P4=30/06/2014", "P7=31/07/2014"}));
    EXPECT_EQ(p->pagamentos[0].documento, "DOC P1");
}

TEST_P(LeituraPrazos, registroInexistenteOuSemOperacoes)
{
    // An unknown key returns no value. A record with no operations still returns one, with an
    // empty limit.
    EXPECT_FALSE(lePrazos(banco(), lado(), QStringLiteral("NADA")));
    executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('R2')").arg(lado().registro, lado().chave));
    const std::optional<PrazosRegistro> p = lePrazos(banco(), lado(), QStringLiteral("R2"));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->limite);
    // R2 was inserted without a registration date, so the read value holds no date.
    EXPECT_FALSE(temData(p->dataRegistro));
    EXPECT_TRUE(p->operacoes.isEmpty());
}

// The list reader: every record of a side (or of one party) in a fixed number of statements,
// each record exactly as lePrazos reads it alone.
TEST_P(LeituraPrazos, listaDeRegistrosPorParte)
{
    const LadoLote &l = lado();
    montaRegistro(); // R1, no party yet
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'DOLAR DOS EUA')");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
    executa(QStringLiteral("UPDATE %1 SET %2 = 7, ID_MOEDA = '220', VR_TOTAL = 1234.5, "
                           "%3 = '1400000001' WHERE %4 = 'R1'")
                .arg(l.registro, l.parte.coluna, l.numero, l.chave));
    // R0: the same party, no operations, an unknown currency. R2: another party whose payment
    // shares the key P1 with R1's and is paid on its own operation 2, started later.
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_MOEDA) VALUES ('R0', 7, 'XYZ')")
                .arg(l.registro, l.chave, l.parte.coluna));
    executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('R2', 8)")
                .arg(l.registro, l.chave, l.parte.coluna));
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DATA_INICIO) VALUES ('R2', 2, "
                           "'2015-06-10')")
                .arg(l.operacao, l.chave));
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('R2', 'P1', '2015-07-01')")
                .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento));
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('R2', 'P1', 2, 1)")
                .arg(l.dadosPagamento, l.chave, l.chavePagamento, idLinha()));

    const auto resumo = [](const PrazosRegistro &p) {
        QStringList r{p.chave, texto(p.limite)};
        for (const PrazoOperacaoLida &o : p.operacoes)
            r << QStringLiteral("op%1=%2").arg(o.idOperacao).arg(texto(o.limite));
        for (const PrazoPagamentoLido &g : p.pagamentos)
            r << g.chave + '=' + texto(g.limite);
        return r.join(' ');
    };

    // The -1 sentinel proves the callback ran; it receives the record count, 3 here.
    int contados = -1;
    const QList<PrazosListados> todos =
        lePrazosListados(banco(), l, std::nullopt, [&](int n) { contados = n; });
    EXPECT_EQ(contados, 3);
    QStringList chaves;
    for (const PrazosListados &p : todos) {
        chaves << p.chave;
        // Each listed record is read again alone, and the two summaries must match exactly.
        const std::optional<PrazosRegistro> so = lePrazos(banco(), l, p.chave);
        ASSERT_TRUE(so);
        EXPECT_EQ(resumo(p), resumo(*so));
    }
    EXPECT_EQ(chaves, QStringList({"R0", "R1", "R2"}));
    // R2's operation 2 started 10/06/2015, giving 30/09/2015. Its P1 was paid 01/07/2015, after
    // that start, giving 31/08/2015. R1's own P1, which shares the key, must not leak into R2.
    EXPECT_EQ(resumo(todos[2]), "R2 30/09/2015 op2=30/09/2015 P1=31/08/2015");

    // Filtering by party 7 leaves R0 and R1, still in key order; R2 belongs to party 8.
    const QList<PrazosListados> daParte = lePrazosListados(banco(), l, 7);
    ASSERT_EQ(daParte.size(), 2);
    EXPECT_EQ(daParte[0].chave, "R0");
    // A currency code missing from MOEDA keeps its code and gets an empty description.
    EXPECT_EQ(daParte[0].moeda, "XYZ");
    EXPECT_EQ(daParte[0].descricaoMoeda, "");
    const PrazosListados &r1 = daParte[1];
    EXPECT_EQ(resumo(r1), resumo(todos[1]));
    EXPECT_EQ(r1.numero, "1400000001");
    EXPECT_EQ(r1.moeda, "220");
    EXPECT_EQ(r1.descricaoMoeda, "DOLAR DOS EUA");
    EXPECT_DOUBLE_EQ(r1.valorTotal.toDouble(), 1234.5);
    EXPECT_EQ(r1.parte.toInt(), 7);
    EXPECT_EQ(r1.nomeParte, "ACME LTDA");

    contados = -1;
    // A party with no records gives an empty list, and the callback reports 0.
    EXPECT_TRUE(lePrazosListados(banco(), l, 9, [&](int n) { contados = n; }).isEmpty());
    EXPECT_EQ(contados, 0);
}

class LeituraPrazoRPC : public TesteBanco
{
};

// The year as stored; a missing, zero or negative year gives no deadline, never one of year 1.
TEST_F(LeituraPrazoRPC, anoDeApuracaoDecide)
{
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('P1', 2018)");
    executa("INSERT INTO RPC (ID_RPC) VALUES ('P2')");
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('P3', 0)");
    // The stored key is lowercase 'p4', so the later lookup of 'P4' must find nothing; the key
    // match is case-sensitive.
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('p4', 2016)");
    const struct
    {
        const char *id;
        bool existe;
        int ano;
        const char *limite;
    } casos[] = {{"P1", true, 2018, "28/06/2019"},
                 {"P2", true, 0, "-"},
                 {"P3", true, 0, "-"},
                 {"p4", true, 2016, "30/06/2017"},
                 {"P4", false, 0, "-"},
                 {"P9", false, 0, "-"}};
    for (const auto &c : casos) {
        const std::optional<PrazoRPCLido> p = lePrazoRPC(banco(), QLatin1String(c.id));
        ASSERT_EQ(p.has_value(), c.existe) << c.id;
        if (!p)
            continue;
        EXPECT_EQ(p->anoApuracao, c.ano) << c.id;
        EXPECT_EQ(texto(p->limite), QLatin1String(c.limite)) << c.id;
    }
}

// false runs the RAS side and true the RVS side, matching lado().
INSTANTIATE_TEST_SUITE_P(Lados, LeituraPrazos, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
