/*
 * Tests that CalcVrNF writes an invoice's value as the sum of the fees of the rows billed on it,
 * and that ValorNF, linhasDaNF and cobrancas agree with that stored value. The parameterized cases
 * check the fee rules: the per-record fee for each row, a client's period fee charged once however
 * its rows interleave, the payment fee for RP and RF rows, and entries taken to the cent. The
 * other tests check that a refused update leaves the old value and reaches the caller, and that a
 * missing invoice is not created.
 */
#include "base/dados/uDM.h"
#include "billing/nucleo/ValorNF.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

namespace {

// ---------------------------------------------------------------------------------------------
// Invoice value. Clients: 1 fee per record 100; 2 period fee 500; 3 payment fee 30 (record fee
// 100); 4 fee per record 10. Invoice 1 starts worth 999.

const char *const clientes[] = {
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, VALOR_PROCESSO, VALOR_PERIODO) VALUES (1, 100, 0)",
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, VALOR_PROCESSO, VALOR_PERIODO) VALUES (2, 100, 500)",
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, VALOR_PROCESSO, VALOR_PERIODO, VALOR_PROCESSO_PAGTO, "
    "VALOR_PERIODO_PAGTO) VALUES (3, 100, 0, 30, 0)",
    "INSERT INTO ADQ_VEND (ID_ADQ_VEND, VALOR_PROCESSO) VALUES (4, 10)",
    "INSERT INTO NF (ID_NF, VALOR) VALUES (1, 999)",
};

// One parameterized case: the SQL rows run after the client setup, and the invoice value expected
// in cents.
struct CasoNF
{
    // The case's name, which also becomes the generated test's name.
    const char *nome;
    QStringList linhas;
    qint64 centavos;
};

// Gives each case its own database through TesteBanco, with the case reached through GetParam.
class CalculoValorNF : public TesteBanco, public testing::WithParamInterface<CasoNF>
{
};

// Builds a RAS insert on invoice 1 by default. Passing 0 leaves the RAS on no invoice, so only its
// RP is billed: umRpTaxaDePagamento expects 3000, client 3's payment fee of 30, not its record fee
// of 100.
QString ras(const char *id, int adquirente, int nf = 1)
{
    return QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_NF) VALUES ('%1', %2, %3)")
        .arg(QLatin1String(id))
        .arg(adquirente)
        .arg(nf);
}

TEST_P(CalculoValorNF, somaAsTaxasDosClientes)
{
    for (const char *sql : clientes)
        executa(QString::fromUtf8(sql));
    for (const QString &sql : GetParam().linhas)
        executa(sql);
    ASSERT_NO_THROW(CalcVrNF(banco(), 1));
    Consulta c(banco(), QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 1"));
    const QVariant v = c.escalar();
    // Rounding to cents makes fractional amounts compare exactly: in lancamentosExatos, 12.34 +
    // 0.67 gives 1301, and entry 3 on invoice 2 is left out.
    EXPECT_EQ(qRound64(v.toDouble() * 100), GetParam().centavos);
    // A successful calculation shows no message box.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// Alternating clients still charge client 2's period fee once: 500 + 10 gives 51000 in both
// ordemABA and ordemAAB.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CalculoValorNF,
    testing::Values(
        CasoNF{"semNadaValeZero", {}, 0},
        CasoNF{"doisRasTaxaPorProcesso", {ras("A1", 1), ras("A2", 1)}, 20000},
        CasoNF{"doisRasTaxaDoPeriodoUmaVez", {ras("A1", 2), ras("A2", 2)}, 50000},
        CasoNF{"doisRvsTaxaDoPeriodoUmaVez",
               {QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_NF) VALUES ('V1', 2, 1)"),
                QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_NF) VALUES ('V2', 2, 1)")},
               50000},
        CasoNF{"umRpTaxaDePagamento",
               {ras("A1", 3, 0),
                QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_NF) VALUES ('A1', 'P1', 1)")},
               3000},
        // Alternating clients must not charge A's period fee twice.
        CasoNF{"ordemABA", {ras("A1", 2), ras("B1", 4), ras("A2", 2)}, 51000},
        CasoNF{"ordemAAB", {ras("A1", 2), ras("A2", 2), ras("B1", 4)}, 51000},
        CasoNF{"rasERpDoMesmoClienteDoPeriodo",
               {ras("A1", 2),
                ras("B1", 4),
                QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_NF) VALUES ('A1', 'P1', 1)")},
               51000},
        CasoNF{"rfDoVendedor",
               {QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR) VALUES ('V1', 3)"),
                QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_NF) VALUES ('V1', 'F1', 1)"),
                QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_NF) VALUES ('V1', 'F2', 1)")},
               6000},
        CasoNF{
            "lancamentosExatos",
            {QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_NF, VALOR) VALUES (1, 1, 12.34)"),
             QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_NF, VALOR) VALUES (2, 1, 0.67)"),
             QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_NF, VALOR) VALUES (3, 2, 50)")},
            1301},
        CasoNF{"outraNotaNaoConta", {ras("A1", 1, 2)}, 0}),
    [](const auto &i) { return std::string(i.param.nome); });

