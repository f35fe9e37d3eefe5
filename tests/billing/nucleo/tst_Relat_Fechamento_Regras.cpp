#include "billing/nucleo/Relat_Fechamento_Regras.h"
#include "platform/planilha/Planilha.h"
#include "tests/billing/nucleo/MesCobrado.h"

#include <gtest/gtest.h>

namespace {

// On top of the invoiced month: RAS A3 registered in February with two amendment operations in
// March, an amendment of A1 (listed already), ALFA's RP of every cancellation state, a record
// registered on the Saturday after the month closed, and an entry of 0 for GAMA.
class Fechamento : public MesCobrado
{
protected:
    void SetUp() override
    {
        MesCobrado::SetUp();
        preencheMes();
        const char *const sql[] = {
            "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE) "
            "VALUES ('A3', '2400000006', '2024-02-10', 1)",
            "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, DATA_ADITIVO) "
            "VALUES ('A3', 1, -1, '2024-03-12')",
            "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ADITIVO, DATA_ADITIVO) "
            "VALUES ('A3', 2, -1, '2024-03-13')",
            "UPDATE RAS_OPERACAO SET ADITIVO = -1, DATA_ADITIVO = '2024-03-12' "
            "WHERE ID_RAS = 'A1' AND ID_OPERACAO = 3",
            "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, CANCELADO) "
            "VALUES ('A1', 'P2', '240000000011', '2024-03-11', 1)",
            "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, CANCELADO) "
            "VALUES ('A1', 'P3', '240000000012', '2024-03-11', -1)",
            "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, CANCELADO) "
            "VALUES ('A1', 'P4', '240000000013', '2024-03-11', 0)",
            "INSERT INTO RAS_RP (ID_RAS, ID_RP, DATA_RP) VALUES ('A1', 'P5', '2024-03-11')",
            "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE) "
            "VALUES ('A9', '2400000009', '2024-03-30', 1)",
            "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('A9', 1)",
            "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, DESCRICAO, DATA, VALOR) "
            "VALUES (3, 3, 'Ajuste', '2024-03-11', 0)",
        };
        for (const char *s : sql)
            executa(QString::fromUtf8(s));
    }

