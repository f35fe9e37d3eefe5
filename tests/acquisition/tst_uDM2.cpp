/*
 * Tests the RAS data-module functions on a test database. They cover the next operation number per
 * reference, automatic references kept in CONFIG, random RP keys, and the total and paid amounts.
 * rasComPagamentos builds one RAS whose rows cover each case the totals must include or skip, plus
 * a second RAS that must never be counted. Money columns are read back as exact cents through
 * centavos, so rounding shows as a mismatch. CalcTotal and CalcVrPago are run against the RAS row
 * while a TDM2 dataset holds an edit on it. They are expected to write only the two amount
 * columns, and to report failures in a dialog rather than throw.
 */
#include "acquisition/uDM2.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/MensagensRoteiro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class DM2 : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A new TDM2 for each test, so that no dataset state carries over.
        m_dm2 = std::make_unique<TDM2>();
    }
    void TearDown() override
    {
        m_dm2.reset();
        TesteBanco::TearDown();
    }
    TDM2 &dm2() { return *m_dm2; }

    // A money column in cents, exactly.
    qint64 centavos(const QString &sql) const { return decimalDoValor(le(sql), 2).value_or(-1); }

    // Runs a query and returns the first column of its first row, or an invalid QVariant when no
    // row comes back. A failed exec fails the test but still returns.
    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // RAS1: operations 100.10 and 200.25 and an amendment of 50.00; four RPs, one per state of
    // CANCELADO, each with payment rows; VR_PAGO_EXT is large so that counting it shows.
    void rasComPagamentos()
    {
        // VR_TOTAL and VR_PAGO start at 1 so that a total left unwritten reads as 100 cents, not
        // as 0.
        executa("INSERT INTO RAS (ID_RAS, DOCUMENTO, VR_TOTAL, VR_PAGO) "
                "VALUES ('RAS1', 'DOC', 1, 1)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('RAS1', 1, 100.10)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('RAS1', 2, 200.25)");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR, ADITIVO) "
                "VALUES ('RAS1', 3, 50.00, -1)");
        // Operation 4 has no VALOR.
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS1', 4)");
        // The second cell is the CANCELADO value as SQL, so "NULL" is inserted as a real NULL.
        const char *rps[][2] = {{"VIVO", "NULL"}, {"ZERO", "0"}, {"PEDIDO", "-1"}, {"CANC", "1"}};
        for (const auto &rp : rps)
            executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, CANCELADO) "
                                   "VALUES ('RAS1', '%1', %2)")
                        .arg(QLatin1String(rp[0]), QLatin1String(rp[1])));
        // Each call adds payment 1 of an RP on the given operation. vr and ext are pasted in as
        // SQL, so "NULL" becomes a NULL column.
        const auto pagto = [this](const char *rp, int op, const char *vr, const char *ext) {
            executa(QStringLiteral("INSERT INTO RAS_RP_DADOS "
                                   "(ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO, VR_PAGO_EXT) "
                                   "VALUES ('RAS1', '%1', %2, 1, %3, %4)")
                        .arg(QLatin1String(rp))
                        .arg(op)
                        .arg(QLatin1String(vr), QLatin1String(ext)));
        };
        pagto("VIVO", 1, "30.00", "999");
        pagto("VIVO", 2, "0.01", "NULL");
        // VR_PAGO is NULL here and VR_PAGO_EXT is 5. The expected totals show that this row adds
        // nothing.
        pagto("VIVO", 3, "NULL", "5");
        pagto("ZERO", 1, "5.04", "NULL");
        pagto("PEDIDO", 1, "10", "NULL");
        pagto("CANC", 2, "20", "NULL");
        // Another RAS's payments never count.
        executa("INSERT INTO RAS (ID_RAS) VALUES ('RAS2')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('RAS2', 1, 7)");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('RAS2', 'OUTRO')");
        executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
                "VALUES ('RAS2', 'OUTRO', 1, 1, 7)");
    }

private:
    std::unique_ptr<TDM2> m_dm2;
};

