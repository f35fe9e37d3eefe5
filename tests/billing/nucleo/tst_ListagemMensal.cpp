#include "billing/nucleo/ListagemMensal.h"
#include "billing/nucleo/Relat_Comissao_Regras.h"
#include "billing/nucleo/Relat_Fechamento_Regras.h"
#include "platform/planilha/Planilha.h"
#include "tests/billing/nucleo/MesCobrado.h"

#include <gtest/gtest.h>

namespace {

// The invoices, the closing workbook and the commission workbook charge the same month the same.
TEST_F(MesCobrado, notasFechamentoEComissaoSomamOMesmo)
{
    preencheMes();
    const JanelaMes marco = janelaDoMes(2024, 3);

    const qint64 notas = somaDasNotas();
    EXPECT_EQ(notas, 64000);

    const ResultadoFechamento f = montaFechamento(extraiFechamento(banco(), marco), 2024, 3);
    const QList<qint64> nfs = notasDoMes(banco(), marco);
    EXPECT_EQ(nfs, QList<qint64>({1, 2, 3}));
    const std::optional<ResultadoComissao> c =
        montaComissao(extraiComissao(banco(), nfs), ParametrosComissao{}, 2024, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(f.totalMes, notas);
    EXPECT_EQ(c->totalMes, notas);

    // The month totals as the written workbooks hold them.
    const auto totalEscrito = [this](const PlanilhaMontada &p, const QString &nome) {
        const QString caminho = arquivo(nome);
        gravaPlanilhaMontada(p, caminho);
        const LeitorPlanilha l(caminho);
        for (int i = 0; i < l.linhas(0); ++i)
            if (l.texto(0, i, 0).startsWith(QStringLiteral("TOTAL RECEBIDO EM ")))
                return qRound64(l.texto(0, i, 6).toDouble() * 100);
        return qint64(-1);
    };
    EXPECT_EQ(totalEscrito(f.planilha, nomeArquivoFechamento(2024, 3)), notas);
    EXPECT_EQ(totalEscrito(c->planilha, nomeArquivoComissao(2024, 3)), notas);
    // Records counted once each, whatever their operations.
    EXPECT_EQ(c->lancamentos, 7);
    EXPECT_EQ(c->classificacoes, 2);
}

// A record stamped on an invoice without any operation is charged in the invoice's value, so
// the commission workbook lists it too, with its charge, and the month still adds up.
TEST_F(MesCobrado, registroSemOperacoesTemSuaLinha)
{
    preencheMes();
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE, "
                           "ID_NF) VALUES ('A3', '2400000009', '2024-03-11', 1, 1)"));
    const qint64 notas = somaDasNotas();
    EXPECT_EQ(notas, 64000 + 5000);
    const QList<LinhaTaxa> linhas =
        extraiComissao(banco(), notasDoMes(banco(), janelaDoMes(2024, 3)));
    int doA3 = 0;
    for (const LinhaTaxa &l : linhas)
        if (l.nrProc == QLatin1String("2400000009")) {
            ++doA3;
            EXPECT_TRUE(l.idOperacao.isNull());
        }
    EXPECT_EQ(doA3, 1);
    const std::optional<ResultadoComissao> c = montaComissao(linhas, ParametrosComissao{}, 2024, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->totalMes, notas);
}

// Registry numbers are text as the registry gave them: both monthly workbooks show them, leading
// zeros and all, as every screen and report does (99/99999999, 99/9999999999).
TEST_F(MesCobrado, numerosDeRegistroNasPlanilhas)
{
    preencheMes();
    executa(QStringLiteral("UPDATE RAS SET NR_RAS = '0000004001' WHERE ID_RAS = 'B1'"));
    executa(QStringLiteral("UPDATE RAS_RP SET NR_RP = '000000004001' WHERE ID_RP = 'P1'"));
    const JanelaMes marco = janelaDoMes(2024, 3);
    const ResultadoFechamento f = montaFechamento(extraiFechamento(banco(), marco), 2024, 3);
    const std::optional<ResultadoComissao> c = montaComissao(
        extraiComissao(banco(), notasDoMes(banco(), marco)), ParametrosComissao{}, 2024, 3);
    ASSERT_TRUE(c);
    const auto numeros = [this](const PlanilhaMontada &p, const QString &nome) {
        const QString caminho = arquivo(nome);
        gravaPlanilhaMontada(p, caminho);
        const LeitorPlanilha l(caminho);
        QStringList r;
        for (int i = 0; i < l.linhas(0); ++i)
            if (l.texto(0, i, 3) == QLatin1String("RAS") || l.texto(0, i, 3) == QLatin1String("RP"))
                r << l.texto(0, i, 3) + QLatin1Char(' ') + l.texto(0, i, 4);
        return r;
    };
    for (const QStringList &escritos : {numeros(f.planilha, nomeArquivoFechamento(2024, 3)),
                                        numeros(c->planilha, nomeArquivoComissao(2024, 3))}) {
        EXPECT_TRUE(escritos.contains(QStringLiteral("RAS 00/00004001")))
            << escritos.join(", ").toStdString();
        EXPECT_TRUE(escritos.contains(QStringLiteral("RP 00/0000004001")))
            << escritos.join(", ").toStdString();
        EXPECT_TRUE(escritos.contains(QStringLiteral("RAS 24/00000001")))
            << escritos.join(", ").toStdString();
    }
}

TEST(ListagemMensal, pontuacaoENumeroDeRegistro)
{
    const struct
    {
        const char *entrada;
        const char *esperado;
    } cnpj[] = {{"12345678901", "123.456.789-01"},
                {"12345678000190", "12.345.678/0001-90"},
                {"", "../-"},
                {"1234", "12.34./-"}};
    for (const auto &c : cnpj)
        EXPECT_EQ(pontuaCnpjCpf(QLatin1String(c.entrada)), QString::fromUtf8(c.esperado))
            << c.entrada;

    const struct
    {
        const char *tipo;
        const char *nr;
        const char *esperado;
    } nrs[] = {{"RAS", "2400000001", "24/00000001"},
               // Another length is not a registry number of that kind: as stored, as on
               // every screen and report.
               {"RVS", "123456789012", "123456789012"},
               {"RP", "240000000001", "24/0000000001"},
               {"RF", "12345", "12345"},
               {"RF", "240000000001", "24/0000000001"},
               // Text as the registry gave it: leading zeros stay.
               {"RAS", "0024000001", "00/24000001"},
               {"RAS", "0000004001", "00/00004001"},
               {"RP", "000000004001", "00/0000004001"},
               {"RAS", "24 01", "24 01"},
               {"RAS", "", ""}, // not a number: written as it is
               {"RP", "24A1", "24A1"},
               {"LCT", "Classificação", "Classificação"}};
    for (const auto &n : nrs)
        EXPECT_EQ(numeroRegistro(QLatin1String(n.tipo), QString::fromUtf8(n.nr)),
                  QString::fromUtf8(n.esperado))
            << n.tipo << " " << n.nr;

    EXPECT_EQ(nomeArquivoMensal(QStringLiteral("FECHAMENTO"), 2024, 3),
              QStringLiteral("FECHAMENTO_MARçO_2024.xlsx"));
}

} // namespace
