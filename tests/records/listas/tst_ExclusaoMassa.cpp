#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/ExclusaoMassa.h"
#include "tests/records/listas/Arvore.h"
#include "tests/records/listas/Lados.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
    // Every row of the record in the working tables, one line per row.
    std::string retrato(const QString &id) const
    {
        QStringList tabelas;
        for (const auto &par : lado().tabelasArquivo)
            tabelas << par.first;
        return ::retrato(banco(), lado(), tabelas, id).join('\n').toStdString();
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

// A deletion whose audit row or recomputed paid value cannot be written is undone whole: the
// record (or payment) keeps every row, no audit row stays, and the run goes on with the next.
TEST_P(Exclusao, falhaNaAuditoriaOuNoValorDesfazAExclusao)
{
    const LadoLote &l = lado();
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    struct Caso
    {
        const char *nome;
        bool falhaNoLog;
        std::function<bool()> exclui;
    };
    const auto recalculoFalha = [](QSqlDatabase, const QString &) {
        throw ErroBanco(QStringLiteral("falha provocada"));
    };
    const Caso casos[] = {
        {"registro, auditoria",
         true,
         [&] {
             return excluiRegistroEmMassa(banco(), l, "A");
         }},
        {"pagamento, auditoria",
         true,
         [&] {
             return excluiPagamento("A", "P1");
         }},
        {"pagamento, valor pago",
         false,
         [&] {
             return excluiPagamentoEmMassa(banco(), l, "A", "P1", recalculoFalha);
         }},
    };
    const std::string antes = retrato("A");
    ASSERT_FALSE(antes.empty());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.falhaNoLog)
            executa("CREATE TRIGGER LOG_FALHA FOR LOG BEFORE INSERT AS BEGIN "
                    "EXCEPTION FALHA_TESTE; END");
        EXPECT_THROW(c.exclui(), ErroBanco);
        if (c.falhaNoLog)
            executa("DROP TRIGGER LOG_FALHA");
        EXPECT_EQ(retrato("A"), antes);
        EXPECT_EQ(contaLinhas("LOG"), 0);
    }
    EXPECT_TRUE(excluiRegistroEmMassa(banco(), l, "B"));
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados, Exclusao, kLados, nomeLado);

} // namespace