// ---- operation numbers and references ---------------------------------------------------------

TEST_F(DM2, operacaoSegueAMaiorDaPropriaReferenciaNoCasoGravado)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('ras1')");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('RAS1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('ras1', 1)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS1', 1)");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('RAS1', 3)");
    // The count is per reference with its exact case, so 'ras1' and 'RAS1' do not share numbers.
    EXPECT_EQ(proximaOperacaoRAS(banco(), "ras1"), 2);
    // The result is the highest number plus one, not the count plus one. RAS1 has 1 and 3, so the
    // next is 4, not 3.
    EXPECT_EQ(proximaOperacaoRAS(banco(), "RAS1"), 4);
    // A reference with no operations starts at 1.
    EXPECT_EQ(proximaOperacaoRAS(banco(), "RAS9"), 1);
}

TEST_F(DM2, referenciaAutomaticaPulaAsJaUsadas)
{
    const QDate hoje(2026, 12, 13);
    // RAS_REFAUTO -1 turns automatic references on, and RAS_ULTREG 4 is the last number used.
    executa("UPDATE CONFIG SET RAS_REFAUTO = -1, RAS_ULTREG = 4");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('RAS000005/26')");
    executa("INSERT INTO RAS (ID_RAS) VALUES ('RAS000006/26')");
    // The candidate 5 and then 6 already exist as references, so 7 is returned. The reference is
    // "RAS", six zero-padded digits, "/" and the two-digit year.
    EXPECT_EQ(novaReferenciaRAS(banco(), hoje), "RAS000007/26");
    EXPECT_EQ(novaReferenciaRAS(banco(), hoje), "RAS000008/26");
    // The counter is stored after each reference, so it ends at 8 and not at 4.
    EXPECT_EQ(le("SELECT RAS_ULTREG FROM CONFIG").toInt(), 8);

    executa("UPDATE CONFIG SET RAS_REFAUTO = 0");
    // With automatic references off, an empty string is returned and no number is used up.
    EXPECT_EQ(novaReferenciaRAS(banco(), hoje), QString());
}

// ---- RP keys ----------------------------------------------------------------------------------

TEST(ChaveRP, anoMesENumeroSemZerosAEsquerda)
{
    const QDate d(2026, 3, 5);
    // The key is the two-digit year, then the two-digit month, then the number with no padding.
    // 2026-03 and 0 give "2603" + "0".
    EXPECT_EQ(chaveRP(d, 0), "26030");
    EXPECT_EQ(chaveRP(d, 42), "260342");
    EXPECT_EQ(chaveRP(d, 999998), "2603999998");
}

TEST_F(DM2, chaveRPDeOutroRASNaoSeRepete)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('A')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('A', '26035')");
    // The draw function returns 5, 5 and then 7.
    QList<quint32> numeros{5, 5, 7};
    const auto sorteio = [&] {
        return numeros.takeFirst();
    };
    // "26035" already belongs to RAS A, so both draws of 5 are rejected and 7 gives "26037". The
    // key is checked against every RAS, not only one.
    EXPECT_EQ(novaChaveRP(banco(), QDate(2026, 3, 1), sorteio), "26037");
    // All three draws were used, so no draw was made after a free key was found.
    EXPECT_TRUE(numeros.isEmpty());
}

TEST_F(DM2, sorteioSemChaveLivreTerminaEmErro)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('A')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('A', '26035')");
    int sorteios = 0;
    const auto sempreOMesmo = [&] {
        ++sorteios;
        return 5u;
    };
    // The last argument caps the draws. After 50 rejected draws novaChaveRP throws Erro instead of
    // looping forever.
    EXPECT_THROW(novaChaveRP(banco(), QDate(2026, 3, 1), sempreOMesmo, 50), Erro);
    EXPECT_EQ(sorteios, 50);
}

// ---- totals -----------------------------------------------------------------------------------

