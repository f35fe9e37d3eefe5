// The Siscomex web import window as the user works it, offscreen: opened through the launcher
// (one window), its controls and their rules, and a DI run against the fake service that ends
// with the declarations imported and the window ready for the next run.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "imports/siscomex/uImportarSISCOMEX.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "tests/imports/siscomex/SiscomexFalso.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the import window over the test database: each test starts with an empty session and
// the shared period cleared. Each test ends with every open import window closed and pending
// deletions run before the session and database are reset.
class FormImportarSISCOMEX : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        // Done before any test calls abre, which launches the window by its class name through
        // lancaForm.
        registraFormsImportacao();
        // The period is shared with the other period forms, so clearing both ends keeps a date
        // left by one test out of the next.
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
    }
    void TearDown() override
    {
        // Closes each import window still open, whichever test opened it, so the next launch does
        // not find an old one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmImportarSISCOMEX *>(w))
                w->close();
        // Runs pending deferred deletions now, so objects queued with deleteLater are gone before
        // the session and database go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    // Opens the window through the launcher and waits until it is exposed and active. The focus
    // checks and the rules run on leaving a field need an active window. On a failed launch it
    // records the failure and returns null, so callers ASSERT on the result.
    TfrmImportarSISCOMEX *abre()
    {
        auto *f =
            qobject_cast<TfrmImportarSISCOMEX *>(lancaForm(QStringLiteral("TfrmImportarSISCOMEX")));
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    // Leaves the field as the user does: the focus moves on (to a field without a rule).
    static void sai(QWidget *campo)
    {
        // Giving the field the focus first makes the next move a real focus-out even if the field
        // did not hold the focus before.
        campo->setFocus(Qt::TabFocusReason);
        // Found by object name, so renaming cbVendedorCIF breaks every test that uses sai.
        campo->window()->findChild<QComboBox *>("cbVendedorCIF")->setFocus(Qt::TabFocusReason);
    }
};

TEST_F(FormImportarSISCOMEX, abrePeloLancadorUmaVez)
{
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), " Importar Processos - SISCOMEX WEB");
    // The window opens at exactly 631 by 193.
    EXPECT_EQ(f->size(), QSize(631, 193));
    const QList<QPair<QLabel *, QString>> rotulos{{f->lbNr_DI, "Número da DI:"},
                                                  {f->lbData_Inicial, "Data Inicial:"},
                                                  {f->lbData_Final, "Data Final:"},
                                                  {f->lbID_Cliente, "Cliente:"},
                                                  {f->lbVendedorFOB, "Vendedor Incoterms FOB:"},
                                                  {f->lbVendedorCIF, "Vendedor Incoterms CIF:"}};
    for (const auto &[l, texto] : rotulos)
        EXPECT_EQ(l->text(), texto);
    EXPECT_EQ(f->cbTHC->text(), "Incluir Acréscimo de Capatazia");
    EXPECT_EQ(f->btnImportar->text(), "&Importar");
    EXPECT_EQ(f->btnImportar->toolTip(), "Importar Processo");
    EXPECT_EQ(f->btnSair->toolTip(), "Fechar a Janela");
    EXPECT_EQ(f->edID_Cliente->toolTip(), "Informe o Adquirente");
    EXPECT_EQ(f->btnPesquisa_Cliente->toolTip(), "Pesquisar Adquirente");
    EXPECT_EQ(f->edCliente->toolTip(), "Nome do Adquirente");
    // As shown: the vendor sources and the capatazia unticked.
    EXPECT_EQ(f->cbVendedorFOB->currentText(), "Transportadora");
    EXPECT_EQ(f->cbVendedorCIF->currentText(), "Exportador");
    // The FOB list offers three sources.
    EXPECT_EQ(f->cbVendedorFOB->count(), 3);
    EXPECT_FALSE(f->cbTHC->isChecked());
    EXPECT_TRUE(f->edCliente->isReadOnly());

    // Walks the tab order from edNr_DI and collects nine names. Widgets without tab focus, without
    // an object name or named "qt_" (Qt's own inner widgets) are skipped.
    QStringList cadeia;
    QWidget *w = f->edNr_DI;
    for (int i = 0; i < 9; ++i) {
        cadeia << w->objectName();
        w = w->nextInFocusChain();
        while (w && ((w->focusPolicy() & Qt::TabFocus) == 0 || w->objectName().isEmpty() ||
                     w->objectName().startsWith("qt_")))
            w = w->nextInFocusChain();
    }
    // btnPesquisa_Cliente and edCliente are absent, so the walk must pass over them. Reordering
    // the form's tab chain means updating this list.
    EXPECT_EQ(cadeia,
              (QStringList{"edNr_DI",
                           "dtData_Inicial",
                           "dtData_Final",
                           "edID_Cliente",
                           "cbVendedorFOB",
                           "cbVendedorCIF",
                           "cbTHC",
                           "btnImportar",
                           "btnSair"}));
    // Another launch brings the same window.
    EXPECT_EQ(abre(), f);
}