// The core shows nothing: the failure reaches the caller (the settlement and entry rules, whose
// forms tell it), and the invoice keeps its value.
TEST_F(CalculoValorNF, falhaMantemOValorEChegaAoChamador)
{
    for (const char *sql : clientes)
        executa(QString::fromUtf8(sql));
    executa(ras("A1", 1));
    // The trigger raises on every update of NF, so storing the new value fails inside the
    // database.
    executa(QStringLiteral("CREATE EXCEPTION NF_PRESA 'nf presa'"));
    executa(QStringLiteral("CREATE TRIGGER NF_PRESA FOR NF BEFORE UPDATE AS "
                           "BEGIN EXCEPTION NF_PRESA; END"));

    // The ErroBanco must reach this catch. If CalcVrNF returns normally, the test fails.
    try {
        CalcVrNF(banco(), 1);
        ADD_FAILURE() << "the refused update did not reach the caller";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("nf presa"))) << e.texto().toStdString();
    }

    Consulta c(banco(), QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 1"));
    // The starting 999 is unchanged.
    EXPECT_EQ(qRound64(c.escalar().toDouble() * 100), 99900);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // The failure leaves no error log and no progress bar open.
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("ERRO.LOG"))));
    EXPECT_FALSE(andamento.barraAberta());
}

// Invoice 7 has a RAS but no NF row.
TEST_F(CalculoValorNF, notaInexistenteNaoGravaNada)
{
    executa(QString::fromUtf8(clientes[0]));
    executa(ras("A1", 1, 7));
    // The sum is computed from the rows alone: 100 for one record of client 1.
    EXPECT_EQ(ValorNF(banco(), 7), 10000);
    EXPECT_NO_THROW(CalcVrNF(banco(), 7));
    // The update matches no row, and no NF row is inserted.
    EXPECT_EQ(contaLinhas(QStringLiteral("NF")), 0);
}

// Every kind of row on one invoice: the stored value is the rule's sum over the invoice's rows.
TEST_F(CalculoValorNF, valorGravadoEASomaDaRegra)
{
    for (const char *sql : clientes)
        executa(QString::fromUtf8(sql));
    for (const QString &sql :
         {ras("A1", 2),
          ras("B1", 4),
          ras("A2", 2),
          ras("C1", 3, 0),
          QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_NF) VALUES ('C1', 'P1', 1)"),
          QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_NF) VALUES ('A1', 'P1', 1)"),
          QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, ID_NF) VALUES ('V1', 1, 1)"),
          QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_NF, VALOR) VALUES (1, 1, 12.34)")})
        executa(sql);
    ASSERT_NO_THROW(CalcVrNF(banco(), 1));

    const QList<LinhaCobranca> linhas = linhasDaNF(banco(), 1);
    // A1, B1, A2, both RPs, V1 and the entry. C1 is on no invoice, so it is not listed.
    EXPECT_EQ(linhas.size(), 7);
    qint64 soma = 0;
    // Each row's charge in cents, using the fees read from the database. A1's RP adds nothing
    // beyond client 2's period fee.
    for (qint64 v : cobrancas(linhas, taxasDoBanco(banco())))
        soma += v;
    // 500 (period of 2) + 10 + 30 (payment of 3) + 100 (RVS of 1) + 12.34
    EXPECT_EQ(soma, 65234);
    Consulta c(banco(), QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 1"));
    EXPECT_EQ(qRound64(c.escalar().toDouble() * 100), soma);
}

} // namespace