    static QStringList resumo(const QList<LinhaTaxa> &linhas, const QString &cliente)
    {
        QStringList r;
        for (const LinhaTaxa &l : linhas)
            if (l.cliente == cliente)
                r << l.tipoProc + QLatin1Char(' ') + l.nrProc;
        return r;
    }
};

TEST_F(Fechamento, secoesDoMes)
{
    const ResultadoFechamento r =
        montaFechamento(extraiFechamento(banco(), janelaDoMes(2024, 3)), 2024, 3);
    EXPECT_EQ(resumo(r.linhas, QStringLiteral("ALFA")),
              QStringList({"LCT Classificação NCM",
                           "RAS 2400000001",
                           "RAS 2400000001",
                           "RAS 2400000001",
                           "RAS 2400000002",
                           "RAS 2400000006",
                           "RP 240000000013"}));
    EXPECT_EQ(resumo(r.linhas, QStringLiteral("GAMA")),
              QStringList({"LCT Ajuste", "RF 240000000002", "RVS 2400000005", "RVS 2400000005"}));
    // The amended record is charged as one; the live RP per item; the entry of 0 is counted.
    EXPECT_EQ(r.totalMes, 74000);

    const QString caminho = arquivo(nomeArquivoFechamento(2024, 3));
    gravaPlanilhaMontada(r.planilha, caminho);
    const LeitorPlanilha p(caminho);
    EXPECT_EQ(p.abas(), QStringList({QStringLiteral("Março2024")}));
    // ALFA from row 4: seven lines (A1, A2, A3 and P4 counted), then its totals row; no empty
    // row before BETA.
    EXPECT_EQ(p.texto(0, 3, 6), QStringLiteral("100"));
    EXPECT_EQ(p.texto(0, 8, 4), QStringLiteral("24/00000006"));
    EXPECT_EQ(p.texto(0, 8, 5), QStringLiteral("1"));
    EXPECT_EQ(p.texto(0, 9, 4), QStringLiteral("24/0000000013"));
    EXPECT_EQ(p.texto(0, 10, 3), QStringLiteral("TOTAIS"));
    EXPECT_EQ(p.texto(0, 10, 4), QStringLiteral("CLASSIFICAÇÕES: 1"));
    EXPECT_EQ(p.texto(0, 10, 5), QStringLiteral("LANÇAMENTOS: 4"));
    EXPECT_EQ(p.texto(0, 10, 6), QStringLiteral("300"));
    EXPECT_EQ(p.texto(0, 11, 0), QStringLiteral("BETA"));
    EXPECT_EQ(p.texto(0, 11, 1), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(p.texto(0, 12, 6), QStringLiteral("VALOR FECHADO POR PERÍODO"));
    // GAMA's totals row: the entry of 0 counted, the RF at its payment fee.
    int gama = -1;
    for (int i = 0; i < p.linhas(0); ++i)
        if (p.texto(0, i, 3) == QLatin1String("TOTAIS") && p.texto(0, i, 6) == QLatin1String("100"))
            gama = i;
    ASSERT_GE(gama, 0);
    EXPECT_EQ(p.texto(0, gama, 4), QStringLiteral("CLASSIFICAÇÕES: 1"));
    EXPECT_EQ(p.texto(0, gama, 5), QStringLiteral("LANÇAMENTOS: 2"));
    EXPECT_EQ(p.texto(0, gama + 2, 0), QStringLiteral("TOTAL RECEBIDO EM MARçO:"));
    EXPECT_EQ(p.texto(0, gama + 2, 6), QStringLiteral("740"));
}

TEST_F(Fechamento, umClienteSo)
{
    const QList<LinhaTaxa> gama =
        extraiFechamento(banco(), janelaDoMes(2024, 3), QStringLiteral("3"));
    EXPECT_EQ(gama.size(), 4);
    for (const LinhaTaxa &l : gama)
        EXPECT_EQ(l.cliente, QStringLiteral("GAMA"));
    EXPECT_TRUE(extraiFechamento(banco(), janelaDoMes(2024, 3), QStringLiteral("x")).isEmpty());
}

// A month without anything: title, headers and a month total of 0 in row 5.
TEST(RelatFechamento, mesVazio)
{
    const ResultadoFechamento r = montaFechamento({}, 2024, 3);
    const PlanilhaMontada &p = r.planilha;
    ASSERT_TRUE(p.celula(5, 1));
    EXPECT_EQ(p.celula(5, 1)->texto, QStringLiteral("TOTAL RECEBIDO EM MARçO:"));
    EXPECT_EQ(p.valor(5, 7), 0.0);
    EXPECT_EQ(p.ultimaLinha(), 5);
}

// Two clients whose names are equal once cut to 60 characters stay two groups.
TEST(RelatFechamento, agrupaPelaChaveDoCliente)
{
    ClienteTaxa a;
    a.chave = QStringLiteral("1");
    a.nome = QString(60, QLatin1Char('N')) + QStringLiteral(" UM");
    a.taxas = {1000, 0, 0, 0};
    ClienteTaxa b = a;
    b.chave = QStringLiteral("2");
    b.nome = QString(60, QLatin1Char('N')) + QStringLiteral(" DOIS");
    const QList<LinhaTaxa> linhas = {
        linhaRegistro(QStringLiteral("RAS"), QStringLiteral("2"), QStringLiteral("RAS|2"), a, 0),
        linhaRegistro(QStringLiteral("RAS"), QStringLiteral("1"), QStringLiteral("RAS|1"), b, 0),
        linhaRegistro(QStringLiteral("RAS"), QStringLiteral("3"), QStringLiteral("RAS|3"), a, 0)};
    const ResultadoFechamento r = montaFechamento(linhas, 2024, 3);
    int totais = 0;
    for (int l = 4; l <= r.planilha.ultimaLinha(); ++l)
        if (const CelulaMontada *c = r.planilha.celula(l, 4);
            c && c->texto == QLatin1String("TOTAIS"))
            ++totais;
    EXPECT_EQ(totais, 2);
    EXPECT_EQ(r.planilha.celula(4, 1)->texto.size(), 60);
    EXPECT_EQ(r.totalMes, 3000);
}

} // namespace
