// The checking forms of both sides opened through the launcher: their texts and profile, and a
// run's request as the preview receives it (bound rows, file name, nulls, logo, pages).
#include "reports/conferencia/FormConferencia.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class FormConf : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout("Conf_" + lado().sigla);
    }
    QString chave() const { return "TfrmConf_" + lado().sigla; }
    FormConferencia *abreConf() { return abre<FormConferencia>(chave()); }
};

TEST_P(FormConf, abrePeloMenuComOsTextosDoLado)
{
    FormConferencia *f = abreConf();
    ASSERT_NE(f, nullptr);
    const QString s = lado().sigla;
    EXPECT_EQ(f->windowTitle(), " Conferência de " + s);
    EXPECT_EQ(f->rgFiltroData->title(), " Filtrar por Data de ");
    EXPECT_EQ(f->rbRegistro->text(), "Registro do " + s);
    EXPECT_EQ(f->rbCadastro->text(), "Cadastro");
    EXPECT_EQ(f->rbInicioOperacao->text(), "Início da Operação");
    EXPECT_TRUE(f->rbRegistro->isChecked());
    EXPECT_EQ(f->lbParte->text(), lado().venda ? "Vendedor:" : "Adquirente:");
    FormConferencia *outro = abreConf(); // several may be open
    EXPECT_NE(outro, f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));

    // Nothing filled in: the reference box gets the focus on both sides; nothing runs.
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().texto, TextoSemCriterio);
    EXPECT_EQ(QApplication::focusWidget(), f->edID_Referencia);
    EXPECT_EQ(visto.vezes, 0);

    // A reference without record: the acquisition side clears the party code too, the sale
    // side only the period.
    confirma(f->edID_Parte, "999");
    confirma(f->edID_Referencia, "ZZ9");
    EXPECT_EQ(roteiro.vistas.last().texto, s + " ZZ9 não encontrado!");
    EXPECT_EQ(f->edID_Parte->text(), lado().venda ? "999" : "");
}

// A reference found, then a period filled (as in another report form): both filter, by the
// operations' start.
TEST_P(FormConf, geraReferenciaEPeriodoPeloInicioDaOperacao)
{
    gravaLogotipo();

    FormConferencia *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, "AB-1/24");
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    f->rbInicioOperacao->setChecked(true);
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);

    ASSERT_EQ(visto.vezes, 1) << (roteiro.vistas.isEmpty()
                                      ? std::string()
                                      : roteiro.vistas.last().texto.toStdString());
    EXPECT_EQ(visto.nomeArquivo, "AB124_0101202431012024");
    EXPECT_FALSE(visto.converteNulos);
    EXPECT_TRUE(visto.logotipo);
    QStringList pontes;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13})
        pontes << DadosRelatorio::ponte(n);
    EXPECT_EQ(visto.pontes, pontes);
    EXPECT_EQ(colunas(visto.linhas["frxDBDataset"], {lado().chave, "MIN_DATA_INICIO"}),
              QStringList{"AB-1/24|05/01/2024"});
    // The details follow their masters in the prepared pages.
    EXPECT_EQ(textosDe(visto.paginas, "Enquadramento"), QStringList{"101"});
    EXPECT_EQ(textosDe(visto.paginas, "DI"), QStringList{"24/0000001-1"});
    EXPECT_EQ(textosDe(visto.paginas, "Pagamento"), QStringList({"P11", "P12"}));
    EXPECT_EQ(textosDe(visto.paginas, "InicioOperacao"),
              QStringList{"Início da Operação: 05/01/2024"});
}

// The other party's address line: the street number after ", " when there is one, and no
// stray ", " when there is none.
TEST_P(FormConf, enderecoSemNumeroSemVirgulaSolta)
{
    const QList<QPair<const char *, QString>> casos = {
        {"'100'", "Endereço: Main Street, 100  - Boston "},
        {"NULL", "Endereço: Main Street  - Boston "},
        {"' '", "Endereço: Main Street  - Boston "},
    };
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    for (const auto &[numero, linha] : casos) {
        SCOPED_TRACE(numero);
        executa(QStringLiteral("UPDATE ADQ_VEND SET NUMERO = %1 WHERE ID_ADQ_VEND = 10")
                    .arg(QLatin1String(numero)));
        visto = {};
        confirma(f->edID_Referencia, "AB-1/24");
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        ASSERT_EQ(visto.vezes, 1);
        EXPECT_EQ(textosDe(visto.paginas, "OutroEndereco"), QStringList{linha});
    }
}

// The report as a PDF file reads back with its texts, and without what must not print.
TEST_P(FormConf, pdfLidoPeloPdftotext)
{
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, "AB-1/24");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    const QString s = lado().sigla;
    const std::optional<QString> pdf =
        confereNoPdf({"Conferência de " + s,
                      s + ": AB-1/24",
                      "Enquadramento:",
                      "Vivo",
                      "24/0000001-1",
                      "24/0000000011",
                      "Cancelado",
                      "PROT6",
                      "Página 1 de 1"},
                     {"Pendente", "Enviado", "24/0000002-2", "24/0000000022"});
    // The page header repeats the title from page 2 on: page 1 shows it once.
    if (pdf) {
        EXPECT_EQ(pdf->count("Conferência de " + s), 1);
    }
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window, filled in, and the first page of its report saved as PNGs to look at.
TEST_P(FormConf, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "1");
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormConf, testing::Bool(), nomeLado);

} // namespace
