#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/ExclusaoMassa.h"
#include "tests/records/listas/Arvore.h"
#include "tests/records/listas/Lados.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

class Exclusao : public TesteBanco, public testing::WithParamInterface<FuncaoLado>
{
protected:
    const LadoLote &lado() const { return GetParam()(); }
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &id : {QStringLiteral("A"), QStringLiteral("B")})
            for (const QString &sql : arvore(lado(), id))
                executa(sql);
    }
    bool excluiPagamento(const QString &id, const QString &pagamento)
    {
        const LadoLote &l = lado();
        return excluiPagamentoEmMassa(
            banco(), l, id, pagamento, [&l](QSqlDatabase db, const QString &registro) {
                gravaValorPagamentos(db, l, registro);
            });
    }
    QString pago(const QString &id) const
    {
        Consulta c(banco(),
                   "SELECT CAST(" + lado().valorPagamentos + " AS VARCHAR(20)) FROM " +
                       lado().registro + " WHERE " + lado().chave + " = '" + id + "'");
        return c.escalar().toString();
    }
};

// The paid (invoiced) value follows the payments left: deleting the live one leaves 0, and the
// other record keeps its stored value.
TEST_P(Exclusao, exclusaoDePagamentoRecalculaOValorPago)
{
    const LadoLote &l = lado();
    const QString &p = l.siglaPagamento;
    EXPECT_TRUE(excluiPagamento("A", "P1"));
    EXPECT_EQ(contaLinhas(l.dadosPagamento, l.chave + " = 'A' AND " + l.chavePagamento + " = 'P1'"),
              0);
    EXPECT_EQ(pago("A"), "0.00");
    EXPECT_EQ(pago("B"), "100.10");
    // The cancelled payment never counted; deleting it leaves the value as it is.
    EXPECT_TRUE(excluiPagamento("A", "P2"));
    EXPECT_EQ(pago("A"), "0.00");
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = '" + p +
                              "' AND ID_PROC = 'A - P1' AND ACAO = 'Exclusão de " + p +
                              " em Massa'"),
              1);
}

// Several records touched in one run: each keeps the value of its own payments left.
TEST_P(Exclusao, cadaRegistroTocadoFicaComSeuValor)
{
    const LadoLote &l = lado();
    executa("INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento +
            ") VALUES ('B', 'P3')");
    executa("INSERT INTO " + l.dadosPagamento + " (" + l.chave + ", " + l.chavePagamento +
            ", ID_OPERACAO, " + l.chaveLinhaPagamento + ", " + l.valorLinhaPagamento +
            ") VALUES ('B', 'P3', 1, 1, 7.25)");
    EXPECT_TRUE(excluiPagamento("B", "P1"));
    EXPECT_TRUE(excluiPagamento("A", "P2"));
    EXPECT_EQ(pago("B"), "7.25");
    EXPECT_EQ(pago("A"), "100.10"); // 60.05 + 40.05 of the live P1
}

// A row deleted elsewhere after the list was built: nothing deleted, no audit row.
TEST_P(Exclusao, registroJaExcluidoNaoGeraAuditoria)
{
    const LadoLote &l = lado();
    const QString &s = l.sigla;
    executa("DELETE FROM " + l.registro + " WHERE " + l.chave + " = 'A'");
    EXPECT_FALSE(excluiRegistroEmMassa(banco(), l, "A"));
    EXPECT_FALSE(excluiPagamento("A", "P1"));
    EXPECT_FALSE(excluiPagamento("B", "P9"));
    EXPECT_EQ(contaLinhas("LOG"), 0);

    EXPECT_TRUE(excluiRegistroEmMassa(banco(), l, " B "));
    EXPECT_EQ(contaLinhas(l.registro), 0);
    EXPECT_EQ(contaLinhas(l.dadosPagamento), 0); // the database removes the dependent rows
    EXPECT_EQ(contaLinhas("LOG",
                          "TIPO_PROC = '" + s + "' AND ID_PROC = 'B' AND ACAO = 'Exclusão de " + s +
                              " em Massa'"),
              1);
}

INSTANTIATE_TEST_SUITE_P(Lados, Exclusao, kLados, nomeLado);

} // namespace
