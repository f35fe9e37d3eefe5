#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/Duplicacao.h"
#include "tests/records/listas/Arvore.h"
#include "tests/records/listas/Lados.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QDate kHoje(2025, 7, 9);

class Duplicar : public TesteBanco, public testing::WithParamInterface<FuncaoLado>
{
protected:
    const LadoLote &lado() const { return GetParam()(); }
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const QString &sql : arvore(lado(), "A"))
            executa(sql);
        // A second live payment with one row, one with CANCELADO 0 (live too) and one waiting
        // for cancellation.
        const LadoLote &l = lado();
        const QString pag =
            "INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento + ", ";
        const QString linha = "INSERT INTO " + l.dadosPagamento + " (" + l.chave + ", " +
                              l.chavePagamento + ", ID_OPERACAO, " + l.chaveLinhaPagamento + ", " +
                              l.valorLinhaPagamento + ") VALUES ";
        executa(pag + l.dataPagamento + ") VALUES ('A', 'P3', '2024-03-01')");
        executa(linha + "('A', 'P3', 1, 1, 5.00)");
        executa(pag + "CANCELADO) VALUES ('A', 'P4', -1)");
        executa(pag + "CANCELADO, " + l.dataPagamento + ") VALUES ('A', 'P5', 0, '2024-03-02')");
        executa(linha + "('A', 'P5', 2, 1, 0.40)");
    }
    ResultadoDuplicacao duplica(bool comPagamentos,
                                std::function<quint32()> sorteio = {},
                                int limite = 50,
                                const QString &destino = QStringLiteral("NOVO"))
    {
        PedidoDuplicacao p;
        p.origem = "A";
        p.destino = destino;
        p.comPagamentos = comPagamentos;
        p.hoje = kHoje;
        p.sorteio = std::move(sorteio);
        p.limiteSorteios = limite;
        return duplicaRegistro(banco(), lado(), p);
    }
    QVariant valor(const QString &sql) const
    {
        Consulta c(banco(), sql);
        return c.escalar();
    }
    QString doNovo() const { return lado().chave + " = 'NOVO'"; }
    int linhasDoNovo() const
    {
        int n = 0;
        for (const auto &par : lado().tabelasArquivo)
            n += contaLinhas(par.first, doNovo());
        return n;
    }
};

// The copy carries the header's own data, every operation (an amendment one becomes ordinary)
// and the live classifications; nothing of the registration, and no paid (invoiced) value
// without a payment copied.
TEST_P(Duplicar, semPagamentosCopiaCabecalhoOperacoesEEnquadramentosVivos)
{
    const LadoLote &l = lado();
    ASSERT_EQ(duplica(false), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas(
                  l.registro,
                  doNovo() + " AND " + l.parte.coluna + " = 1 AND " + l.contraparte.coluna +
                      " = 2 AND ID_MOEDA = 'USD' AND VR_TOTAL = 1234.56 AND " + l.valorPagamentos +
                      " IS NULL AND REFERENCIA IS NULL AND DOCUMENTO IS NULL AND " + l.numero +
                      " IS NULL AND RETIFICACAO IS NULL AND ID_LOTE IS NULL AND "
                      "STATUS IS NULL"),
              1);
    EXPECT_EQ(valor("SELECT OBSERVACOES FROM " + l.registro + " WHERE " + doNovo()).toString(),
              "observação longa\nsegunda linha");
    EXPECT_EQ(contaLinhas(l.operacao, doNovo() + " AND ADITIVO IS NULL AND NR_ADITIVO IS NULL"), 2);
    EXPECT_EQ(contaLinhas(l.enquadramento, doNovo()), 2);
    EXPECT_EQ(contaLinhas(l.enquadramento, doNovo() + " AND ID_ENQUADRAMENTO = '002'"), 0);
    if (l.venda) { // the sale side carries the classification's RC number
        EXPECT_EQ(contaLinhas(l.enquadramento,
                              doNovo() + " AND ID_ENQUADRAMENTO = '001' AND NR_RC = '12345678'"),
                  1);
    }
    for (const QString &t : {l.pagamento,
                             l.dadosPagamento,
                             l.operacaoDI,
                             l.operacaoRE,
                             l.registro + "_DI",
                             l.registro + "_RE",
                             l.registro + "_RETIFICACAO",
                             l.pagamento + "_REGISTRO"})
        EXPECT_EQ(contaLinhas(t, doNovo()), 0) << t.toStdString();
    EXPECT_EQ(contaLinhas("LOG"), 0);
}

