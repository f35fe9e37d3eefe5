// Key and total rules of the records, run on both sides: a rule that differs between the RAS
// and the RVS shows up as a failure of one side only.
#include "base/dados/uDM.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/DadosRegistro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Maps the test parameter to a side: true gives the RVS descriptor and false the RAS one, so the
// same SQL text runs on either side's tables.
const LadoLote &lado(bool venda)
{
    return venda ? ladoRVS() : ladoRAS();
}

// Uses the same mapping as lado, so instance names read RAS or RVS.
std::string nomeLado(bool venda)
{
    return venda ? "RVS" : "RAS";
}

// Rows of one record, written with the names of the side (names from the descriptor only).
class Registro
{
public:
    // m_lado is a reference, so the descriptor must outlive this object. Each statement goes
    // through the callback, which the fixture points at its own executa.
    Registro(const LadoLote &l, std::function<void(const QString &)> executa)
        : m_lado(l)
        , m_executa(std::move(executa))
    {
    }

    // Writes 1 to both VR_TOTAL and the payments value, which reads back as 100 cents; the tests
    // use this as the "untouched" mark. extra and valores must start with a comma, as in ",
    // DOCUMENTO" and ", 'DOC'". Quotes in the id are doubled, so O'BRIEN is inserted as
    // 'O''BRIEN'.
    void registro(const QString &id, const QString &extra = {}, const QString &valores = {})
    {
        m_executa(QStringLiteral("INSERT INTO %1 (%2, VR_TOTAL, %3%4) VALUES ('%5', 1, 1%6)")
                      .arg(m_lado.registro,
                           m_lado.chave,
                           m_lado.valorPagamentos,
                           extra,
                           QString(id).replace('\'', "''"),
                           valores));
    }
    // valor is SQL text, so "NULL" stores an operation with no value.
    void operacao(const QString &id, int numero, const QString &valor)
    {
        m_executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('%3', %4, %5)")
                      .arg(m_lado.operacao, m_lado.chave, QString(id).replace('\'', "''"))
                      .arg(numero)
                      .arg(valor));
    }
    // A payment (invoicing) with its CANCELADO (SQL text) and NR_ (SQL text).
    void pagamento(const QString &id,
                   const QString &chave,
                   const QString &cancelado,
                   const QString &numero = QStringLiteral("NULL"))
    {
        // The id and key go between quotes as given. cancelado and numero are raw SQL, so "NULL",
        // "-1" or "'240000000001'" (with its own quotes) are passed through as written.
        m_executa(
            QStringLiteral("INSERT INTO %1 (%2, %3, CANCELADO, %4) VALUES ('%5', '%6', %7, %8)")
                .arg(m_lado.pagamento,
                     m_lado.chave,
                     m_lado.chavePagamento,
                     m_lado.numeroPagamento,
                     id,
                     chave,
                     cancelado,
                     numero));
    }
    void linha(const QString &id,
               const QString &chave,
               int operacao,
               const QString &valor,
               const QString &exterior)
    {
        // Line numbers come from one counter for everything this object writes, across payments
        // and records, so two lines never share a number within a test.
        ++m_linha;
        // The first arg call fills %1 to %8 with strings. The later calls fill %9 and %10 with the
        // ints, then %11 and %12, because the multi-argument overload accepts only strings.
        m_executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5, %6) "
                                 "VALUES ('%7', '%8', %9, %10, %11, %12)")
                      .arg(m_lado.dadosPagamento,
                           m_lado.chave,
                           m_lado.chavePagamento,
                           m_lado.chaveLinhaPagamento,
                           m_lado.valorPagamentos,
                           m_lado.valorLinhaExterior,
                           id,
                           chave)
                      .arg(operacao)
                      .arg(m_linha)
                      .arg(valor, exterior));
    }

private:
    const LadoLote &m_lado;
    std::function<void(const QString &)> m_executa;
    // Starts at 0, so the first line written gets number 1.
    int m_linha = 0;
};

