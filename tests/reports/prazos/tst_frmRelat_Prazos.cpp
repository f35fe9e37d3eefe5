// The deadline report forms of both sides, opened through the launcher: texts, the run with its
// progress bar, variables and file name, and the printed pages.
#include "app/dados/LadoLote.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "reports/prazos/FormRelatPrazos.h"
#include "tests/reports/TextoPdf.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Visto
{
    QString nomeArquivo;
    QHash<QString, QString> variaveis;
    QStringList pontes;
    int registros = 0, pagamentos = 0;
    QString texto;
    std::optional<QString> pdf; // the PDF export read back
    bool gerarLigado = true;
    bool barraAberta = true;
};

class FormPrazos : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString chave() const { return QStringLiteral("TfrmRelat_%1_Prazos").arg(lado().sigla); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        QFile modelo(QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1_Prazos.json").arg(lado().sigla));
        ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
        escreve(QStringLiteral("Relatórios/%1_Prazos.json").arg(lado().sigla), modelo.readAll());
        registraRelatoriosPrazosLotes();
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
    void TearDown() override
    {
        for (const char *k : {"TfrmRelat_RAS_Prazos",
                              "TfrmRelat_RVS_Prazos",
                              "TfrmRelat_RAS_Lotes",
                              "TfrmRelat_RVS_Lotes"})
            removeForm(QLatin1String(k));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteBanco::TearDown();
    }

    FormRelatPrazos *abre()
    {
        auto *f = qobject_cast<FormRelatPrazos *>(lancaForm(chave()));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    // Clicks "&Gerar" with the preview replaced; what the preview received, if it opened.
    std::optional<Visto> gera(FormRelatPrazos *f)
    {
        std::optional<Visto> visto;
        TrocaVisualizador troca([&](const RelatorioPronto &r) {
            Visto v;
            v.nomeArquivo = r.nomeArquivo;
            v.variaveis = r.variaveis;
            v.pontes = r.dados.pontes();
            v.registros = int(r.dados.linhasDe(DadosRelatorio::ponte(1))->linhas.size());
            v.pagamentos = int(r.dados.linhasDe(DadosRelatorio::ponte(2))->linhas.size());
            v.texto = r.paginas.texto();
            v.pdf = textoPdf(r.paginas, arquivo(r.nomeArquivo + QStringLiteral(".pdf")));
            v.gerarLigado = f->btnGerar->isEnabled();
            v.barraAberta = andamento.barraAberta();
            visto = v;
        });
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        return visto;
    }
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
    f->dtData_Inicial->setDate(QDate(2014, 1, 1));
    f->dtData_Final->setDate(QDate(2014, 12, 31));
    const std::optional<Visto> v = gera(f);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nomeArquivo, lado().sigla + QStringLiteral("_PRAZOS_7_0101201431122014"));
    EXPECT_EQ(v->variaveis.value(lado().parte.lista), QStringLiteral("7 - ACME LTDA"));
    EXPECT_EQ(v->variaveis.value("DATA_INICIAL"), QStringLiteral("01/01/2014"));
    EXPECT_EQ(v->variaveis.value("DATA_FINAL"), QStringLiteral("31/12/2014"));
    EXPECT_EQ(v->pontes, QStringList({"frxDBDataset", "frxDBDataset2"}));
    EXPECT_EQ(v->registros, 1);
    EXPECT_EQ(v->pagamentos, 1);
    EXPECT_FALSE(v->gerarLigado);
    EXPECT_FALSE(v->barraAberta);
    EXPECT_TRUE(v->texto.contains(QStringLiteral("14/12345678"))) << v->texto.toStdString();
    EXPECT_TRUE(v->texto.contains(QStringLiteral("NF 77")));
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
    const std::optional<Visto> v = gera(f);
    ASSERT_TRUE(v);
    if (!v->pdf)
        GTEST_SKIP() << "pdftotext not installed";
    const QString &t = *v->pdf;
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Prazos - ") + lado().sigla))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("7 - ACME LTDA")));
    EXPECT_TRUE(
        t.contains(QRegularExpression(QStringLiteral("X1 +CLI 1 +14/12345678 .*30/05/2014"))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("NF 77 +05/03/2014 +30/04/2014"))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
}

// Without a party the variable stays empty; a period alone lists by it.
TEST_P(FormPrazos, semParteVariavelVazia)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setDate(QDate(2013, 1, 1));
    f->dtData_Final->setDate(QDate(2014, 12, 31));
    const std::optional<Visto> v = gera(f);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nomeArquivo, lado().sigla + QStringLiteral("_PRAZOS_0101201331122014"));
    EXPECT_EQ(v->variaveis.value(lado().parte.lista), QString());
    EXPECT_EQ(v->registros, 2);
}

// A code that is no whole number: the not-found text, and no run.
TEST_P(FormPrazos, codigoInvalidoNaoGera)
{
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7A"));
    const std::optional<Visto> v = gera(f);
    EXPECT_FALSE(v);
    EXPECT_EQ(f->edParte->text(), QStringLiteral("<%1 não encontrado>").arg(lado().parte.titulo));
}

// PRAVENTUM_CAPTURA=<prefix>: the window saved as a PNG to look at.
TEST_P(FormPrazos, capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        GTEST_SKIP() << "PRAVENTUM_CAPTURA not set";
    FormRelatPrazos *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    f->dtData_Inicial->setDate(QDate(2014, 1, 1));
    f->dtData_Final->setDate(QDate(2014, 12, 31));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + chave() + QStringLiteral(".png")));
    TrocaVisualizador troca([&](const RelatorioPronto &r) {
        EXPECT_TRUE(
            salvaPrimeiraPagina(r.paginas, destino + chave() + QStringLiteral("_pagina.png")));
    });
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Lados, FormPrazos, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