// Live payments (CANCELADO null or 0) come along under new keys of today's date with their
// rows; the cancelled ones and those waiting for cancellation stay behind. The copy's paid
// (invoiced) value is computed from the rows copied.
TEST_P(Duplicar, comPagamentosCopiaOsVivosComChavesNovasEValorPago)
{
    const LadoLote &l = lado();
    quint32 n = 40;
    ASSERT_EQ(duplica(true, [&] { return n++; }), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas(l.pagamento, doNovo()), 3);
    Consulta c(banco(),
               "SELECT " + l.chavePagamento + ", DOCUMENTO, " + l.numeroPagamento +
                   ", CANCELADO FROM " + l.pagamento + " WHERE " + doNovo() + " ORDER BY " +
                   l.dataPagamento);
    c.executa();
    QStringList chaves;
    const QRegularExpression forma("^250709\\d{1,4}$");
    while (c.proximo()) {
        chaves << c.valor(0).toString();
        EXPECT_TRUE(forma.match(chaves.last()).hasMatch()) << chaves.last().toStdString();
        EXPECT_TRUE(c.valor(1).isNull());
        EXPECT_TRUE(c.valor(2).isNull());
        EXPECT_TRUE(c.valor(3).isNull());
    }
    // P1 (2024-02-01), P3 (2024-03-01), P5 (2024-03-02), drawn in key order of the source.
    EXPECT_EQ(chaves, QStringList({"25070940", "25070941", "25070942"}));
    const QString dados = doNovo() + " AND " + l.chavePagamento + " = ";
    EXPECT_EQ(contaLinhas(l.dadosPagamento, dados + "'25070940'"), 2);
    EXPECT_EQ(contaLinhas(l.dadosPagamento,
                          dados + "'25070940' AND NUMOPEMPRESA IS NULL AND " +
                              l.valorLinhaExterior + " IS NOT NULL"),
              1);
    EXPECT_EQ(contaLinhas(l.dadosPagamento, dados + "'25070941'"), 1);
    EXPECT_EQ(contaLinhas(l.dadosPagamento, dados + "'25070942'"), 1);
    // 60.05 + 40.05 + 5.00 + 0.40; the cancelled payments do not count
    EXPECT_EQ(valor("SELECT CAST(" + l.valorPagamentos + " AS VARCHAR(20)) FROM " + l.registro +
                    " WHERE " + doNovo()),
              "105.50");
    EXPECT_EQ(
        valor("SELECT CAST(VR_TOTAL AS VARCHAR(20)) FROM " + l.registro + " WHERE " + doNovo()),
        "1234.56");
}

// A drawn key that any payment of the side already has is drawn again; when the bound is
// reached the copy is undone whole and the error says why.
TEST_P(Duplicar, chavesEsgotadasNaoDeixamNada)
{
    const LadoLote &l = lado();
    executa("INSERT INTO " + l.registro + " (" + l.chave + ") VALUES ('Z')");
    executa("INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento +
            ") VALUES ('Z', '2507097')");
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
    EXPECT_EQ(linhasDoNovo(), 0);

    // One taken key is simply drawn again.
    quint32 k = 6;
    ASSERT_EQ(duplica(true, [&] { return k++; }), ResultadoDuplicacao::Duplicado);
    EXPECT_EQ(contaLinhas(l.pagamento, doNovo() + " AND " + l.chavePagamento + " = '2507097'"), 0);
    EXPECT_EQ(contaLinhas(l.pagamento,
                          doNovo() + " AND " + l.chavePagamento +
                              " IN ('2507096', '2507098', '2507099')"),
              3);
}

// Refusals write nothing: the destination taken (its own rows untouched), blank, or the source
// gone since it was checked.
TEST_P(Duplicar, recusasNaoEscrevem)
{
    const LadoLote &l = lado();
    executa("INSERT INTO " + l.registro + " (" + l.chave + ", VR_TOTAL) VALUES ('NOVO', 1)");
    EXPECT_EQ(duplica(true), ResultadoDuplicacao::DestinoExistente);
    EXPECT_EQ(linhasDoNovo(), 1);
    EXPECT_EQ(contaLinhas(l.registro, doNovo() + " AND VR_TOTAL = 1"), 1);

    const int antes = contaLinhas(l.registro);
    EXPECT_EQ(duplica(true, {}, 50, "  "), ResultadoDuplicacao::DestinoVazio);
    EXPECT_EQ(contaLinhas(l.registro), antes);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = '' OR " + l.chave + " = '  '"), 0);

    executa("DELETE FROM " + l.registro);
    EXPECT_EQ(duplica(true), ResultadoDuplicacao::OrigemAusente);
    EXPECT_EQ(contaLinhas(l.registro), 0);
    // The source gone is told first, whether the destination is taken or not.
    executa("INSERT INTO " + l.registro + " (" + l.chave + ") VALUES ('NOVO')");
    EXPECT_EQ(duplica(true), ResultadoDuplicacao::OrigemAusente);
    EXPECT_EQ(contaLinhas(l.registro), 1);
}