// usaLado must run before reg(), since m_reg stays empty until then.
class DadosRegistro : public TesteBanco
{
protected:
    // Builds a new Registro, so line numbering restarts whenever the side changes.
    void usaLado(bool venda)
    {
        m_venda = venda;
        m_reg =
            std::make_unique<Registro>(lado(venda), [this](const QString &sql) { executa(sql); });
    }
    const LadoLote &l() const { return lado(m_venda); }
    Registro &reg() { return *m_reg; }

    // Returns the first column of the first row, or a null QVariant when no row comes back. A
    // failing statement is recorded as a test failure but does not stop the test.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // A money column of a record, in cents.
    qint64 centavos(const QString &coluna, const QString &id) const
    {
        // Converts to hundredths, so 100.10 becomes 10010. -1 stands for no value from the
        // conversion, and no expected amount equals it.
        return decimalDoValor(le(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                                     .arg(coluna, l().registro, l().chave, id)),
                              2)
            .value_or(-1);
    }

private:
    bool m_venda = false;
    std::unique_ptr<Registro> m_reg;
};

// ---- totals -----------------------------------------------------------------------------------

struct Pagamento
{
    const char *cancelado;            // SQL text of CANCELADO
    // The first value goes to the side's payments value column and the second to its abroad
    // column.
    QList<QPair<QString, QString>> l; // lines: value, value kept abroad (SQL text)
};

// total and pago are the expected amounts in cents.
struct CasoTotais
{
    const char *nome;
    QStringList operacoes; // VALOR of each operation (SQL text)
    QList<Pagamento> pagamentos;
    qint64 total;
    qint64 pago;
};

const CasoTotais casosTotais[] = {
    {"vivos", {"100.10", "200.25"}, {{"NULL", {{"30.00", "999"}, {"0.01", "NULL"}}}}, 30035, 3001},
    // -1 (requested) and 1 (done) are cancelled; 0 is live like null.
    {"canceladosNaoContam",
     {"10"},
     {{"-1", {{"10", "NULL"}}},
      {"1", {{"20", "NULL"}}},
      {"0", {{"5.04", "NULL"}}},
      {"NULL", {{"1", "NULL"}}}},
     1000,
     604},
    {"todosCanceladosDaoZero", {"10"}, {{"-1", {{"10", "NULL"}}}, {"1", {{"20", "7"}}}}, 1000, 0},
    {"mantidoNoExteriorNuncaConta",
     {"50"},
     {{"NULL", {{"NULL", "40"}, {"12.34", "56.78"}}}},
     5000,
     1234},
    {"semOperacao", {}, {{"NULL", {{"7", "NULL"}}}}, 0, 700},
    {"nada", {}, {}, 0, 0},
    {"operacaoSemValor", {"NULL", "0.99"}, {}, 99, 0},
};

// gtest prints the case name on failure instead of the struct's raw bytes.
void PrintTo(const CasoTotais &c, std::ostream *os)
{
    *os << c.nome;
}

class Totais : public DadosRegistro,
               public testing::WithParamInterface<std::tuple<bool, CasoTotais>>
{
};

