/*
 * Exercises the spreadsheet-by-period form for both sides: the parameter selects the RVS profile
 * and form when true and the RAS ones when false. Each test starts from client 1 in ADQ_VEND and
 * one record 'A1' with one operation. It launches the window by its form key and drives it with
 * clicks and typing. It then checks the dialogs captured in roteiro, the progress steps seen
 * through andamento, the written workbook and ERRO.LOG. SetUp registers the period spreadsheets
 * and replaces the URL opener before any test calls abre, and TearDown closes both form keys
 * whichever side ran.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "platform/Erros.h"
#include "platform/PastaPrograma.h"
#include "platform/planilha/Planilha.h"
#include "reports/planilha/Relat_Plan_Regras.h"
#include "reports/planilha/uRelat_RAS_Plan.h"
#include "reports/planilha/uRelat_RVS_Plan.h"
#include "tests/registers/Apoio.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each side's form through the launcher, over one record of client 1.
class FormPlanilha : public CadastroTeste, public testing::WithParamInterface<bool>
{
protected:
    // The titles, date items and side used by every assertion come from here, so each test runs
    // once per profile.
    const PerfilPlanilha &perfil() const
    {
        return GetParam() ? perfilPlanilhaRVS() : perfilPlanilhaRAS();
    }
    // Dereferences the profile's side pointer, so both profiles must have one set.
    const LadoLote &lado() const { return *perfil().lado; }
    QString chaveForm() const
    {
        // The key handed to lancaForm; it must pick the same side as perfil, or the form and the
        // expected texts would disagree.
        return GetParam() ? QStringLiteral("TfrmRelat_RVS_Plan")
                          : QStringLiteral("TfrmRelat_RAS_Plan");
    }

    void SetUp() override
    {
        CadastroTeste::SetUp();
        registraPlanilhasPeriodo();
        const LadoLote &l = lado();
        executa(
            QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME, "
                           "VALOR_PROCESSO) VALUES (1, 1, '12345678000199', 'Cliente Um', 100)"));
        // The record table, key column and party column come from the side, so the same seed works
        // for RAS and RVS; party 1 ties the record to the client above.
        executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('A1', 1)")
                    .arg(l.registro, l.chave, l.parte.coluna));
        // One operation of value 10 on record 'A1', so a build for client 1 has data to write.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('A1', 1, 10)")
                    .arg(l.operacao, l.chave));
        // The opener only records the local path and returns abrirDaCerto, so no program starts
        // during tests, and a test can force an opening failure by setting it to false.
        ambiente().abridorUrl = [this](const QUrl &u) {
            abertos << u.toLocalFile();
            return abrirDaCerto;
        };
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRelat_RAS_Plan"));
        removeForm(QStringLiteral("TfrmRelat_RVS_Plan"));
        CadastroTeste::TearDown();
    }
    FormPlanilhaPeriodo *abre()
    {
        // qobject_cast yields null if the launcher returns nothing or another type; EXPECT lets
        // the test go on so the caller's ASSERT reports it.
        auto *f = qobject_cast<FormPlanilhaPeriodo *>(lancaForm(chaveForm()));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            // Waiting for activation matters because later checks read focus and rely on the
            // newest window being active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    QString arquivoGerado() const
    {
        // Expected output path: for sigla RAS it is <program folder>/Planilha/RAS_1.xlsx, the same
        // name the success message reports.
        return QDir(pastaPrograma())
            .filePath(QStringLiteral("Planilha/") + lado().sigla + QStringLiteral("_1.xlsx"));
    }

    // Local paths passed to the fake opener, in call order.
    QStringList abertos;
    // What the fake opener returns; true means the opening succeeded.
    bool abrirDaCerto = true;
};

TEST_P(FormPlanilha, abreUmaJanelaPorCliqueComOsTextosDoLado)
{
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    // A second launch must give a new window rather than reuse the first.
    FormPlanilhaPeriodo *outra = abre();
    EXPECT_NE(outra, f);
    const QString parte = lado().parte.titulo;
    EXPECT_EQ(f->windowTitle(), perfil().titulo);
    // Widget names follow the side's party title: with title T they are edID_T and edT.
    EXPECT_EQ(f->edID_Cliente->objectName(), QStringLiteral("edID_") + parte);
    EXPECT_EQ(f->edCliente->objectName(), QStringLiteral("ed") + parte);
    EXPECT_EQ(f->btnPesquisa_Cliente->toolTip(), QStringLiteral("Pesquisar ") + parte);
    EXPECT_EQ(f->rgFiltroData->title(), QStringLiteral(" Filtrar por Data de "));
    // Button 3's text comes from the profile's date items, and button 0 starts checked.
    EXPECT_EQ(f->grupoFiltroData->button(3)->text(), perfil().itensData[3]);
    EXPECT_TRUE(f->grupoFiltroData->button(0)->isChecked());
    EXPECT_EQ(f->cbSaldo->itemText(3),
              GetParam() ? QStringLiteral("Sem Faturamentos") : QStringLiteral("Sem Pagamentos"));
    EXPECT_EQ(f->cbSituacao->count(), 5);
    EXPECT_EQ(f->btnGerar->text(), QStringLiteral("&Gerar"));

    // The second window is the active one.
    ASSERT_NE(outra, nullptr);
    // No ADQ_VEND row has ID 9, so the name field shows the not-found text built from the party
    // title.
    digitaEConfirma(outra->edID_Cliente, QStringLiteral("9"));
    EXPECT_EQ(outra->edCliente->text(), QStringLiteral("<%1 não encontrado>").arg(parte));
    digitaEConfirma(outra->edID_Cliente, QStringLiteral("1"));
    EXPECT_EQ(outra->edCliente->text(), QStringLiteral("Cliente Um"));
    // A valid code moves the focus on to the start date.
    EXPECT_TRUE(outra->dtData_Inicial->hasFocus());
}

TEST_P(FormPlanilha, semCriterioAvisaEPoeOFocoNoCliente)
{
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    // Focus is moved away first, so the check below proves that Gerar puts it back on the client
    // code.
    f->btnSair->setFocus();
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas[0].texto, TextoSemCriterio);
    EXPECT_TRUE(f->edID_Cliente->hasFocus());
    // With no criterion nothing is written, so the Planilha folder is never created.
    EXPECT_FALSE(QDir(pastaPrograma()).exists(QStringLiteral("Planilha")));
}

TEST_P(FormPlanilha, datasForaDeOrdemAvisadasAoSair)
{
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setDate(QDate(2014, 5, 1));
    f->dtData_Final->setDate(QDate(2014, 4, 1));
    // Called directly, standing for leaving the date field.
    f->saiData();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("informacao"));
    EXPECT_EQ(roteiro.vistas[0].texto, TextoOrdemDatas);
    EXPECT_TRUE(f->dtData_Final->hasFocus());
    // Gerar still runs: the reversed period matches nothing.
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    // last() because the earlier order notice is still in the list.
    EXPECT_EQ(roteiro.vistas.last().texto, TextoNenhumProcessoPlanilha);
}

TEST_P(FormPlanilha, geraComGerarDesligadoEAbreOArquivo)
{
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    bool gerarLigado = true;
    // Runs on each progress step; gerarLigado ends false only if some advance step saw Gerar
    // disabled.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        if (p.tipo == QLatin1String("avanca"))
            gerarLigado = gerarLigado && f->btnGerar->isEnabled();
    };
    // Answer 2 picks the third button, A&brir Arquivo, so the file itself is opened; later answer
    // 1 picks &Abrir Pasta.
    roteiro.respostas = {QVariant(2)};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    EXPECT_FALSE(gerarLigado);
    EXPECT_TRUE(f->btnGerar->isEnabled());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    const auto &v = roteiro.vistas[0];
    EXPECT_EQ(v.tipo, QStringLiteral("mensagem"));
    EXPECT_EQ(v.texto, QStringLiteral("Arquivo %1_1.xlsx\r gerado com êxito!").arg(lado().sigla));
    EXPECT_EQ(v.botoes,
              (QStringList{QStringLiteral("&OK"),
                           QStringLiteral("&Abrir Pasta"),
                           QStringLiteral("A&brir Arquivo")}));
    EXPECT_EQ(abertos, QStringList{arquivoGerado()});
    // Reads the written workbook back; that position holds the record key A1 seeded in SetUp.
    EXPECT_EQ(LeitorPlanilha(arquivoGerado()).texto(0, 7, 0), QStringLiteral("A1"));

    // Again, the folder this time: the file is replaced without a question.
    roteiro.respostas = {QVariant(1)};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    // Only one new view: the existing file is overwritten without a confirmation dialog.
    EXPECT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(abertos.last(), QFileInfo(arquivoGerado()).absolutePath());
}

// A failure while the workbook is built, one while it is saved and one while the file is
// opened: each message says which step failed, with its ERRO.LOG line; no file from the
// failed build or save, and the bar closed.
TEST_P(FormPlanilha, falhasMostradasERegistradas)
{
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        // Throws only on an advance step whose text names the payment acronym, so the failure
        // happens while the workbook is being built.
        if (p.tipo == QLatin1String("avanca") && p.texto.contains(lado().siglaPagamento))
            throw ErroBanco(QStringLiteral("falha injetada"));
    };
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("OCORREU UM ERRO AO SELECIONAR OS PROCESSOS\rPor favor entre em "
                             "contato com o suporte técnico\rERRO: falha injetada"));
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_FALSE(QFile::exists(arquivoGerado()));
    EXPECT_TRUE(f->btnGerar->isEnabled());
    // The first log line starts with the profile's unit, then the error text.
    EXPECT_EQ(linhasLog(QStringLiteral("ERRO.LOG")).value(0),
              perfil().unidade + QStringLiteral(" - ERRO: falha injetada"));

    // Cleared so the next builds run without the injected failure.
    andamento.aoPasso = {};
    // A file where the folder Planilha should be: the save fails.
    {
        // A plain file named Planilha blocks the folder from being created; the scope closes it
        // before the click.
        QFile bloqueio(QDir(pastaPrograma()).filePath(QStringLiteral("Planilha")));
        ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    }
    roteiro.vistas.clear();
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO GRAVAR A PLANILHA\r")));
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_TRUE(f->btnGerar->isEnabled());
    // Removing the blocking file lets the third build save.
    ASSERT_TRUE(QFile::remove(QDir(pastaPrograma()).filePath(QStringLiteral("Planilha"))));

    roteiro.vistas.clear();
    abrirDaCerto = false;
    roteiro.respostas = {QVariant(2)};
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    // Two views: the success message, then the error from the failed opening; the saved file
    // stays.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(
        roteiro.vistas[1].texto.startsWith(QStringLiteral("OCORREU UM ERRO AO ABRIR A PASTA\r")));
    EXPECT_TRUE(QFile::exists(arquivoGerado()));
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_P(FormPlanilha, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    // FAIL returns from the test, so nothing is captured without a destination.
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormPlanilhaPeriodo *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    f->cbSituacao->setCurrentIndex(2);
    // The short wait lets the window repaint with the chosen values before grab.
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + chaveForm() + QStringLiteral(".png")));
}

// Test names end in RAS for false and RVS for true.
INSTANTIATE_TEST_SUITE_P(Lados, FormPlanilha, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
