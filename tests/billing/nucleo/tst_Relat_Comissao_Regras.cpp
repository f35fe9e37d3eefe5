#include "billing/nucleo/Relat_Comissao_Regras.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/TestePasta.h"

#include <gtest/gtest.h>

namespace {

ClienteTaxa cliente(int id, const char *nome, const char *operador, TaxasCliente taxas)
{
    ClienteTaxa c;
    c.chave = QString::number(id);
    c.nome = QLatin1String(nome);
    c.cnpjCpf = QStringLiteral("12345678000190");
    c.operador = QLatin1String(operador);
    c.taxas = taxas;
    return c;
}

LinhaTaxa registro(const char *tipo, const char *chave, const ClienteTaxa &c, int op = 1)
{
    return linhaRegistro(QLatin1String(tipo),
                         QStringLiteral("2400000001"),
                         QLatin1String(tipo) + QLatin1Char('|') + QLatin1String(chave),
                         c,
                         1,
                         op);
}

ParametrosComissao parametros()
{
    ParametrosComissao p;
    p.vrLcto = 5;
    p.vrHomologacao = 2;
    p.vrDespesa = 30;
    p.vrBd = 10;
    p.percOperador = 10;
    p.percGestor1 = 5;
    p.percGestor2 = 2.5;
    return p;
}

// ANA: ALFA (50 per item: a record of two operations, another record, an entry of 100 whose
// type pays the classifier 10) and BETA (period 300); BRUNO: GAMA (80 per item, one RVS).
QList<LinhaTaxa> mesPequeno()
{
    const ClienteTaxa alfa = cliente(1, "ALFA", "ANA", {5000, 0, 0, 0});
    const ClienteTaxa beta = cliente(2, "BETA", "ANA", {0, 30000, 0, 0});
    const ClienteTaxa gama = cliente(3, "GAMA", "BRUNO", {8000, 0, 0, 0});
    QList<LinhaTaxa> l = {registro("RVS", "V1", gama),
                          registro("RAS", "A1", alfa, 2),
                          registro("RAS", "B1", beta),
                          registro("RAS", "A1", alfa, 1),
                          registro("RAS", "A2", alfa, 1)};
    l[4].nrProc = QStringLiteral("2400000002");
    l << linhaLancamento(QStringLiteral("1"),
                         QStringLiteral("Classificação NCM"),
                         10000,
                         1000,
                         QStringLiteral("CARLA"),
                         alfa,
                         1);
    return l;
}

class PlanilhaComissao : public TestePasta
{
protected:
    // Writes the worksheet and reads it back.
    std::unique_ptr<LeitorPlanilha> grava(const ResultadoComissao &r)
    {
        const QString caminho = arquivo(QStringLiteral("COMISSAO.xlsx"));
        gravaPlanilhaMontada(r.planilha, caminho);
        return std::make_unique<LeitorPlanilha>(caminho);
    }
    // One-based, as the worksheet is described.
    static QString t(const LeitorPlanilha &p, int linha, int coluna)
    {
        return p.texto(0, linha - 1, coluna - 1);
    }
    static double n(const LeitorPlanilha &p, int linha, int coluna)
    {
        return p.texto(0, linha - 1, coluna - 1).toDouble();
    }
};

TEST_F(PlanilhaComissao, listagemGruposETotais)
{
    const std::optional<ResultadoComissao> r = montaComissao(mesPequeno(), parametros(), 2024, 3);
    ASSERT_TRUE(r);
    const auto p = grava(*r);
    EXPECT_EQ(p->abas(), QStringList({QStringLiteral("Março2024")}));
    EXPECT_EQ(t(*p, 1, 1),
              QStringLiteral("Março/2024 - Serviços de Assessoria e Consultoria SISCOSERV"));
    EXPECT_EQ(t(*p, 3, 5), QStringLiteral("NÚMERO REGISTRO"));

    // Column D and G of rows 4 to 12: the kinds, the charges and the totals rows.
    const QStringList d = {"LCT", "RAS", "RAS", "RAS", "TOTAIS", "RAS", "TOTAIS", "RVS", "TOTAIS"};
    const QStringList g = {
        "100", "50", "", "50", "200", "VALOR FECHADO POR PERÍODO", "300", "80", "80"};
    for (int i = 0; i < d.size(); ++i) {
        EXPECT_EQ(t(*p, 4 + i, 4), d[i]) << "row " << 4 + i;
        EXPECT_EQ(t(*p, 4 + i, 7), g[i]) << "row " << 4 + i;
    }
    EXPECT_EQ(t(*p, 5, 5), QStringLiteral("24/00000001"));
    EXPECT_EQ(t(*p, 5, 2), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(t(*p, 8, 5), QStringLiteral("CLASSIFICAÇÕES: 1"));
    EXPECT_EQ(t(*p, 8, 6), QStringLiteral("LANÇAMENTOS: 2"));
    EXPECT_EQ(p->preenchimento(0, 7, 4), CorPlanilha::deOle(15773696));
    EXPECT_EQ(p->preenchimento(0, 7, 5), CorPlanilha::deOle(255));
    EXPECT_TRUE(p->negrito(0, 7, 0));
    EXPECT_EQ(t(*p, 13, 1), QString());

    EXPECT_EQ(t(*p, 14, 1), QStringLiteral("TOTAL RECEBIDO EM MARçO:"));
    EXPECT_EQ(n(*p, 14, 7), 580.0);
    EXPECT_EQ(p->exibido(0, 13, 6), QStringLiteral("580,00"));
    EXPECT_EQ(p->mesclas(0).mid(0, 2),
              QList<IntervaloPlanilha>(
                  {IntervaloPlanilha(QStringLiteral("A14"), QStringLiteral("F14")),
                   IntervaloPlanilha(QStringLiteral("G14"), QStringLiteral("J14"))}));
    EXPECT_EQ(r->totalMes, 58000);
}

TEST_F(PlanilhaComissao, resumoEMatriz)
{
    const std::optional<ResultadoComissao> r = montaComissao(mesPequeno(), parametros(), 2024, 3);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->linhaResumo, 16);
    const auto p = grava(*r);

    // Counts: 4 lançamentos (A1, A2, B1, V1), 1 classificação, their SUM with its value.
    EXPECT_EQ(n(*p, 16, 2), 4);
    EXPECT_EQ(n(*p, 17, 2), 1);
    EXPECT_EQ(p->formula(0, 17, 1), QStringLiteral("=SUM(B16:B17)"));
    EXPECT_EQ(n(*p, 18, 2), 5);
    // Costs over n = 5.
    EXPECT_EQ(t(*p, 20, 1), QStringLiteral("Despesa Mensal"));
    EXPECT_DOUBLE_EQ(n(*p, 20, 2), 6);
    EXPECT_DOUBLE_EQ(n(*p, 21, 2), 20);
    EXPECT_DOUBLE_EQ(n(*p, 22, 2), 2);
    EXPECT_DOUBLE_EQ(n(*p, 23, 2), 2);

    // Value blocks, two rows apart: the entry pair, the period pair, 50 and 80.
    const struct
    {
        int linha;
        const char *titulo;
        double liquido;
    } blocos[] = {{25, "Classificação - R$ 100,00", 75},
                  {30, "Lançamentos - R$ 0,00", -11},
                  {35, "Lançamentos - R$ 50,00", 39},
                  {40, "Lançamentos - R$ 80,00", 69}};
    for (const auto &b : blocos) {
        EXPECT_EQ(t(*p, b.linha, 1), QString::fromUtf8(b.titulo));
        EXPECT_DOUBLE_EQ(n(*p, b.linha, 2), b.liquido);
        EXPECT_DOUBLE_EQ(n(*p, b.linha, 3), b.liquido / 10);
        EXPECT_DOUBLE_EQ(n(*p, b.linha + 3, 3), b.liquido * 0.175);
        EXPECT_EQ(t(*p, b.linha + 3, 4), QStringLiteral("Total"));
    }

    // Looks of a block: thick outer box, thin left edges in C and D, the title's colour by side.
    const EstiloLido titulo = p->estilo(0, 24, 0);
    EXPECT_EQ(titulo.esquerda, 4);
    EXPECT_EQ(titulo.superior, 4);
    EXPECT_EQ(titulo.corFonte, CorPlanilha::deOle(15773696));
    EXPECT_TRUE(titulo.negrito);
    EXPECT_EQ(p->estilo(0, 25, 2).esquerda, 2);
    EXPECT_EQ(p->estilo(0, 25, 3).esquerda, 2);
    EXPECT_EQ(p->estilo(0, 27, 3).direita, 4);
    EXPECT_EQ(p->estilo(0, 29, 0).corFonte, CorPlanilha::deOle(255));
    EXPECT_EQ(p->estilo(0, 15, 0).corFonte, CorPlanilha::deOle(255));
    EXPECT_EQ(p->formatoNumero(0, 24, 1), FormatoMoeda);

    // Matrix F..K: G the entry pair, H..J the registry pairs.
    EXPECT_EQ(r->ultimaColuna, 11);
    EXPECT_EQ(t(*p, 16, 7), QStringLiteral("Classificações"));
    EXPECT_EQ(t(*p, 16, 8), QStringLiteral("Lançamentos"));
    EXPECT_EQ(t(*p, 16, 11), QStringLiteral("Comissão R$"));
    EXPECT_EQ(p->preenchimento(0, 15, 5), CorPlanilha::daPaleta(15));
    EXPECT_EQ(p->preenchimento(0, 15, 10), CorPlanilha::daPaleta(44));
    EXPECT_EQ(p->estilo(0, 15, 5).alinhamento, AlinhamentoPlanilha::Centro);
    EXPECT_TRUE(
        p->mesclas(0).contains(IntervaloPlanilha(QStringLiteral("H16"), QStringLiteral("J16"))));
    EXPECT_EQ(t(*p, 17, 7), QStringLiteral("100"));
    EXPECT_EQ(t(*p, 17, 8), QString()); // the period pair shows no fee
    EXPECT_EQ(t(*p, 17, 9), QStringLiteral("50"));
    // Operators: ANA counted A1 once (its second operation is a repeat), A2 and the entry.
    EXPECT_EQ(t(*p, 19, 6), QStringLiteral("ANA"));
    EXPECT_EQ(t(*p, 19, 7), QStringLiteral("1"));
    EXPECT_EQ(t(*p, 19, 9), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(n(*p, 19, 11), 2 * 3.9 + 7.5);
    EXPECT_EQ(t(*p, 20, 6), QStringLiteral("BRUNO"));
    EXPECT_DOUBLE_EQ(n(*p, 20, 11), 6.9);
    EXPECT_EQ(t(*p, 22, 6), QStringLiteral("Gestão (SEM INFORMAÇÃO)"));
    EXPECT_DOUBLE_EQ(n(*p, 22, 11), 2 * 1.95 + 3.75 + 3.45);
    EXPECT_EQ(t(*p, 26, 6), QStringLiteral("Classificação (CARLA)"));
    EXPECT_DOUBLE_EQ(n(*p, 26, 11), 10);
    // The total row sums the operator counts and every commission, with the cached values.
    EXPECT_EQ(t(*p, 27, 6), QStringLiteral("Total"));
    EXPECT_EQ(p->formula(0, 26, 8), QStringLiteral("=SUM(I19:I26)"));
    EXPECT_EQ(n(*p, 27, 9), 2);
    EXPECT_EQ(p->formula(0, 26, 10), QStringLiteral("=SUM(K19:K26)"));
    EXPECT_NEAR(n(*p, 27, 11), 15.3 + 6.9 + 11.1 + 5.55 + 10, 1e-9);
    // Items: C under the classifications, L merged under the lançamentos.
    EXPECT_EQ(n(*p, 28, 7), 1);
    EXPECT_EQ(n(*p, 28, 8), 4);
    EXPECT_TRUE(
        p->mesclas(0).contains(IntervaloPlanilha(QStringLiteral("H28"), QStringLiteral("J28"))));
    // 16 characters, as the file stores them (with the cell padding).
    for (int coluna : {6, 10}) {
        EXPECT_GE(p->larguraColuna(0, coluna), 16);
        EXPECT_LT(p->larguraColuna(0, coluna), 17);
    }
}

// 25 fees: 1 + 25 + 7 columns reach AG.
TEST_F(PlanilhaComissao, matrizLargaUsaDuasLetras)
{
    QList<LinhaTaxa> linhas;
    for (int i = 1; i <= 25; ++i)
        linhas << registro("RAS",
                           QByteArray::number(i).constData(),
                           cliente(i, "CLIENTE", "ANA", {i * 100, 0, 0, 0}));
    const std::optional<ResultadoComissao> r = montaComissao(linhas, parametros(), 2024, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ultimaColuna, 33);
    const auto p = grava(*r);
    const int s = r->linhaResumo;
    EXPECT_EQ(t(*p, s, 33), QStringLiteral("Comissão R$"));
    EXPECT_TRUE(p->mesclas(0).contains(
        IntervaloPlanilha(QStringLiteral("H%1").arg(s), QStringLiteral("AF%1").arg(s))));
    EXPECT_EQ(n(*p, s + 1, 32), 25);
    // Operator, manager 1 and manager 2 rows with their separators, no classifier.
    const int total = s + 9;
    EXPECT_EQ(t(*p, total, 6), QStringLiteral("Total"));
    EXPECT_EQ(p->formula(0, total - 1, 32),
              QStringLiteral("=SUM(AG%1:AG%2)").arg(s + 3).arg(total - 1));
    EXPECT_EQ(p->formula(0, total - 1, 31),
              QStringLiteral("=SUM(AF%1:AF%2)").arg(s + 3).arg(total - 1));
    EXPECT_EQ(n(*p, total, 32), 1);
    double comissoes = 0;
    for (int l = s + 3; l < total; ++l)
        comissoes += n(*p, l, 33);
    EXPECT_NEAR(n(*p, total, 33), comissoes, 1e-9);
    EXPECT_GT(comissoes, 0);
}

TEST(RelatComissao, semLinhaCobradaNaoMontaNada)
{
    const ClienteTaxa sem = cliente(9, "SEM TAXA", "ANA", {});
    LinhaTaxa marcador;
    marcador.tipoProc = QStringLiteral("LCT");
    marcador.marcador = true;
    EXPECT_FALSE(montaComissao({registro("RAS", "A1", sem), marcador}, parametros(), 2024, 3));
}

// Without entries: the placeholder line first, nothing but its kind and the CNPJ punctuation,
// no totals row; column G stays empty under "Classificações" and the registry pairs start at H.
TEST(RelatComissao, marcadorSemLancamentos)
{
    LinhaTaxa marcador;
    marcador.tipoProc = QStringLiteral("LCT");
    marcador.marcador = true;
    const std::optional<ResultadoComissao> r =
        montaComissao({registro("RAS", "A1", cliente(1, "ALFA", "ANA", {5000, 0, 0, 0})), marcador},
                      parametros(),
                      2024,
                      3);
    ASSERT_TRUE(r);
    const PlanilhaMontada &p = r->planilha;
    ASSERT_TRUE(p.celula(4, 4));
    EXPECT_EQ(p.celula(4, 4)->texto, QStringLiteral("LCT"));
    EXPECT_EQ(p.celula(4, 2)->texto, QStringLiteral("../-"));
    EXPECT_EQ(p.celula(4, 7), nullptr);
    EXPECT_EQ(p.celula(5, 4)->texto, QStringLiteral("RAS"));
    EXPECT_EQ(p.celula(6, 4)->texto, QStringLiteral("TOTAIS"));
    EXPECT_EQ(r->pares.size(), 1);
    EXPECT_EQ(r->pares[0].coluna, 8);
    EXPECT_EQ(r->ultimaColuna, 9);
}

} // namespace