TEST_P(Totais, dasLinhasGravadas)
{
    const auto &[venda, caso] = GetParam();
    usaLado(venda);
    reg().registro("R1");
    // Operations are numbered 1, 2, … in the order listed.
    int op = 0;
    for (const QString &v : caso.operacoes)
        reg().operacao("R1", ++op, v);
    int p = 0;
    for (const Pagamento &pg : caso.pagamentos) {
        // Payment keys run P1, P2, …; every line is written under operation 1.
        const QString chave = QStringLiteral("P%1").arg(++p);
        reg().pagamento("R1", chave, QLatin1String(pg.cancelado));
        for (const auto &[valor, exterior] : pg.l)
            reg().linha("R1", chave, 1, valor, exterior);
    }
    // Another record's rows never count.
    reg().registro("R2");
    reg().operacao("R2", 1, "3");
    reg().pagamento("R2", "OUTRO", "NULL");
    reg().linha("R2", "OUTRO", 1, "3", "3");

    // The reference is passed with spaces around it. The expectations hold only if it is matched
    // as R1.
    const TotaisRegistro t = gravaTotais(banco(), l(), " R1 ");
    EXPECT_EQ(t.total, caso.total);
    EXPECT_EQ(t.pago, caso.pago);
    EXPECT_EQ(centavos("VR_TOTAL", "R1"), caso.total);
    EXPECT_EQ(centavos(l().valorPagamentos, "R1"), caso.pago);
    // R2 keeps the 1.00 written by registro.
    EXPECT_EQ(centavos("VR_TOTAL", "R2"), 100); // untouched

    // The paid (invoiced) value alone leaves the total as it is.
    executa(QStringLiteral("UPDATE %1 SET VR_TOTAL = 1, %2 = 1")
                .arg(l().registro, l().valorPagamentos));
    EXPECT_EQ(gravaValorPagamentos(banco(), l(), "R1"), caso.pago);
    EXPECT_EQ(centavos(l().valorPagamentos, "R1"), caso.pago);
    // Still the 1.00 from the reset, so the total was not rewritten.
    EXPECT_EQ(centavos("VR_TOTAL", "R1"), 100);
}

// Two sides times seven cases gives fourteen instances, named like RAS_vivos.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Totais,
                         testing::Combine(testing::Bool(), testing::ValuesIn(casosTotais)),
                         [](const auto &i) {
                             return nomeLado(std::get<0>(i.param)) + "_" +
                                    std::get<1>(i.param).nome;
                         });

class PorLado : public DadosRegistro, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database is ready before the Registro is built.
        DadosRegistro::SetUp();
        usaLado(GetParam());
    }
};

TEST_P(PorLado, referenciaVaziaNaoGravaNada)
{
    // A record with an empty key exists. Blank and null references must still neither return a
    // total nor touch it.
    reg().registro("");
    EXPECT_EQ(gravaTotais(banco(), l(), "  ").total, 0);
    EXPECT_EQ(gravaValorPagamentos(banco(), l(), QString()), 0);
    EXPECT_EQ(centavos("VR_TOTAL", ""), 100);
    EXPECT_EQ(centavos(l().valorPagamentos, ""), 100);
}

TEST_P(PorLado, calcTotalSemEditorAberto)
{
    reg().registro("R1", QStringLiteral(", DOCUMENTO"), QStringLiteral(", 'DOC'"));
    reg().operacao("R1", 1, "10.50");
    // CANCELADO 0 is live. Its line of 4.25 counts even with an abroad value of 1, giving 425.
    reg().pagamento("R1", "P1", "0");
    reg().linha("R1", "P1", 1, "4.25", "1");
    const TotaisRegistro t = CalcTotal(l(), "R1");
    EXPECT_EQ(t.total, 1050);
    EXPECT_EQ(t.pago, 425);
    EXPECT_EQ(centavos("VR_TOTAL", "R1"), 1050);
    EXPECT_EQ(centavos(l().valorPagamentos, "R1"), 425);

    // Removes every payment row of the side.
    executa(QStringLiteral("DELETE FROM %1").arg(l().pagamento));
    EXPECT_EQ(CalcVrPago(l(), "R1"), 0);
    EXPECT_EQ(centavos(l().valorPagamentos, "R1"), 0); // no rows left: zero, not the old value
    EXPECT_EQ(centavos("VR_TOTAL", "R1"), 1050);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// The core shows nothing: the failure reaches the caller, which decides how to tell it.
TEST_P(PorLado, falhaDosCalculosChegaAoChamador)
{
    reg().registro("R1");
    reg().operacao("R1", 1, "10.50");
    // A reference wider than the column is refused by the engine when it is bound.
    const QString larga(30, QLatin1Char('X'));
    // Both calculations throw ErroBanco to the caller.
    EXPECT_THROW(CalcTotal(l(), larga), ErroBanco);
    EXPECT_THROW(CalcVrPago(l(), larga), ErroBanco);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // The failure leaves no ERRO.LOG behind.
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("ERRO.LOG"))));
    EXPECT_EQ(centavos("VR_TOTAL", "R1"), 100); // nothing written
}

