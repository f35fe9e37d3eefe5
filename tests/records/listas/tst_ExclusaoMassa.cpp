#include "acquisition/uDM2.h"
#include "app/dados/LadoLote.h"
#include "db/dataset/DataSet.h"
#include "records/listas/ExclusaoMassa.h"
#include "tests/records/listas/Arvore.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

class Exclusao : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &ras : {QStringLiteral("A"), QStringLiteral("B")})
            for (const QString &sql : arvoreRAS(ras))
                executa(sql);
    }
    bool excluiRP(const QString &ras, const QString &rp)
    {
        return excluiPagamentoEmMassa(
            banco(), ladoRAS(), ras, rp, [](QSqlDatabase db, const QString &id) {
                gravaValorPagoRAS(db, id);
            });
    }
    QString pago(const QString &ras) const
    {
        Consulta c(banco(),
                   "SELECT CAST(VR_PAGO AS VARCHAR(20)) FROM RAS WHERE ID_RAS = '" + ras + "'");
        return c.escalar().toString();
    }
};

// The paid value follows the payments left: deleting the live RP leaves 0, and the other
// record keeps its stored value.
TEST_F(Exclusao, exclusaoDeRPRecalculaOValorPago)
{
    EXPECT_TRUE(excluiRP("A", "P1"));
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS", "ID_RAS = 'A' AND ID_RP = 'P1'"), 0);
    EXPECT_EQ(pago("A"), "0.00");
    EXPECT_EQ(pago("B"), "100.10");
    // The cancelled RP never counted; deleting it leaves the value as it is.
    EXPECT_TRUE(excluiRP("A", "P2"));
    EXPECT_EQ(pago("A"), "0.00");
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = 'RP' AND ID_PROC = 'A - P1' AND "
                          "ACAO = 'Exclusão de RP em Massa'"),
              1);
}

// A row deleted elsewhere after the list was built: nothing deleted, no audit row.
TEST_F(Exclusao, registroJaExcluidoNaoGeraAuditoria)
{
    executa("DELETE FROM RAS WHERE ID_RAS = 'A'");
    EXPECT_FALSE(excluiRegistroEmMassa(banco(), ladoRAS(), "A"));
    EXPECT_FALSE(excluiRP("A", "P1"));
    EXPECT_FALSE(excluiRP("B", "P9"));
    EXPECT_EQ(contaLinhas("LOG"), 0);

    EXPECT_TRUE(excluiRegistroEmMassa(banco(), ladoRAS(), " B "));
    EXPECT_EQ(contaLinhas("RAS"), 0);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS"), 0); // the database removes the dependent rows
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = 'RAS' AND ID_PROC = 'B' AND "
                          "ACAO = 'Exclusão de RAS em Massa'"),
              1);
}

} // namespace
