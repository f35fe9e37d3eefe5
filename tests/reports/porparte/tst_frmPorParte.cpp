// The per-counterparty forms of both sides opened through the launcher: the role box and the
// side's texts, and runs by role, with and without a code, as the preview receives them.
#include "reports/porparte/FormPorParte.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class FormParte : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout(layout());
    }
    QString layout() const { return lado().venda ? "RVS_Vendedor" : "RAS_Adquirente"; }
    QString chave() const { return "TfrmRelat_" + layout(); }
    FormPorParte *abreParte() { return abre<FormPorParte>(chave()); }
};

TEST_P(FormParte, papelETextosDoLado)
{
    FormPorParte *f = abreParte();
    ASSERT_NE(f, nullptr);
    const bool v = lado().venda;
    EXPECT_EQ(f->windowTitle(),
              v ? " Relatório - RVS por Vendedor / Adquirente"
                : " Relatório - RAS por Adquirente / Vendedor");
    EXPECT_EQ(f->cbAdq_Vend->count(), 2);
    EXPECT_EQ(f->cbAdq_Vend->currentText(), v ? "Vendedor..:" : "Adquirente:");
    EXPECT_FALSE(f->cbAdq_Vend->isEditable());
    EXPECT_EQ(f->cbAdq_Vend->toolTip(), v ? "Selecione o Filtro" : "");
    EXPECT_EQ(f->lbParte, nullptr); // the role box stands in the label's place
    EXPECT_EQ(f->edID_Parte->toolTip(),
              v ? "Informe o Vendedor / Adquirente" : "Informe o Adquirente");
    EXPECT_EQ(f->btnPesquisa_Parte->toolTip(),
              v ? "Pesquisar Vendedor / Adquirente" : "Pesquisar Adquirente");

    // An empty code shows the not-found text too; Gerar without a period asks for a criterion
    // with the focus in the code box.
    const QString naoEncontrado =
        v ? "<Vendedor / Adquirente não encontrado>" : "<Adquirente / Vendedor não encontrado>";
    confirma(f->edID_Parte, "");
    EXPECT_EQ(f->edParte->text(), naoEncontrado);
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().texto, TextoSemCriterio);
    EXPECT_EQ(QApplication::focusWidget(), f->edID_Parte);

    // A code that is not a whole number runs nothing.
    confirma(f->edID_Parte, "1A");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    EXPECT_EQ(f->edParte->text(), naoEncontrado);
    EXPECT_EQ(visto.vezes, 0);
}

TEST_P(FormParte, geraPeloPapelComESemCodigo)
{
    FormPorParte *f = abreParte();
    ASSERT_NE(f, nullptr);
    const QString outroPapel = lado().venda ? "Adquirente:" : "Vendedor..:";
    const QString s = lado().sigla;
    const QString id = lado().venda ? "VEND_ID" : "ADQ_ID";

    // Without a code, the other role: rows grouped by the party of that role.
    f->cbAdq_Vend->setCurrentIndex(1);
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 3, 31));
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.variaveis.value("ADQ_VEND"), outroPapel);
    EXPECT_EQ(visto.nomeArquivo, "0101202431032024");
    EXPECT_EQ(colunas(visto.linhas["frxDBDataset"], {id, lado().chave}),
              QStringList({"10|AB-1/24", "11|AB-2/24"}));
    EXPECT_EQ(textosDe(visto.paginas, "Papel"), QStringList({outroPapel, outroPapel}));

    // With the code as well; the client reference first in the lookups puts it in the key's
    // column.
    sessao().nPosRefCliente = 0;
    sessao().nPosCodigo = 1;
    confirma(f->edID_Parte, "10");
    EXPECT_EQ(f->edParte->text(), "Vendor Abroad");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 2);
    EXPECT_EQ(visto.nomeArquivo, s + "_10_0101202431032024");
    EXPECT_EQ(colunas(visto.linhas["frxDBDataset"], {id, s + "_ID", lado().chave}),
              QStringList{"10|AB-1/24|CLI AB-1/24"});
    EXPECT_EQ(textosDe(visto.paginas, "Registro"), QStringList{"CLI AB-1/24"});
}

// The report as a PDF file reads back with its texts, and without what must not print.
TEST_P(FormParte, pdfLidoPeloPdftotext)
{
    auto *f = abreParte();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "1");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    const QString titulo = lado().venda ? "Relatório - RVS por Vendedor / Adquirente"
                                        : "Relatório - RAS por Adquirente / Vendedor";
    const std::optional<QString> pdf = confereNoPdf({titulo,
                                                     lado().venda ? "Vendedor..:" : "Adquirente:",
                                                     "1 - Cliente Um",
                                                     "AB-1/24",
                                                     "300,00",
                                                     "Página 1 de 1"},
                                                    {"AB-2/24"});
    // The page header repeats the title from page 2 on: page 1 shows it once.
    if (pdf) {
        EXPECT_EQ(pdf->count(titulo), 1);
    }
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window, filled in, and the first page of its report saved as PNGs to look at.
TEST_P(FormParte, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto *f = abreParte();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "10");
    f->cbAdq_Vend->setCurrentIndex(1);
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormParte, testing::Bool(), nomeLado);

} // namespace
