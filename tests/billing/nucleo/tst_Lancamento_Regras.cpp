/*
 * Tests saving entries against a database fixture. Moving an entry to another invoice recomputes
 * both invoices' values and writes one audit row. A failure while recomputing undoes the entry,
 * the invoices and the audit row together, and leaves the in-memory entry's saved invoice as it
 * was. Invoice lookup by number only matches invoices of the given client. Before each test the
 * fixture seeds two invoices of client 1 and one entry of 100 on invoice 10.
 */
#include "base/dados/uDM.h"
#include "billing/nucleo/Lancamento_Regras.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

namespace {

// Entry 1 of party 1 (100,00) on invoice 10; invoice 11 of the same party.
class GravaLancamento : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Invoice 10 already holds the entry's 100 and invoice 11 holds 0, so the recompute test
        // can watch the value move from one to the other.
        for (const char *sql : {
                 "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (10, 'A', 1, 100)",
                 "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (11, 'B', 1, 0)",
                 "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, VALOR, ID_NF) "
                 "VALUES (1, 1, 3, 100, 10)",
             })
            executa(QString::fromUtf8(sql));
    }
    QVariant valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        return c.escalar();
    }
};

TEST_F(GravaLancamento, mudancaDeNotaRecalculaAsDuas)
{
    QList<Lancamento> l = lancamentosDaParte(banco(), 1);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].nf, 10);
    l[0].nf = 11;
    gravaLancamentos(
        banco(),
        {{&l[0],
          chaveLogLancamento(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("100,00"))}});
    // nfGravada follows nf only once the save succeeds; the rollback test checks that it stays at
    // 10.
    EXPECT_EQ(l[0].nfGravada, 11);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 10")).toDouble(), 0.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 11")).toDouble(), 100.0);
    // The key passed to the save becomes the log's process id: here "1", "3" and "100,00" give
    // "1-3-100,00".
    EXPECT_EQ(valor(QStringLiteral("SELECT ACAO FROM LOG WHERE ID_PROC = '1-3-100,00'")).toString(),
              QStringLiteral("Inclusão de Lançamento"));
}

// The invoice cannot be recomputed: the entry, its audit row and the other invoice stay as
// they were.
TEST_F(GravaLancamento, falhaNoRecalculoDesfazTudo)
{
    // A trigger that raises on any update of invoice 11 makes recomputing that invoice fail, so
    // the save must throw and every earlier write of it must be gone.
    executa(QStringLiteral("CREATE EXCEPTION NF_PRESA 'nf presa'"));
    executa(QStringLiteral("CREATE TRIGGER NF_PRESA FOR NF BEFORE UPDATE AS "
                           "BEGIN IF (NEW.ID_NF = 11) THEN EXCEPTION NF_PRESA; END"));
    QList<Lancamento> l = lancamentosDaParte(banco(), 1);
    l[0].nf = 11;
    EXPECT_ANY_THROW(gravaLancamentos(banco(), {{&l[0], QStringLiteral("1-3-100,00")}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_NF FROM LANCAMENTO WHERE ID_LCTO = 1")).toInt(), 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 10")).toDouble(), 100.0);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_EQ(l[0].nfGravada, 10);
}

TEST_F(GravaLancamento, notaProcuradaSoEntreAsDoCliente)
{
    EXPECT_EQ(nfDoCliente(banco(), QStringLiteral(" B "), 1), std::optional<qint64>(11));
    // Client 2 has no invoice B, so the lookup finds nothing even though client 1 has one.
    EXPECT_EQ(nfDoCliente(banco(), QStringLiteral("B"), 2), std::nullopt);
    EXPECT_EQ(numeroDaNF(banco(), 10), QStringLiteral("A"));
    // Id 0 matches no invoice and yields an empty number.
    EXPECT_TRUE(numeroDaNF(banco(), 0).isEmpty());
}

} // namespace
