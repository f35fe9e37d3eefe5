/*
 * Tests the TDM3 data module against the test schema. It checks that construction registers the
 * module as the instance, that its 19 table chains open and close, that operations for a quoted
 * reference are listed in order, and how totals are written when no RVS editor is open. The
 * fixture builds a fresh TDM3 for each test and destroys it before the base teardown, so datasets
 * opened in one test do not carry over to the next.
 */
#include "base/funcoes/uFunctionsX.h"
#include "platform/Decimal.h"
#include "records/nucleo/DadosRegistro.h"
#include "sales/uDM3.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class DM3 : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        m_dm3 = std::make_unique<TDM3>();
    }
    void TearDown() override
    {
        m_dm3.reset();
        TesteBanco::TearDown();
    }
    TDM3 &dm3() { return *m_dm3; }

    // Reads the first column of the first row as a whole number of cents (two decimals). For
    // example, 1000.50 gives 100050. It returns -1 when there is no row or the value is not a
    // decimal.
    qint64 centavos(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? decimalDoValor(q.value(0), 2).value_or(-1) : -1;
    }

private:
    std::unique_ptr<TDM3> m_dm3;
};

TEST_F(DM3, cadeiasAbremSobreOEsquema)
{
    // Constructing the module makes it the instance that `instancia()` returns.
    EXPECT_EQ(TDM3::instancia(), &dm3());
    QSet<QString> tabelas;
    const QList<TDM3::Cadeia> cadeias = dm3().cadeias();
    EXPECT_EQ(cadeias.size(), 19);
    for (const TDM3::Cadeia &c : cadeias) {
        const QString tabela = QLatin1String(c.tabela);
        SCOPED_TRACE(tabela.toStdString());
        // No two chains may read the same table.
        EXPECT_FALSE(tabelas.contains(tabela));
        tabelas << tabela;
        EXPECT_EQ(c.sql->commandText(), QStringLiteral("SELECT * FROM ") + tabela);
        AbreTabela(*c.cds, *c.sql);
        EXPECT_TRUE(c.cds->ativo());
        // Every column is reached by name from the table itself.
        EXPECT_GT(c.cds->fieldCount(), 1);
        FechaTabela(*c.cds, *c.sql);
        EXPECT_FALSE(c.cds->ativo());
    }
}

TEST_F(DM3, operacoesDeUmaReferenciaComAspasEmOrdem)
{
    // These two references differ only in case, and the doubled quote is how SQL writes the
    // apostrophe. Only the exact reference, with its three operations, may be opened, so operation
    // 9 stays out.
    executa("INSERT INTO RVS (ID_RVS) VALUES ('d''ávila')");
    executa("INSERT INTO RVS (ID_RVS) VALUES ('D''ÁVILA')");
    // The operations are inserted out of order so that the ascending order checked below comes
    // from the query.
    for (int op : {3, 1, 2})
        executa(
            QStringLiteral("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('d''ávila', %1)")
                .arg(op));
    executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('D''ÁVILA', 9)");
    dm3().abreOperacoesRVS(QStringLiteral("d'ávila"));
    ClientDataSet &ops = dm3().cdsRVS_Operacao;
    ASSERT_EQ(ops.recordCount(), 3);
    QList<int> numeros;
    for (ops.first(); !ops.eof(); ops.next())
        numeros << ops.valor(QStringLiteral("ID_OPERACAO")).toInt();
    EXPECT_EQ(numeros, (QList<int>{1, 2, 3}));
    // One more than the highest operation, 3.
    EXPECT_EQ(proximaOperacao(banco(), ladoRVS(), QStringLiteral("d'ávila")), 4);
}

// The imports and the other sale-side editors total an RVS with no RVS editor open; an unsaved
// header change held in the shared RVS dataset is neither written nor lost.
TEST_F(DM3, calcTotalComOEditorFechado)
{
    executa(
        "INSERT INTO RVS (ID_RVS, DOCUMENTO, VR_TOTAL, VR_FATURA) VALUES ('RVS1', 'DOC', 9, 9)");
    executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR) VALUES ('RVS1', 1, 1000)");
    executa("INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, VALOR, ADITIVO) "
            "VALUES ('RVS1', 2, 0.50, -1)");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, CANCELADO) VALUES ('RVS1', 'F1', NULL)");
    executa("INSERT INTO RVS_RF (ID_RVS, ID_RF, CANCELADO) VALUES ('RVS1', 'F2', -1)");
    executa("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA, "
            "VR_EXTERIOR) VALUES ('RVS1', 'F1', 1, 1, 250.25, 100)");
    executa("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA) "
            "VALUES ('RVS1', 'F2', 1, 1, 300)");
    dm3().sqlDsRVS.setCommandText("SELECT * FROM RVS WHERE ID_RVS = 'RVS1'");
    dm3().cdsRVS.open();
    dm3().cdsRVS.edit();
    dm3().cdsRVS.setValor("DOCUMENTO", "EDITADO");

    // Only F1's 250.25 counts, because F2 is cancelled with -1. VR_TOTAL becomes 1000 + 0.50 =
    // 1000.50, so the additive operation is included. VR_FATURA is rewritten from 9 to 250.25.
    EXPECT_EQ(CalcTotal(ladoRVS(), QStringLiteral("RVS1")).pago, 25025);
    EXPECT_EQ(centavos("SELECT VR_TOTAL FROM RVS WHERE ID_RVS = 'RVS1'"), 100050);
    EXPECT_EQ(centavos("SELECT VR_FATURA FROM RVS WHERE ID_RVS = 'RVS1'"), 25025);
    // The edit stays pending in the dataset, while the stored row still holds "DOC".
    EXPECT_EQ(dm3().cdsRVS.valor("DOCUMENTO").toString(), "EDITADO");
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec("SELECT DOCUMENTO FROM RVS WHERE ID_RVS = 'RVS1'") && q.next());
    EXPECT_EQ(q.value(0).toString(), "DOC");

    // A cancel value of 1 also excludes F1, so the paid value drops to 0. Only the NULL cancel
    // value counted.
    executa("UPDATE RVS_RF SET CANCELADO = 1 WHERE ID_RF = 'F1'");
    EXPECT_EQ(CalcVrPago(ladoRVS(), QStringLiteral("RVS1")), 0);
    EXPECT_EQ(centavos("SELECT VR_FATURA FROM RVS WHERE ID_RVS = 'RVS1'"), 0);
    // Totalling shows no message box.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

} // namespace