// ---- operation numbers ------------------------------------------------------------------------

TEST_P(PorLado, operacaoSegueAPropriaReferenciaComoGravada)
{
    // A lower-case reference kept by GERAL/NO_UPPER, its upper-case twin, and one with a quote.
    for (const QString &id :
         {QStringLiteral("rvs1"), QStringLiteral("RVS1"), QStringLiteral("O'BRIEN")})
        reg().registro(id);
    reg().operacao("rvs1", 1, "1");
    reg().operacao("RVS1", 1, "1");
    reg().operacao("RVS1", 5, "1");
    reg().operacao("O'BRIEN", 1, "1");
    // Each reference counts only its own operations: rvs1 has 1, giving 2, while RVS1 has 1 and 5,
    // giving 6, so case is kept apart.
    EXPECT_EQ(proximaOperacao(banco(), l(), "rvs1"), 2);
    EXPECT_EQ(proximaOperacao(banco(), l(), "RVS1"), 6);
    EXPECT_EQ(proximaOperacao(banco(), l(), "O'BRIEN"), 2);
    // A prefix matches nothing, and the injected text is matched as a plain value, so both start
    // at 1.
    EXPECT_EQ(proximaOperacao(banco(), l(), "O'"), 1);
    EXPECT_EQ(proximaOperacao(banco(), l(), "' OR 1=1 --"), 1);
}

TEST_P(PorLado, referenciaAutomaticaPulaAsJaUsadas)
{
    // The year 2026 gives the suffix 26.
    const QDate hoje(2026, 12, 13);
    // REFAUTO -1 turns the automatic reference on (0 turns it off below). The last number used is
    // 4.
    executa(QStringLiteral("UPDATE CONFIG SET %1_REFAUTO = -1, %1_ULTREG = 4").arg(l().sigla));
    reg().registro(l().sigla + "000005/26");
    reg().registro(l().sigla + "000006/26");
    // 5 and 6 already exist, so the next free number is 7. It is returned as sigla + six digits +
    // "/26" and stored as the new ULTREG.
    EXPECT_EQ(novaReferencia(banco(), l(), hoje), l().sigla + "000007/26");
    EXPECT_EQ(le(QStringLiteral("SELECT %1_ULTREG FROM CONFIG").arg(l().sigla)).toInt(), 7);
    executa(QStringLiteral("UPDATE CONFIG SET %1_REFAUTO = 0").arg(l().sigla));
    EXPECT_EQ(novaReferencia(banco(), l(), hoje), QString());
}

// ---- payment (invoicing) keys -----------------------------------------------------------------

TEST(ChavePagamento, anoEMesComDoisDigitosENumeroSemZeros)
{
    struct Caso
    {
        QDate data;
        quint32 numero;
        const char *chave;
    };
    // The key is two-digit year, two-digit month, then the number without padding; the day is
    // ignored. For example, 2100-10-01 with 7 gives "00" "10" "7".
    const Caso casos[] = {{QDate(2026, 3, 5), 0, "26030"},
                          {QDate(2026, 12, 31), 42, "261242"},
                          {QDate(2005, 1, 9), 999998, "0501999998"},
                          {QDate(2100, 10, 1), 7, "00107"}};
    // The digits never come from the system's locale.
    const QLocale anterior;
    // This locale writes digits other than 0 to 9, so any locale-dependent formatting would fail
    // the comparison.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    for (const Caso &c : casos)
        EXPECT_EQ(chavePagamento(c.data, c.numero), QLatin1String(c.chave)) << c.chave;
    // Restores the default locale so later tests in the process do not run under Arabic.
    QLocale::setDefault(anterior);
}

