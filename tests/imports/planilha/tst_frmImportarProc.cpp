// The general process import window as the user works it, offscreen: opened through the
// launcher (several at once), the path picked or typed, a missing file reported on leaving the
// box, and a run started from the window, which stays open and idle-proof while it runs.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "imports/planilha/uImportarProc.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FormImportarProc : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Each test starts from a default session, and TearDown resets it again, so no state
        // chosen by one test reaches the next.
        sessao() = Sessao{};
        // The launcher below finds the window by its class name, so this registration has to come
        // before any call to abre().
        registraFormsImportacao();
    }
    void TearDown() override
    {
        // Several windows of this kind can be open at once after a test, so every one of them is
        // closed, not just the last one opened.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmImportarProc *>(w))
                w->close();
        // Any deletion that those closes posted is carried out here, before the session and the
        // database go, rather than left for an event loop that may never run again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    // The launcher is used here instead of constructing the window directly, so each test works
    // the window as the menu would open it.
    TfrmImportarProc *abre()
    {
        auto *f = qobject_cast<TfrmImportarProc *>(lancaForm(QStringLiteral("TfrmImportarProc")));
        // EXPECT rather than ASSERT is used here, because gtest's ASSERT macros can only return
        // from void functions; callers ASSERT on the pointer that comes back.
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }

    // A workbook of one acquisition row: 36 columns, the reference in column 26.
    QString planilhaDeUmaLinha(const QString &referencia)
    {
        // A header row named C1 to C36 and a data row of 36 empty cells are built first, so every
        // column exists even when it is left blank.
        QStringList cabecalho, linha;
        for (int c = 1; c <= 36; ++c) {
            cabecalho << QStringLiteral("C%1").arg(c);
            linha << QString();
        }
        const QList<QPair<int, QString>> celulas{
            {1, QStringLiteral("RAS")},
            {5, QStringLiteral("ACME DO BRASIL")},
            {6, QStringLiteral("11.222.333/0001-81")},
            {8, QStringLiteral("ACME GMBH")},
            {9, QStringLiteral("Hauptstrasse 1")},
            {13, QStringLiteral("023")},
            {15, QStringLiteral("1.0101.10.00")},
            {16, QStringLiteral("023")},
            {17, QStringLiteral("1")},
            {18, QStringLiteral("978")},
            {19, QStringLiteral("01/02/2026")},
            {20, QStringLiteral("28/02/2026")},
            {21, QStringLiteral("1.234,56")},
            {26, referencia},
            {35, QStringLiteral("INV-1")},
            {36, QStringLiteral("15/02/2026")},
        };
        // Columns are 1-based, so column 26, the reference, is written to index 25.
        for (const auto &[coluna, texto] : celulas)
            linha[coluna - 1] = texto;
        // The two rows are joined with ';' and written to a file, and the path that comes back is
        // what the tests put into the path box.
        return escreve(QStringLiteral("processos.csv"),
                       (cabecalho.join(';') + '\n' + linha.join(';') + '\n').toUtf8());
    }
};

