// The deadline report forms of both sides, opened through the launcher: texts, the run with its
// progress bar, variables and file name, and the printed pages.
#include "reports/prazos/FormRelatPrazos.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class FormPrazos : public FormRelatorioTeste
{
protected:
    QString chave() const { return QStringLiteral("TfrmRelat_%1_Prazos").arg(lado().sigla); }

    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout(lado().sigla + "_Prazos");
    }

    void gravaRegistros() override
    {
        const LadoLote &l = lado();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, %4) VALUES ('X1', 7, "
                               "'CLI 1', '1412345678')")
                    .arg(l.registro, l.chave, l.parte.coluna, l.numero));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('X2', 8)")
                    .arg(l.registro, l.chave, l.parte.coluna));
        for (const auto &[id, inicio] :
             {std::pair{"X1", "'2014-02-10'"}, std::pair{"X2", "'2013-05-02'"}})
            executa(
                QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DATA_INICIO) VALUES ('%3', 1, %4)")
                    .arg(l.operacao, l.chave, QLatin1String(id), QLatin1String(inicio)));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4) VALUES ('X1', 'F1', "
                               "'NF 77', '2014-03-05')")
                    .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento));
    }

    FormRelatPrazos *abre() { return FormRelatorioTeste::abre<FormRelatPrazos>(chave()); }
};

TEST_P(FormPrazos, abreVariasVezesComOsTextosDoLado)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Relatório de Prazos - ") + lado().sigla);
    EXPECT_EQ(f->lbParte->text(),
              GetParam() ? QStringLiteral("Vendedor") : QStringLiteral("Adquirente:"));
    EXPECT_EQ(f->edID_Parte->objectName(), "edID_" + lado().parte.titulo);
    // Only the sale side checks the date order on leaving the initial date too.
    EXPECT_EQ(f->perfil().dataInicialConfereOrdem, GetParam());
    FormRelatPrazos *g = abre();
    EXPECT_NE(f, g);
}

// A party and a period: the rows, variables, file name and pages; the bar counted the records
// and was closed before the preview; "&Gerar" was off during the run.
TEST_P(FormPrazos, geraComParteEPeriodo)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    EXPECT_EQ(f->edParte->text(), QStringLiteral("ACME LTDA"));
    poePeriodo(f, QDate(2014, 1, 1), QDate(2014, 12, 31));
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.nomeArquivo, lado().sigla + QStringLiteral("_PRAZOS_7_0101201431122014"));
    EXPECT_EQ(visto.variaveis.value(lado().parte.lista), QStringLiteral("7 - ACME LTDA"));
    EXPECT_EQ(visto.variaveis.value("DATA_INICIAL"), QStringLiteral("01/01/2014"));
    EXPECT_EQ(visto.variaveis.value("DATA_FINAL"), QStringLiteral("31/12/2014"));
    EXPECT_EQ(visto.pontes, QStringList({"frxDBDataset", "frxDBDataset2"}));
    EXPECT_EQ(linhasDaPonte(1), 1);
    EXPECT_EQ(linhasDaPonte(2), 1);
    EXPECT_FALSE(visto.gerarLigado);
    EXPECT_FALSE(visto.barraAberta);
    const QString texto = visto.paginas.texto();
    EXPECT_TRUE(texto.contains(QStringLiteral("14/12345678"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("NF 77")));
    EXPECT_EQ(andamento.resumo("inicia"), QStringList({"0/1 Gerando Relatório, aguarde..."}));
    EXPECT_TRUE(f->btnGerar->isEnabled());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// The report as the user saves it: the PDF holds the record line and its payment line.
TEST_P(FormPrazos, pdfComRegistroEPagamento)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    const std::optional<QString> pdf =
        confereNoPdf({"Relatório de Prazos - " + lado().sigla, "7 - ACME LTDA", "Página 1 de 1"});
    if (!pdf)
        return; // confereNoPdf has failed the test
    const QString &t = *pdf;
    EXPECT_TRUE(
        t.contains(QRegularExpression(QStringLiteral("X1 +CLI 1 +14/12345678 .*30/05/2014"))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("NF 77 +05/03/2014 +30/04/2014"))))
        << t.toStdString();
}

// Without a party the variable stays empty; a period alone lists by it.
TEST_P(FormPrazos, semParteVariavelVazia)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    poePeriodo(f, QDate(2013, 1, 1), QDate(2014, 12, 31));
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.nomeArquivo, lado().sigla + QStringLiteral("_PRAZOS_0101201331122014"));
    EXPECT_EQ(visto.variaveis.value(lado().parte.lista), QString());
    EXPECT_EQ(linhasDaPonte(1), 2);
}

// A code that is no whole number: the not-found text, and no run.
TEST_P(FormPrazos, codigoInvalidoNaoGera)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7A"));
    gera(f);
    EXPECT_EQ(visto.vezes, 0);
    EXPECT_EQ(f->edParte->text(), QStringLiteral("<%1 não encontrado>").arg(lado().parte.titulo));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_P(FormPrazos, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    poePeriodo(f, QDate(2014, 1, 1), QDate(2014, 12, 31));
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormPrazos, testing::Bool(), nomeLado);

} // namespace
