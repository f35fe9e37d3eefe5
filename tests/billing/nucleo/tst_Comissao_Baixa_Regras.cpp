/*
 * Tests the rules behind recording what was received on each invoice. The tests load invoices by
 * client and/or period, reject incomplete filters, and read typed amounts in the Brazilian format.
 * They propose the full value for unpaid rows and write the changed rows in one call. The
 * PagamentosNF fixture seeds six invoices, and rows loaded from it are edited and flagged alterada
 * before being applied. Two connections to the same database stand for two users whose saves
 * conflict.
 */
#include "base/dados/uDM.h"
#include "billing/nucleo/Comissao_Baixa_Regras.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

// Invoices: 1 client 1, 2016-03-01, 100 unpaid; 2 client 1, 2024-05-10, 200 fully paid;
// 3 client 2, 2024-05-12, 50 with 20 paid; 4 client 1, 2015-12-31 (before 2016), unpaid;
// 5 client 2, 2024-06-01, 10 paid 0; 6 client 2, 2024-06-01, 0 unpaid (nothing to receive).
class PagamentosNF : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *sql :
             {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'UM')",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'DOIS')",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES (1, 'A', 1, "
              "'2016-03-01', 100)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR, VALOR_PAGO) VALUES (2, "
              "'B', 1, '2024-05-10', 200, 200)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR, VALOR_PAGO) VALUES (3, "
              "'C', 2, '2024-05-12', 50, 20)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES (4, 'D', 1, "
              "'2015-12-31', 100)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR, VALOR_PAGO) VALUES (5, "
              "'E', 2, '2024-06-01', 10, 0)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, DATA_NF, VALOR) VALUES (6, 'F', 2, "
              "'2024-06-01', 0)"})
            executa(QString::fromUtf8(sql));
    }
};

struct CasoCarga
{
    const char *nome;
    FiltroPagamentosNF filtro;
    QList<qint64> nfs;
};

TEST_F(PagamentosNF, condicoesDaCarga)
{
    // A fixed "today" keeps the results independent of the day the test runs.
    const QDate hoje(2024, 12, 31);
    for (const CasoCarga &c : {
             // The expected sets follow the seeded invoices. Fully paid invoice 2 and zero-valued
             // invoice 6 appear only when the last flag is true, and invoice 4 (2015) never
             // appears.
             CasoCarga{"soCliente", {QStringLiteral("1"), {}, {}, false}, {1}},
             CasoCarga{"soClienteComZerados", {QStringLiteral(" 1 "), {}, {}, true}, {1, 2}},
             CasoCarga{"soPeriodo", {{}, QDate(2024, 5, 1), QDate(2024, 6, 30), false}, {3, 5}},
             CasoCarga{"periodoComZerados",
                       {{}, QDate(2024, 5, 1), QDate(2024, 6, 30), true},
                       {2, 3, 5, 6}},
             CasoCarga{"clienteEPeriodo",
                       {QStringLiteral("2"), QDate(2024, 6, 1), QDate(2024, 6, 1), false},
                       {5}},
             // One date only: the client's invoices from 2016 on.
             CasoCarga{
                 "clienteComUmaData", {QStringLiteral("1"), QDate(2024, 5, 1), {}, true}, {1, 2}},
         }) {
        SCOPED_TRACE(c.nome);
        // Each case must pass validation first, so a wrong list points at the load and not at the
        // filter.
        ASSERT_TRUE(validaFiltroPagamentos(c.filtro).isEmpty());
        QList<qint64> nfs;
        for (const LinhaPagamentoNF &l : carregaPagamentosNF(banco(), c.filtro, hoje))
            nfs << l.idNF;
        EXPECT_EQ(nfs, c.nfs);
    }
}