INSTANTIATE_TEST_SUITE_P(Lados, Duplicar, kLados, nomeLado);

// A record kept by an older version holds its codes as they were typed ("23"); its copy holds
// them as codes are stored now: the currency of the header, the country of the operation and the
// classification of the operation. nullptr is a null column.
struct CasoCodigoCopiado
{
    const char *nome;
    const char *guardado;
    const char *copiado;
};

class DuplicarCodigos
    : public TesteBanco,
      public testing::WithParamInterface<std::tuple<FuncaoLado, CasoCodigoCopiado>>
{
};

TEST_P(DuplicarCodigos, copiadosComZeros)
{
    const LadoLote &l = std::get<0>(GetParam())();
    const CasoCodigoCopiado &caso = std::get<1>(GetParam());
    for (const QString &sql : arvore(l, "A"))
        executa(sql);
    const QVariant guardado = caso.guardado ? QVariant(QString::fromUtf8(caso.guardado))
                                            : QVariant(QMetaType::fromType<QString>());
    const auto guarda = [&](const QString &tabela, const QString &coluna, const QString &onde) {
        Consulta u(banco(),
                   "UPDATE " + tabela + " SET " + coluna + " = :v WHERE " + l.chave + " = 'A'" +
                       onde);
        u.bind(QStringLiteral("v"), guardado);
        u.executa();
        ASSERT_EQ(u.linhasAfetadas(), 1) << tabela.toStdString();
    };
    guarda(l.registro, "ID_MOEDA", {});
    guarda(l.operacao, "ID_PAIS", " AND ID_OPERACAO = 1");
    if (caso.guardado) // part of the classification's key
        guarda(l.enquadramento, "ID_ENQUADRAMENTO", " AND ID_ENQUADRAMENTO = '001'");

    PedidoDuplicacao p;
    p.origem = "A";
    p.destino = "NOVO";
    p.hoje = kHoje;
    ASSERT_EQ(duplicaRegistro(banco(), l, p), ResultadoDuplicacao::Duplicado);

    const auto lido = [&](const QString &sql) {
        Consulta c(banco(), sql);
        const QVariant v = c.escalar();
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    };
    const QString esperado = caso.copiado ? QString::fromUtf8(caso.copiado) : "<null>";
    const QString doNovo = " WHERE " + l.chave + " = 'NOVO'";
    EXPECT_EQ(lido("SELECT ID_MOEDA FROM " + l.registro + doNovo), esperado);
    EXPECT_EQ(lido("SELECT ID_PAIS FROM " + l.operacao + doNovo + " AND ID_OPERACAO = 1"),
              esperado);
    EXPECT_EQ(lido("SELECT ID_PAIS FROM " + l.operacao + doNovo + " AND ID_OPERACAO = 2"),
              "<null>");
    if (caso.guardado) {
        // Operation 1's other classification is excluded and stays behind.
        EXPECT_EQ(lido("SELECT ID_ENQUADRAMENTO FROM " + l.enquadramento + doNovo +
                       " AND ID_OPERACAO = 1"),
                  esperado);
    }
    // The source is copied, not changed.
    EXPECT_EQ(lido("SELECT ID_MOEDA FROM " + l.registro + " WHERE " + l.chave + " = 'A'"),
              caso.guardado ? QString::fromUtf8(caso.guardado) : "<null>");
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    DuplicarCodigos,
    testing::Combine(kLados,
                     testing::Values(CasoCodigoCopiado{"doisDigitos", "23", "023"},
                                     CasoCodigoCopiado{"umDigito", "7", "007"},
                                     CasoCodigoCopiado{"brancoAntes", " 5", "005"},
                                     CasoCodigoCopiado{"brancoDepois", "5 ", "005"},
                                     CasoCodigoCopiado{"comZeros", "249", "249"},
                                     CasoCodigoCopiado{"vazio", "", ""},
                                     CasoCodigoCopiado{"nulo", nullptr, nullptr})),
    [](const auto &i) {
        return std::get<0>(i.param)().sigla.toStdString() + '_' + std::get<1>(i.param).nome;
    });

TEST(ChaveDuplicacao, formaDaChave)
{
    EXPECT_EQ(chavePagamentoDuplicado(QDate(2025, 1, 2), 0), "2501020");
    EXPECT_EQ(chavePagamentoDuplicado(QDate(2025, 12, 31), 9998), "2512319998");
}

} // namespace