TEST_P(PorLado, chaveDeOutroRegistroNaoSeRepete)
{
    reg().registro("A");
    reg().registro("B");
    // B's key is cancelled, yet it still blocks reuse.
    reg().pagamento("A", "26035", "NULL");
    reg().pagamento("B", "26036", "1");
    // 5 and 6 are taken, 5 comes again, and 7 gives the free key 2603 + 7.
    QList<quint32> numeros{5, 6, 5, 7};
    const auto sorteio = [&] {
        return numeros.takeFirst();
    };
    EXPECT_EQ(novaChavePagamento(banco(), l(), QDate(2026, 3, 1), sorteio), "26037");
    // All four draws were used, so each repeat was checked again rather than skipped.
    EXPECT_TRUE(numeros.isEmpty());
}

TEST_P(PorLado, sorteioSemChaveLivreTerminaEmErro)
{
    reg().registro("A");
    reg().pagamento("A", "26035", "NULL");
    int sorteios = 0;
    const auto sempreOMesmo = [&] {
        ++sorteios;
        // Always gives 5, whose key 26035 is already taken.
        return 5u;
    };
    try {
        // The last argument caps the draws at 50.
        novaChavePagamento(banco(), l(), QDate(2026, 3, 1), sempreOMesmo, 50);
        ADD_FAILURE() << "no error";
    } catch (const Erro &e) {
        // The message names the payment side's sigla.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(l().siglaPagamento)) << e.what();
    }
    EXPECT_EQ(sorteios, 50);
}

// ---- currency lock ----------------------------------------------------------------------------

TEST_P(PorLado, moedaTravadaPorPagamentoRegistradoEVivo)
{
    reg().registro("R1");
    reg().pagamento("R1", "A", "NULL"); // not registered
    reg().linha("R1", "A", 1, "10", "NULL");
    // Only B has a registered number, so only B's operation 2 locks the currency.
    reg().pagamento("R1", "B", "NULL", "'240000000001'");
    reg().linha("R1", "B", 2, "10", "NULL");
    // A number of spaces counts as unregistered, like NULL.
    reg().pagamento("R1", "C", "NULL", "'  '"); // blank number: not registered
    reg().linha("R1", "C", 3, "10", "NULL");
    EXPECT_TRUE(moedaTravada(banco(), l(), "R1"));
    // With an operation given, only lines of that operation count: 2 is locked, while 1 and 3 are
    // not.
    EXPECT_TRUE(moedaTravada(banco(), l(), "R1", 2));
    EXPECT_FALSE(moedaTravada(banco(), l(), "R1", 1));
    EXPECT_FALSE(moedaTravada(banco(), l(), "R1", 3));
    EXPECT_FALSE(moedaTravada(banco(), l(), "R2"));
    // Both cancelled states, -1 and 1, release the lock.
    for (const char *cancelado : {"-1", "1"}) {
        executa(QStringLiteral("UPDATE %1 SET CANCELADO = %2 WHERE %3 = 'B'")
                    .arg(l().pagamento, QLatin1String(cancelado), l().chavePagamento));
        EXPECT_FALSE(moedaTravada(banco(), l(), "R1")) << cancelado;
    }
    // Setting every payment back to 0 makes B live again and restores the lock.
    executa(QStringLiteral("UPDATE %1 SET CANCELADO = 0").arg(l().pagamento));
    EXPECT_TRUE(moedaTravada(banco(), l(), "R1"));
}

// Instances are named RAS and RVS.
INSTANTIATE_TEST_SUITE_P(Lados, PorLado, testing::Bool(), [](const auto &i) {
    return nomeLado(i.param);
});

} // namespace