TEST_F(FormImportarProc, abrePeloLancadorUmaOuVariasVezes)
{
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Importação de Processos (Planilha Excel)"));
    EXPECT_EQ(f->lbCaminho->text(), QStringLiteral("Caminho do Arquivo:"));
    EXPECT_EQ(f->btnProcurar->text(), QStringLiteral("&Procurar..."));
    EXPECT_EQ(f->cbAutoPagto->text(), QStringLiteral(" Gerar RP / RF Automaticamente"));
    EXPECT_EQ(f->btnImportar->text(), QStringLiteral("&Importar"));
    EXPECT_EQ(f->btnSair->text(), QStringLiteral("&Sair"));
    EXPECT_FALSE(f->cbAutoPagto->isChecked());
    // The tab chain runs as the controls are listed.
    QStringList cadeia;
    // The walk starts at the path box and steps through the focus chain, collecting five names.
    QWidget *w = f->cbCaminho;
    for (int i = 0; i < 5; ++i) {
        cadeia << w->objectName();
        w = w->nextInFocusChain();
        // Widgets without Tab focus, such as the label, are skipped, so only controls that Tab
        // actually reaches are recorded.
        while (w && (w->focusPolicy() & Qt::TabFocus) == 0)
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(cadeia,
              (QStringList{"cbCaminho", "btnProcurar", "cbAutoPagto", "btnImportar", "btnSair"}));
    // Another launch opens another window.
    TfrmImportarProc *g = abre();
    ASSERT_NE(g, nullptr);
    EXPECT_NE(f, g);
}

TEST_F(FormImportarProc, procurarRespeitaOArquivoEscolhido)
{
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    f->cbCaminho->setEditText(QStringLiteral("/antes.xlsx"));
    // The empty answer queued here stands for a cancelled file dialog, so the path already typed
    // must survive.
    roteiro.respostas << QString();
    f->btnProcurar->click();
    EXPECT_EQ(f->cbCaminho->currentText(), QStringLiteral("/antes.xlsx")) << "cancelled";
    // The chosen path has spaces on both sides and must land trimmed in the box.
    roteiro.respostas << QStringLiteral("  /pasta/processos.xlsx ");
    f->btnProcurar->click();
    EXPECT_EQ(f->cbCaminho->currentText(), QStringLiteral("/pasta/processos.xlsx"));
}

TEST_F(FormImportarProc, arquivoInexistenteAoSairDaCaixa)
{
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    f->cbCaminho->setEditText(planilhaDeUmaLinha(QStringLiteral("P1")));
    // The exit handler is called directly, as leaving the box would call it; a file that exists
    // raises no message.
    f->cbCaminhoExit();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    f->cbCaminho->setEditText(arquivo(QStringLiteral("nao-existe.xlsx")));
    f->cbCaminhoExit();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Arquivo não encontrado!"));
}

TEST_F(FormImportarProc, importarSemCaminhoNaoFazNada)
{
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    // A path of spaces only counts as no path: Import shows no message and reports no progress.
    f->cbCaminho->setEditText(QStringLiteral("   "));
    f->btnImportar->click();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(andamento.passos.isEmpty());
}

// The run started from the window: while it goes on (input is let through at every row) the
// window cannot be closed and its controls are off; afterwards all is back, and the row is in.
TEST_F(FormImportarProc, importaComAJanelaPresaDuranteAExecucao)
{
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    f->cbCaminho->setEditText(planilhaDeUmaLinha(QStringLiteral("P1")));
    // With automatic RP / RF on, the run must also write the RAS_RP row checked below.
    f->cbAutoPagto->setChecked(true);
    int vistosDurante = 0;
    // This callback runs on each progress step while the import is going on; only "avanca" steps
    // are checked, and each one must find the window locked.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        if (p.tipo != QLatin1String("avanca"))
            return;
        ++vistosDurante;
        EXPECT_TRUE(f->importando());
        EXPECT_FALSE(f->btnImportar->isEnabled());
        EXPECT_FALSE(f->btnSair->isEnabled());
        // close() returns false while the run goes on, and the window stays visible.
        EXPECT_FALSE(f->close());
        EXPECT_TRUE(f->isVisible());
    };
    f->btnImportar->click();
    // The callback captures f and local variables by reference, so it is cleared before the test
    // ends.
    andamento.aoPasso = {};
    EXPECT_GT(vistosDurante, 0);
    EXPECT_FALSE(f->importando());
    EXPECT_TRUE(f->btnImportar->isEnabled());
    EXPECT_TRUE(f->btnSair->isEnabled());
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS"), QStringLiteral("ID_RAS = 'P1'")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_RP"), QStringLiteral("ID_RAS = 'P1'")), 1);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().tipo, QStringLiteral("informacao"));
    EXPECT_TRUE(roteiro.vistas.last().texto.contains(QStringLiteral("recebidos com êxito!")))
        << roteiro.vistas.last().texto.toStdString();
    EXPECT_TRUE(f->close());
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormImportarProc, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    // FAIL() ends the capture when no prefix is given.
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmImportarProc *f = abre();
    ASSERT_NE(f, nullptr);
    f->cbCaminho->setEditText(QStringLiteral("/home/usuario/Planilhas/processos-2026.xlsx"));
    // The short wait lets pending layout and paint events run before the window is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmImportarProc.png")));
}

} // namespace