TEST_F(FormImportarSISCOMEX, numeroDataECliente)
{
    // Party 7 exists so its name can be shown. The code 99 used below has no row.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (7, 'ACME DO BRASIL', "
            "'11222333000181')");
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);

    // A DI number typed: the period and the party are off and the focus goes to the capatazia.
    f->edNr_DI->setFocus();
    QTest::keyClicks(f->edNr_DI, "2612345678");
    // Ten digits typed show through the mask as 26/1234567-8, while numeroDI gives back the digits
    // alone.
    EXPECT_EQ(f->edNr_DI->text(), "26/1234567-8");
    EXPECT_EQ(f->numeroDI(), "2612345678");
    sai(f->edNr_DI);
    EXPECT_FALSE(f->dtData_Inicial->isEnabled());
    EXPECT_FALSE(f->dtData_Final->isEnabled());
    EXPECT_FALSE(f->edID_Cliente->isEnabled());
    EXPECT_TRUE(f->cbTHC->hasFocus());
    // Cleared: on again.
    f->edNr_DI->clear();
    sai(f->edNr_DI);
    EXPECT_TRUE(f->dtData_Inicial->isEnabled());
    EXPECT_TRUE(f->edID_Cliente->isEnabled());

    // A first date left filled clears the DI number and turns it off; emptied, on again. The
    // period is the one shared with the other period forms.
    f->edNr_DI->setText("2612345678");
    f->dtData_Inicial->setDate(QDate(2026, 12, 1));
    sai(f->dtData_Inicial);
    EXPECT_EQ(f->numeroDI(), "");
    EXPECT_FALSE(f->edNr_DI->isEnabled());
    EXPECT_EQ(PeriodoFiltro::instancia().inicial(), QDate(2026, 12, 1));
    // The minimum date stands for an empty date: leaving it there enables the DI number again.
    f->dtData_Inicial->setDate(f->dtData_Inicial->minimumDate());
    sai(f->dtData_Inicial);
    EXPECT_TRUE(f->edNr_DI->isEnabled());

    // The party's name, or the text of none.
    for (const auto &[codigo, nome] :
         QList<QPair<QString, QString>>{{"7", "ACME DO BRASIL"},
                                        {"99", "<Cliente não encontrado>"},
                                        {"", "<Cliente não encontrado>"}}) {
        f->edID_Cliente->setText(codigo);
        sai(f->edID_Cliente);
        EXPECT_EQ(f->edCliente->text(), nome) << codigo.toStdString();
    }
    // Found through the lookup.
    ambiente().pesquisaChave = [](const QString &tabela, const QString &chave, const auto &opcoes) {
        EXPECT_EQ(tabela, "ADQ_VEND");
        EXPECT_EQ(chave, "ID_ADQ_VEND");
        EXPECT_EQ(opcoes.size(), 6);
        return QStringLiteral("7");
    };
    f->btnPesquisa_Cliente->click();
    EXPECT_EQ(f->edID_Cliente->text(), "7");
    EXPECT_EQ(f->edCliente->text(), "ACME DO BRASIL");
}

// A first date without a final one is not a period. The run stops at the message, before any
// certificate is asked for, and the button stays usable.
TEST_F(FormImportarSISCOMEX, semPeriodoNaoConsulta)
{
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    int escolhas = 0;
    ambiente().escolheCertificado = [&]() -> std::optional<CertificadoEscolhido> {
        ++escolhas;
        return std::nullopt;
    };
    f->dtData_Inicial->setDate(QDate(2026, 12, 1));
    f->btnImportar->click();
    // roteiro records every message the window shows, in order.
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Por favor informe o Número da DI ou o período a ser importado."});
    EXPECT_EQ(escolhas, 0);
    EXPECT_TRUE(f->btnImportar->isEnabled());
}

// Fixture that points the window at a fake service. The configuration gets service codes. The fake
// starts with the run's certificates, and its address is saved under SERVICOS/SISCOMEX. Each
// certificate request is counted in escolhas and answered with the user's certificate and
// password.
class FormImportarSISCOMEXServico : public FormImportarSISCOMEX
{
protected:
    void SetUp() override
    {
        FormImportarSISCOMEX::SetUp();
        executa("UPDATE CONFIG SET ID_NBS = '111111111', ID_NBS_OUTROS = '222222222', "
                "MODO_PRESTACAO = 2, DI_VINC = NULL");
        servico = std::make_unique<SiscomexFalso>(CertificadosSiscomex::daExecucao());
        Ajustes::grava("SERVICOS", "SISCOMEX", servico->endereco());
        ambiente().escolheCertificado = [this]() -> std::optional<CertificadoEscolhido> {
            ++escolhas;
            const CertificadosSiscomex &c = CertificadosSiscomex::daExecucao();
            return CertificadoEscolhido{c.pfxUsuario, c.senhaUsuario};
        };
    }
    void TearDown() override
    {
        // The fake is destroyed before the base TearDown closes the windows and resets the
        // session.
        servico.reset();
        FormImportarSISCOMEX::TearDown();
    }