TEST_F(DM2, totaisContamSoPagamentosDeRPsNaoCancelados)
{
    rasComPagamentos();
    const TotaisRAS t = totaisRAS(banco(), "RAS1");
    // 100.10 + 200.25 + the 50.00 amendment = 350.35, or 35035 cents. Operation 4, with no VALOR,
    // adds nothing.
    EXPECT_EQ(t.total, 35035);
    // PEDIDO (-1) and CANC (1) are left out, so only CANCELADO NULL or 0 counts. VR_PAGO_EXT,
    // including the 999, is never added, and RAS2's 7 stays out.
    EXPECT_EQ(t.pago, 3505); // 30.00 + 0.01 + 5.04
}

TEST_F(DM2, calcTotalGravaSoOsDoisValores)
{
    rasComPagamentos();
    // An editor holds an unsaved header change on the same row.
    dm2().sqlDsRAS.setCommandText("SELECT * FROM RAS WHERE ID_RAS = 'RAS1'");
    dm2().cdsRAS.open();
    dm2().cdsRAS.edit();
    dm2().cdsRAS.setValor("DOCUMENTO", "EDITADO");

    // The reference is passed with spaces around it and still finds RAS1.
    EXPECT_TRUE(CalcTotal(" RAS1 "));
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'RAS1'"), 35035);
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'RAS1'"), 3505);
    // The unposted DOCUMENTO change was not written to the row.
    EXPECT_EQ(le("SELECT DOCUMENTO FROM RAS WHERE ID_RAS = 'RAS1'").toString(), "DOC");
    // RAS2's total is left as it was.
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'RAS2'"), 0);
    // The dataset still holds its pending edit after the recalculation.
    EXPECT_EQ(dm2().cdsRAS.valor("DOCUMENTO").toString(), "EDITADO");
}

TEST_F(DM2, semOperacoesNemPagamentosOsTotaisVoltamAZero)
{
    rasComPagamentos();
    executa("DELETE FROM RAS_OPERACAO WHERE ID_RAS = 'RAS1'");
    // Only the RP row of ZERO is deleted. Its payment row stays, but no longer counts.
    executa("DELETE FROM RAS_RP WHERE ID_RAS = 'RAS1' AND ID_RP = 'ZERO'");
    EXPECT_TRUE(CalcTotal("RAS1"));
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'RAS1'"), 0);
    // With no operations the total becomes 0. The paid amount is VIVO's 30.00 + 0.01 = 3001 cents.
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'RAS1'"), 3001);

    executa("DELETE FROM RAS_RP WHERE ID_RAS = 'RAS1'");
    // With no RP rows left, the payment rows still in RAS_RP_DADOS no longer count, so VR_PAGO
    // becomes 0.
    EXPECT_TRUE(CalcVrPago("RAS1"));
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'RAS1'"), 0);
}

TEST_F(DM2, calcVrPagoNaoMexeNoTotal)
{
    rasComPagamentos();
    EXPECT_TRUE(CalcVrPago("RAS1"));
    EXPECT_EQ(centavos("SELECT VR_PAGO FROM RAS WHERE ID_RAS = 'RAS1'"), 3505);
    // VR_TOTAL keeps the 1 inserted by the fixture, which is 100 cents.
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'RAS1'"), 100);
}

TEST_F(DM2, falhaDosCalculosEMostradaENaoPassaAoChamador)
{
    // A reference wider than the column is refused by the engine when it is bound.
    const QString larga(30, QLatin1Char('X'));
    // Each function returns false and reports the failure in a dialog instead of passing an
    // exception to the caller.
    EXPECT_FALSE(CalcTotal(larga));
    EXPECT_FALSE(CalcVrPago(larga));
    // One error dialog for each failed call.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("OCORREU UM ERRO AO CALCULAR O SALDO DO RAS\r"
                                                   "Por favor entre em contato com o suporte "
                                                   "técnico\rERRO: "));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith("OCORREU UM ERRO AO ATUALIZAR O VALOR PAGO DO "
                                                   "RAS\r"));
}

} // namespace
