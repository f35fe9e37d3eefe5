#include "acquisition/uDM2.h"
#include "app/dados/LadoLote.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/listas/Duplicacao.h"
#include "tests/records/listas/Arvore.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QDate kHoje(2025, 7, 9);

class Duplicar : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &sql : arvoreRAS("A"))
            executa(sql);
        // A second live RP with one row, and one waiting for cancellation.
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, DATA_PAGTO) VALUES ('A', 'P3', '2024-03-01')");
        executa("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
                "VALUES ('A', 'P3', 1, 1, 5.00)");
        executa("INSERT INTO RAS_RP (ID_RAS, ID_RP, CANCELADO) VALUES ('A', 'P4', -1)");
    }
    ResultadoDuplicacao duplica(bool comRP, std::function<quint32()> sorteio = {}, int limite = 50)
    {
        PedidoDuplicacao p;
        p.origem = "A";
        p.destino = "NOVO";
        p.comPagamentos = comRP;
        p.hoje = kHoje;
        p.sorteio = std::move(sorteio);
        p.limiteSorteios = limite;
        p.recalculaPagamentos = [](QSqlDatabase db, const QString &id) {
            gravaValorPagoRAS(db, id);
        };
        return duplicaRegistro(banco(), ladoRAS(), p);
    }
    QVariant valor(const QString &sql) const
    {
        Consulta c(banco(), sql);
        return c.escalar();
    }
};

// The copy carries the header's own data, every operation (an amendment one becomes ordinary)
// and the live classifications; nothing of the registration.
TEST_F(Duplicar, semRPCopiaCabecalhoOperacoesEEnquadramentosVivos)
{
    ASSERT_EQ(duplica(false), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas("RAS",
                          "ID_RAS = 'NOVO' AND ID_ADQUIRENTE = 1 AND ID_VENDEDOR = 2 AND "
                          "ID_MOEDA = 'USD' AND VR_TOTAL = 1234.56 AND VR_PAGO IS NULL AND "
                          "REFERENCIA IS NULL AND DOCUMENTO IS NULL AND NR_RAS IS NULL AND "
                          "RETIFICACAO IS NULL AND ID_LOTE IS NULL AND STATUS IS NULL"),
              1);
    EXPECT_EQ(valor("SELECT OBSERVACOES FROM RAS WHERE ID_RAS = 'NOVO'").toString(),
              "observação longa\nsegunda linha");
    EXPECT_EQ(contaLinhas("RAS_OPERACAO",
                          "ID_RAS = 'NOVO' AND ADITIVO IS NULL AND "
                          "NR_ADITIVO IS NULL"),
              2);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ID_RAS = 'NOVO'"), 2);
    EXPECT_EQ(contaLinhas("RAS_ENQUADRAMENTO", "ID_RAS = 'NOVO' AND ID_ENQUADRAMENTO = '002'"), 0);
    for (const char *t : {"RAS_RP",
                          "RAS_RP_DADOS",
                          "RAS_OPERACAO_DI",
                          "RAS_OPERACAO_RE",
                          "RAS_DI",
                          "RAS_RE",
                          "RAS_RETIFICACAO",
                          "RAS_RP_REGISTRO"})
        EXPECT_EQ(contaLinhas(t, "ID_RAS = 'NOVO'"), 0) << t;
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

// Live RPs come along under new keys of today's date with their rows; the copy's paid value is
// computed from the rows copied.
TEST_F(Duplicar, comRPCopiaOsVivosComChavesNovasEValorPago)
{
    quint32 n = 40;
    ASSERT_EQ(duplica(true, [&] { return n++; }), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RAS = 'NOVO'"), 2);
    Consulta c(banco(),
               "SELECT ID_RP, DATA_PAGTO, DOCUMENTO, NR_RP FROM RAS_RP "
               "WHERE ID_RAS = 'NOVO' ORDER BY DATA_PAGTO");
    c.executa();
    QStringList chaves;
    const QRegularExpression forma("^250709\\d{1,4}$");
    while (c.proximo()) {
        chaves << c.valor(0).toString();
        EXPECT_TRUE(forma.match(chaves.last()).hasMatch()) << chaves.last().toStdString();
        EXPECT_TRUE(c.valor(2).isNull());
        EXPECT_TRUE(c.valor(3).isNull());
    }
    EXPECT_EQ(chaves, QStringList({"25070940", "25070941"})); // P1 (2024-02-01), then P3
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS", "ID_RAS = 'NOVO' AND ID_RP = '25070940'"), 2);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS",
                          "ID_RAS = 'NOVO' AND ID_RP = '25070940' AND "
                          "NUMOPEMPRESA IS NULL AND VR_PAGO_EXT IS NOT NULL"),
              1);
    EXPECT_EQ(contaLinhas("RAS_RP_DADOS", "ID_RAS = 'NOVO' AND ID_RP = '25070941'"), 1);
    EXPECT_EQ(valor("SELECT CAST(VR_PAGO AS VARCHAR(20)) FROM RAS WHERE ID_RAS = 'NOVO'"),
              "105.10"); // 60.05 + 40.05 + 5.00; the cancelled RPs do not count
    EXPECT_EQ(valor("SELECT CAST(VR_TOTAL AS VARCHAR(20)) FROM RAS WHERE ID_RAS = 'NOVO'"),
              "1234.56");
}

// A drawn key that any RP already has is drawn again; when the bound is reached the copy is
// undone whole and the error says why.
TEST_F(Duplicar, chavesEsgotadasNaoDeixamNada)
{
    executa("INSERT INTO RAS (ID_RAS) VALUES ('Z')");
    executa("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('Z', '2507097')");
    quint32 chamadas = 0;
    try {
        duplica(
            true,
            [&] {
                ++chamadas;
                return 7u;
            },
            25);
        ADD_FAILURE() << "no error";
    } catch (const Erro &e) {
        EXPECT_TRUE(e.texto().contains("25")) << e.texto().toStdString();
    }
    EXPECT_EQ(chamadas, 25u);
    for (const char *t : {"RAS", "RAS_OPERACAO", "RAS_ENQUADRAMENTO", "RAS_RP", "RAS_RP_DADOS"})
        EXPECT_EQ(contaLinhas(t, "ID_RAS = 'NOVO'"), 0) << t;

    // One taken key is simply drawn again.
    quint32 k = 6;
    ASSERT_EQ(duplica(true, [&] { return k++; }), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RAS = 'NOVO' AND ID_RP = '2507097'"), 0);
    EXPECT_EQ(contaLinhas("RAS_RP", "ID_RAS = 'NOVO' AND ID_RP IN ('2507096', '2507098')"), 2);
}

TEST_F(Duplicar, destinoExistenteOuOrigemAusenteNaoEscrevem)
{
    executa("INSERT INTO RAS (ID_RAS, VR_TOTAL) VALUES ('NOVO', 1)");
    EXPECT_EQ(duplica(true), ResultadoDuplicacao::DestinoExistente);
    EXPECT_EQ(contaLinhas("RAS_OPERACAO", "ID_RAS = 'NOVO'"), 0);
    executa("DELETE FROM RAS");
    EXPECT_EQ(duplica(true), ResultadoDuplicacao::OrigemAusente);
    EXPECT_EQ(contaLinhas("RAS"), 0);
}

TEST(ChaveDuplicacao, formaDaChave)
{
    EXPECT_EQ(chavePagamentoDuplicado(QDate(2025, 1, 2), 0), "2501020");
    EXPECT_EQ(chavePagamentoDuplicado(QDate(2025, 12, 31), 9998), "2512319998");
}

} // namespace