TEST(FiltroPagamentos, criteriosRecusados)
{
    const QString semCriterio = QStringLiteral("Por favor selecione um dos critérios de pesquisa!");
    // Neither a client nor a complete period gives the same refusal as a start date alone.
    EXPECT_EQ(validaFiltroPagamentos({}), semCriterio);
    EXPECT_EQ(validaFiltroPagamentos({{}, QDate(2024, 1, 1), {}, false}), semCriterio);
    // A client that is not a whole number is reported as not found rather than as missing.
    EXPECT_EQ(validaFiltroPagamentos({QStringLiteral("1A"), {}, {}, false}),
              QStringLiteral("<Cliente não encontrado>"));
}

TEST(ValorPagoDigitado, lidoComoNoBrasil)
{
    // A dot separates thousands and a comma separates decimals. Blank input yields a present but
    // null value, and malformed input yields no value at all.
    EXPECT_EQ(valorPagoDigitado(QStringLiteral("1.234,56"))->toDouble(), 1234.56);
    EXPECT_EQ(valorPagoDigitado(QStringLiteral("20"))->toDouble(), 20.0);
    EXPECT_TRUE(valorPagoDigitado(QStringLiteral(" "))->isNull());
    EXPECT_FALSE(valorPagoDigitado(QStringLiteral("1,2,3")));
    EXPECT_FALSE(valorPagoDigitado(QStringLiteral("abc")));
}

TEST(ValorPagoProposto, somenteSemValor)
{
    // Invoice 1 worth 100 with no amount paid and not yet flagged as changed.
    LinhaPagamentoNF nula{1, {}, {}, {}, {}, QVariant(100.0), QVariant(), false};
    // A null or zero paid amount is replaced by the invoice's value; a partial one is kept and
    // false is returned.
    EXPECT_TRUE(propoeValor(nula));
    EXPECT_EQ(nula.valorPago.toDouble(), 100.0);
    LinhaPagamentoNF zero = nula;
    zero.valorPago = 0.0;
    EXPECT_TRUE(propoeValor(zero));
    LinhaPagamentoNF parcial = nula;
    parcial.valorPago = 20.0;
    parcial.alterada = false;
    EXPECT_FALSE(propoeValor(parcial));
    EXPECT_EQ(parcial.valorPago.toDouble(), 20.0);
    // With 20 of 100 paid the balance is open; at 100 it is zeroed.
    EXPECT_FALSE(saldoZerado(parcial));
    parcial.valorPago = 100.0;
    EXPECT_TRUE(saldoZerado(parcial));
}

