// The registration-data forms of both sides opened through the launcher: their texts and
// profile, and runs by period and by reference as the preview receives them.
#include "reports/registro/FormDadosRegistro.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class FormRegistro : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout(lado().sigla + "_Registro");
    }
    QString chave() const { return "TfrmRelat_" + lado().sigla + "_Registro"; }
    FormDadosRegistro *abreRegistro() { return abre<FormDadosRegistro>(chave()); }
};

TEST_P(FormRegistro, abrePeloMenuComOsTextosDoLado)
{
    FormDadosRegistro *f = abreRegistro();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(),
              lado().venda ? " Relatório de Dados de Registro do RVS / RF"
                           : " Relatório de Dados de Registro do RAS / RP");
    EXPECT_EQ(f->lbParte->text(), lado().venda ? "Vendedor:" : "Adquirente:");
    EXPECT_EQ(f->lbReferencia->text(), "Referência " + lado().sigla + ":");
    // Nothing filled in: the reference box (acquisition side) or the code box (sale side).
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().texto, TextoSemCriterio);
    EXPECT_EQ(QApplication::focusWidget(),
              lado().venda ? static_cast<QWidget *>(f->edID_Parte) : f->edID_Referencia);
    EXPECT_EQ(visto.vezes, 0);
}

TEST_P(FormRegistro, geraPorPeriodoEPorReferencia)
{
    FormDadosRegistro *f = abreRegistro();
    ASSERT_NE(f, nullptr);
    const QString k = lado().chave;
    const QString pag = lado().chavePagamento;

    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.nomeArquivo, "0101202431012024");
    EXPECT_EQ(visto.variaveis.value("DATA_INICIAL"), "01/01/2024");
    EXPECT_EQ(visto.variaveis.value("DATA_FINAL"), "31/01/2024");
    EXPECT_TRUE(visto.converteNulos);
    EXPECT_EQ(visto.pontes, QStringList({"frxDBDataset", "frxDBDataset2"}));
    EXPECT_EQ(coluna(visto.linhas["frxDBDataset"], k), QStringList{"AB-1/24"});
    // Only the payments registered in the period.
    EXPECT_EQ(coluna(visto.linhas["frxDBDataset2"], pag), QStringList{"P11"});
    EXPECT_EQ(textosDe(visto.paginas, "Periodo"), QStringList{"Período: 01/01/2024 a 31/01/2024"});

    // A reference found clears the period; every payment of the record prints.
    poePeriodo(f, {}, {});
    confirma(f->edID_Referencia, "AB-1/24");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 2);
    EXPECT_EQ(visto.nomeArquivo, "AB124");
    EXPECT_EQ(visto.variaveis.value("DATA_INICIAL"), "");
    EXPECT_EQ(visto.variaveis.value("DATA_FINAL"), "");
    EXPECT_EQ(textosDe(visto.paginas, "Pagamento"), QStringList({"P11", "P12"}));
    EXPECT_EQ(textosDe(visto.paginas, "PagSituacao"), QStringList({"", "Cancelado"}));
}

// The report as a PDF file reads back with its texts, and without what must not print.
TEST_P(FormRegistro, pdfLidoPeloPdftotext)
{
    auto *f = abreRegistro();
    ASSERT_NE(f, nullptr);
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    const QString s = lado().sigla;
    const std::optional<QString> pdf = confereNoPdf({"Relatório de Dados de Registro do " + s,
                                                     "Período: 01/01/2024 a 31/01/2024",
                                                     s + ": AB-1/24",
                                                     "P11",
                                                     "Página 1 de 1"},
                                                    {"P12", "AB-3/24"});
    // The page header repeats the title from page 2 on: page 1 shows it once.
    if (pdf) {
        EXPECT_EQ(pdf->count("Relatório de Dados de Registro do " + s), 1);
    }
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window, filled in, and the first page of its report saved as PNGs to look at.
TEST_P(FormRegistro, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto *f = abreRegistro();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "1");
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormRegistro, testing::Bool(), nomeLado);

} // namespace