    std::unique_ptr<SiscomexFalso> servico;
    int escolhas = 0;
};

TEST_F(FormImportarSISCOMEXServico, importaUmaDiBaixadaDoServico)
{
    // The fake answers a query for this DI number with a test declaration.
    servico->declaracaoPorNumero("2612345678", declaracaoTeste("2612345678"));
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    f->edNr_DI->setText("2612345678");
    f->cbTHC->setChecked(true);
    f->btnImportar->click();
    // The downloaded declaration is kept as an XML file named after the DI number.
    EXPECT_TRUE(QFile::exists(arquivo("XML_DI/2612345678.xml")));
    EXPECT_EQ(servico->requisicoes().size(), 4);
    // One RAS row keyed by the DI number. On failure, every message the window showed is printed.
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = '2612345678'"), 1)
        << roteiro.textos().join(" | ").toStdString();
    // The import said how it went; the window is as when shown, ready for another run.
    EXPECT_TRUE(roteiro.viu("Processo(s) importado(s) com êxito!"))
        << roteiro.textos().join(" | ").toStdString();
    // After a successful run the DI number is cleared, the capatazia unticked, the button enabled
    // and no wait text left.
    EXPECT_EQ(f->numeroDI(), "");
    EXPECT_FALSE(f->cbTHC->isChecked());
    EXPECT_TRUE(f->btnImportar->isEnabled());
    EXPECT_EQ(andamento.textoAguarde(), QString());
    EXPECT_TRUE(f->close());
}

TEST_F(FormImportarSISCOMEXServico, falhaNoSegundoDiaImportaOPrimeiro)
{
    // The fake lists one declaration on 1 Dec and one on 3 Dec, and fails the request for 2 Dec.
    servico->declaracaoDoDia("01/12/2026", "261234567800001", declaracaoTeste("2612345678"));
    servico->declaracaoDoDia("03/12/2026", "261234568000003", declaracaoTeste("2612345680"));
    servico->falhaNoDia("02/12/2026");
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setDate(QDate(2026, 12, 1));
    f->dtData_Final->setDate(QDate(2026, 12, 3));
    f->btnImportar->click();
    // The certificate is asked for once for the whole three-day period, not per day.
    EXPECT_EQ(escolhas, 1);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    // The first message shown is the failure for 2 Dec.
    EXPECT_TRUE(
        roteiro.vistas[0].texto.startsWith("Não foi possível obter as DIs do dia 02/12/2026"))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = '2612345678'"), 1)
        << roteiro.textos().join(" | ").toStdString();
    // Only the declaration listed before the failed day is imported; the one listed for 3 Dec is
    // not.
    EXPECT_EQ(contaLinhas("RAS", "ID_RAS = '2612345680'"), 0);
    // The day not fetched keeps the run from being told a success.
    EXPECT_FALSE(roteiro.viu("Processo(s) importado(s) com êxito!"))
        << roteiro.textos().join(" | ").toStdString();
    // The failed day is named in the closing messages instead of a success.
    EXPECT_TRUE(roteiro.textos().join(" | ").contains("Não baixado do SISCOMEX: dia 02/12/2026"))
        << roteiro.textos().join(" | ").toStdString();
}

// Nothing is registered in the fake, so both days come back empty. The window says so, writes no
// RAS rows and clears its wait text.
TEST_F(FormImportarSISCOMEXServico, periodoSemDiNaoImportaNada)
{
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setDate(QDate(2026, 12, 1));
    f->dtData_Final->setDate(QDate(2026, 12, 2));
    f->btnImportar->click();
    EXPECT_EQ(roteiro.textos(),
              QStringList{"Nenhuma DI encontrada no SISCOMEX para o período informado."});
    EXPECT_EQ(contaLinhas("RAS"), 0);
    EXPECT_EQ(andamento.textoAguarde(), QString());
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormImportarSISCOMEX, DISABLED_capturaDaJanela)
{
    // The variable gives the folder and file prefix, and the PNG name is appended to it as is.
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmImportarSISCOMEX *f = abre();
    ASSERT_NE(f, nullptr);
    f->dtData_Inicial->setDate(QDate(2026, 12, 1));
    f->dtData_Final->setDate(QDate(2026, 12, 3));
    f->edID_Cliente->setText("7");
    // The name is set directly, so the capture shows the not-found text without a database lookup.
    f->edCliente->setText("<Cliente não encontrado>");
    // Gives the window 200 ms to paint before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmImportarSISCOMEX.png")));
}

} // namespace