TEST_F(PagamentosNF, aplicarGravaTudoOuNada)
{
    // The filter covers 2016 to 2024 with zeroed invoices included, so the rows are invoices 1, 2,
    // 3, 5 and 6; invoice 4 is dated 2015.
    QList<LinhaPagamentoNF> linhas =
        carregaPagamentosNF(banco(), {{}, QDate(2016, 1, 1), QDate(2024, 12, 31), true}, {});
    ASSERT_EQ(linhas.size(), 5);
    linhas[0].valorPago = *valorPagoDigitado(QStringLiteral("1.000,50"));
    linhas[0].alterada = true;
    // A null amount clears VALOR_PAGO on invoice 3, as the check below shows.
    linhas[2].valorPago = QVariant();
    linhas[2].alterada = true;
    // Only the two rows flagged alterada are written; invoice 2 keeps its stored 200.
    EXPECT_EQ(aplicaPagamentosNF(banco(), linhas).gravados, 2);
    auto pago = [this](int nf) {
        Consulta c(banco(), QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = :nf"));
        c.bind(QStringLiteral("nf"), nf);
        return c.escalar();
    };
    EXPECT_EQ(pago(1).toDouble(), 1000.5);
    EXPECT_TRUE(pago(3).isNull());
    EXPECT_EQ(pago(2).toDouble(), 200.0); // not changed, not written

    // A failing row leaves the others as they were.
    executa(QStringLiteral("CREATE EXCEPTION FALHA_TESTE 'falha injetada'"));
    // The trigger fails the update of invoice 5, which is linhas[3]. The change to invoice 1 in
    // the same call is undone, so it stays at 1000.5.
    executa(QStringLiteral("CREATE TRIGGER FALHA_NF FOR NF BEFORE UPDATE AS BEGIN IF (NEW.ID_NF "
                           "= 5) THEN EXCEPTION FALHA_TESTE; END"));
    linhas[0].valorPago = 1.0;
    linhas[0].alterada = true;
    linhas[3].valorPago = 1.0;
    linhas[3].alterada = true;
    EXPECT_ANY_THROW(aplicaPagamentosNF(banco(), linhas));
    EXPECT_EQ(pago(1).toDouble(), 1000.5);
}

// Two users record the amount received on invoice 3 (50, 20 paid) from lists loaded before
// either saved: the second finds it changed, keeps the first's amount and is told. Both
// orders.
TEST_F(PagamentosNF, valorPagoNaoDesfazOutroUsuario)
{
    // A second named connection acts as another workstation; it is closed and removed at the end
    // of the test.
    QSqlDatabase outro = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("outroUsuario"));
    ASSERT_TRUE(outro.open());
    const FiltroPagamentosNF f{QStringLiteral("2"), {}, {}, false};
    const QDate hoje(2024, 12, 31);
    for (const bool euPrimeiro : {true, false}) {
        SCOPED_TRACE(euPrimeiro ? "eu primeiro" : "outro primeiro");
        // Both orders start from the same stored 20 on invoice 3; invoice 5 is reset to 0 at the
        // end of each pass.
        executa(QStringLiteral("UPDATE NF SET VALOR_PAGO = 20 WHERE ID_NF = 3"));
        QList<LinhaPagamentoNF> meu = carregaPagamentosNF(banco(), f, hoje);
        QList<LinhaPagamentoNF> dele = carregaPagamentosNF(outro, f, hoje);
        // Client 2 without zeroed invoices loads invoices 3 and 5; zero-valued invoice 6 is left
        // out.
        ASSERT_EQ(meu.size(), 2);
        ASSERT_EQ(meu[0].idNF, 3);
        meu[0].valorPago = *valorPagoDigitado(QStringLiteral("600,00"));
        meu[0].alterada = true;
        dele[0].valorPago = *valorPagoDigitado(QStringLiteral("400,00"));
        dele[0].alterada = true;
        // The second user also records invoice 5, which nobody else touched.
        dele[1].valorPago = *valorPagoDigitado(QStringLiteral("10,00"));
        dele[1].alterada = true;

        const ResultadoPagamentosNF primeiro =
            euPrimeiro ? aplicaPagamentosNF(banco(), meu) : aplicaPagamentosNF(outro, dele);
        const ResultadoPagamentosNF segundo =
            euPrimeiro ? aplicaPagamentosNF(outro, dele) : aplicaPagamentosNF(banco(), meu);
        EXPECT_TRUE(primeiro.alteradas.isEmpty());
        // The conflict is named by the invoice number, 'C' for invoice 3.
        EXPECT_EQ(segundo.alteradas, QStringList({"NF C - alterado por outro usuário"}));
        Consulta c(banco(), QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 3"));
        EXPECT_EQ(c.escalar().toDouble(), euPrimeiro ? 600.0 : 400.0);
        Consulta c5(banco(), QStringLiteral("SELECT VALOR_PAGO FROM NF WHERE ID_NF = 5"));
        // Invoice 5 is saved in both orders, so a conflict on one row does not hold back the other
        // rows of the same apply.
        EXPECT_EQ(c5.escalar().toDouble(), 10.0);
        executa(QStringLiteral("UPDATE NF SET VALOR_PAGO = 0 WHERE ID_NF = 5"));
    }
    outro.close();
    // The handle is dropped before removeDatabase, since Qt warns when a connection being removed
    // is still referenced.
    outro = {};
    QSqlDatabase::removeDatabase(QStringLiteral("outroUsuario"));
}

} // namespace
