// The Marvoll customer workbook window as the user works it, offscreen: opened through the
// launcher, its two ways in (a party, or an existing process) excluding each other, the
// lookups answered by the test, the process code's case, and a run started from the window.
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "imports/planilha/uMarvoll.h"
#include "platform/Ambiente.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FormMarvoll : public TesteBanco
{
protected:
    void SetUp() override
    {
        // Besides resetting the session, the setup seeds party 1, process R1 under RAS, given one
        // operation row, and process V1 under RVS, which the lookups below find or fail to find.
        TesteBanco::SetUp();
        sessao() = Sessao{};
        registraFormsImportacao();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'CLIENTE LTDA')");
        executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
        executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) VALUES ('R1', 1, 5)");
        executa("INSERT INTO RVS (ID_RVS) VALUES ('V1')");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmMarvoll *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The lookup hook that a test installs captures its local variables, so it is reset here
        // rather than left in place for the next test.
        ambiente().pesquisaChave = {};
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    TfrmMarvoll *abre()
    {
        // Launched by class name as the menu would open it; on failure the EXPECTs are recorded
        // and null comes back for the caller's ASSERT.
        auto *f = qobject_cast<TfrmMarvoll *>(lancaForm(QStringLiteral("TfrmMarvoll")));
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        return f;
    }

    // A workbook of a header row and the rows given (23 columns).
    QString planilha(const QList<QList<QPair<int, QString>>> &linhas)
    {
        // Each call writes the same path, so a second call in one test replaces the earlier
        // workbook.
        const QString caminho = arquivo(QStringLiteral("marvoll.xlsx"));
        EscritorPlanilha w(caminho);
        w.novaAba(QStringLiteral("Plan1"));
        // Row 0 holds the headers C1 to C23 in columns 0 to 22.
        for (int c = 0; c < 23; ++c)
            w.texto(0, c, QStringLiteral("C%1").arg(c + 1));
        // Given row l goes to sheet row l + 1 and column coluna - 1; for example {1, "pagamento"}
        // in the first row is written at row 1, column 0, just under the header.
        for (int l = 0; l < linhas.size(); ++l)
            for (const auto &[coluna, texto] : linhas.at(l))
                w.texto(l + 1, coluna - 1, texto);
        w.grava();
        return caminho;
    }
};

TEST_F(FormMarvoll, abrePeloLancadorComOsTextosEAOrdemDeTabulacao)
{
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(),
              QStringLiteral(" Marvoll - Importação de Processos (Planilha Excel) v1.1a"));
    EXPECT_EQ(f->lbAdq_Vend->text(), QStringLiteral("Adquirente / Vendedor:"));
    EXPECT_EQ(f->lbCaminho->text(), QStringLiteral("Caminho do Arquivo:"));
    EXPECT_EQ(f->lbLinhas->text(), QStringLiteral("Intervalo de Linhas:"));
    EXPECT_EQ(f->lbA->text(), QStringLiteral("a"));
    EXPECT_EQ(f->btnProcurar->text(), QStringLiteral("&Procurar..."));
    EXPECT_EQ(f->btnImportar->text(), QStringLiteral("&Importar"));
    EXPECT_EQ(f->btnSair->text(), QStringLiteral("&Sair"));
    // The process type combo holds exactly two sides, and RAS is selected when the window opens.
    ASSERT_EQ(f->cbTipoProc->count(), 2);
    EXPECT_EQ(f->cbTipoProc->itemText(0), QStringLiteral("Referência do RAS:"));
    EXPECT_EQ(f->cbTipoProc->itemText(1), QStringLiteral("Referência do RVS:"));
    EXPECT_EQ(f->cbTipoProc->currentIndex(), 0);
    EXPECT_EQ(f->edID_Adq_Vend->toolTip(), QStringLiteral("Adquirente / Vendedor Selecionado"));
    EXPECT_EQ(f->edAdq_Vend->toolTip(), QStringLiteral("Nome do Adquirente / Vendedor"));
    EXPECT_EQ(f->edID_Proc->toolTip(), QStringLiteral("Referência do Processo"));
    EXPECT_EQ(f->edLinhaInicial->toolTip(), QStringLiteral("Linha inicial a ser lida"));
    EXPECT_EQ(f->edLinhaFinal->toolTip(), QStringLiteral("Linha final a ser lida"));
    EXPECT_EQ(f->btnPesquisa_Adq_Vend->toolTip(),
              QStringLiteral("Pesquisar Adquirente / Vendedor"));
    EXPECT_EQ(f->btnPesquisa_Proc->toolTip(), QStringLiteral("Pesquisar Processo"));
    // The tab chain runs as the controls are listed; the name box and the lookup buttons are
    // passed over.
    QStringList cadeia;
    // Nine names are collected from the party code box onward, skipping widgets without Tab focus;
    // the name box and both lookup buttons do not appear.
    QWidget *w = f->edID_Adq_Vend;
    for (int i = 0; i < 9; ++i) {
        cadeia << w->objectName();
        w = w->nextInFocusChain();
        while (w && (w->focusPolicy() & Qt::TabFocus) == 0)
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(cadeia,
              (QStringList{"edID_Adq_Vend",
                           "cbCaminho",
                           "btnProcurar",
                           "cbTipoProc",
                           "edID_Proc",
                           "edLinhaInicial",
                           "edLinhaFinal",
                           "btnImportar",
                           "btnSair"}));
    // Row numbers take digits only.
    f->edLinhaInicial->setFocus();
    // Real key clicks are used so the box's input filter applies: in "1a2-" the letter and the
    // minus are refused, which leaves "12".
    QTest::keyClicks(f->edLinhaInicial, QStringLiteral("1a2-"));
    EXPECT_EQ(f->edLinhaInicial->text(), QStringLiteral("12"));
}

// The process code turns what is typed into capitals unless GERAL/NO_UPPER reads "TRUE".
TEST_F(FormMarvoll, caixaDoCodigoDoProcesso)
{
    // Two cases: an empty NO_UPPER value gives capitals, and " TRUE " with spaces around it keeps
    // the typed case, so the setting is trimmed before it is compared.
    for (const auto &[ini, esperado] :
         {std::pair{QString(), QStringLiteral("ABC-1")},
          std::pair{QStringLiteral(" TRUE "), QStringLiteral("abc-1")}}) {
        // The setting is written before the window is opened, and the typed text shows that the
        // newly opened window follows it.
        GravaIni(QStringLiteral("PRAVENTO.INI"),
                 QStringLiteral("GERAL"),
                 QStringLiteral("NO_UPPER"),
                 ini);
        TfrmMarvoll *f = abre();
        ASSERT_NE(f, nullptr);
        f->edID_Proc->setFocus();
        QTest::keyClicks(f->edID_Proc, QStringLiteral("abc-1"));
        EXPECT_EQ(f->edID_Proc->text(), esperado) << ini.toStdString();
        // Each window is closed before the next case opens a fresh one, which reads the setting
        // again.
        f->close();
    }
}

// The party and the process exclude each other: a party found turns the process controls off,
// a process found the party controls; a code that no row has leaves the other way open.
TEST_F(FormMarvoll, duasFormasDeEntrada)
{
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    // True only when all three process controls are on.
    const auto processoLigado = [&] {
        return f->cbTipoProc->isEnabled() && f->edID_Proc->isEnabled() &&
               f->btnPesquisa_Proc->isEnabled();
    };

    // Code 99 matches no row: the name box shows the not-found text and the process controls stay
    // on.
    f->edID_Adq_Vend->setText(QStringLiteral("99"));
    f->edID_Adq_VendExit();
    EXPECT_EQ(f->edAdq_Vend->text(), QStringLiteral("<Adquirente / Vendedor não encontrado>"));
    EXPECT_TRUE(processoLigado());
    // The spaces around " 1 " are trimmed before the lookup, so party 1 is found, the process side
    // is turned off and focus moves on to the path box.
    f->edID_Adq_Vend->setText(QStringLiteral(" 1 "));
    f->edID_Adq_VendExit();
    EXPECT_EQ(f->edAdq_Vend->text(), QStringLiteral("CLIENTE LTDA"));
    EXPECT_FALSE(f->cbTipoProc->isEnabled());
    EXPECT_FALSE(f->edID_Proc->isEnabled());
    EXPECT_FALSE(f->btnPesquisa_Proc->isEnabled());
    EXPECT_TRUE(f->cbCaminho->hasFocus());
    // Clearing the code clears the name and turns the process side on again.
    f->edID_Adq_Vend->clear();
    f->edID_Adq_VendExit();
    EXPECT_EQ(f->edAdq_Vend->text(), QString());
    EXPECT_TRUE(processoLigado());

    // tipo is the index in cbTipoProc: 0 for RAS, 1 for RVS.
    struct Caso
    {
        int tipo;
        QString codigo;
        QString erro; // empty: found
    };
    for (const Caso &c : {Caso{0, "R1", {}},
                          Caso{0, "V1", "RAS V1 não encontrado!"},
                          Caso{1, " V1 ", {}},
                          Caso{1, "R1", "RVS R1 não encontrado!"}}) {
        SCOPED_TRACE(c.codigo.toStdString());
        roteiro.vistas.clear();
        // Clearing the process first undoes whatever the previous case locked, so each case starts
        // with the party controls on.
        f->edID_Proc->clear();
        f->edID_ProcExit();
        EXPECT_TRUE(f->edID_Adq_Vend->isEnabled());
        EXPECT_TRUE(f->btnPesquisa_Adq_Vend->isEnabled());
        f->cbTipoProc->setCurrentIndex(c.tipo);
        f->edID_Proc->setText(c.codigo);
        f->edID_ProcExit();
        // Found: no message is shown, the party side is locked and focus jumps to the first-row
        // box; not found: one error is shown, the party side stays open and focus stays in the
        // process box.
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            EXPECT_FALSE(f->edID_Adq_Vend->isEnabled());
            EXPECT_FALSE(f->btnPesquisa_Adq_Vend->isEnabled());
            EXPECT_TRUE(f->edLinhaInicial->hasFocus());
        } else {
            ASSERT_EQ(roteiro.vistas.size(), 1);
            EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("erro"));
            EXPECT_EQ(roteiro.vistas.at(0).texto, c.erro);
            EXPECT_TRUE(f->edID_Adq_Vend->isEnabled());
            EXPECT_TRUE(f->edID_Proc->hasFocus());
        }
    }
}

// The lookups: the party's options in order, the process's by the side chosen; the code picked
// goes into the box and is looked up as if typed.
TEST_F(FormMarvoll, pesquisasDaParteEDoProcesso)
{
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    QString tabela, chave, resposta;
    QList<QPair<QString, QString>> opcoes;
    // The hook takes the place of the lookup dialog: it records the table, the key column and the
    // option list it is given, and returns whatever resposta holds at the time.
    ambiente().pesquisaChave = [&](const QString &t, const QString &k, const auto &o) {
        tabela = t;
        chave = k;
        opcoes = o;
        return resposta;
    };
    resposta = QStringLiteral("1");
    f->btnPesquisa_Adq_Vend->click();
    EXPECT_EQ(tabela, QStringLiteral("ADQ_VEND"));
    EXPECT_EQ(chave, QStringLiteral("ID_ADQ_VEND"));
    QStringList titulos;
    // Only the titles are compared, and in order; the party lookup offers six of them.
    for (const auto &o : std::as_const(opcoes))
        titulos << o.first;
    EXPECT_EQ(titulos,
              (QStringList{"Razão Social",
                           "Cod. Adquirente / Vendedor",
                           "Nome Resumido",
                           "CNPJ / CPF",
                           "Endereço",
                           "Código do País"}));
    // The code that was picked is then looked up as if it had been typed, so the name fills in and
    // the process side turns off.
    EXPECT_EQ(f->edID_Adq_Vend->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edAdq_Vend->text(), QStringLiteral("CLIENTE LTDA"));
    EXPECT_FALSE(f->edID_Proc->isEnabled());

    // An empty answer leaves the party code empty, and the process side is turned on again.
    resposta.clear();
    f->btnPesquisa_Adq_Vend->click();
    EXPECT_EQ(f->edID_Adq_Vend->text(), QString());
    EXPECT_TRUE(f->edID_Proc->isEnabled());

    // With the RVS side chosen, the process lookup goes to table RVS and its key ID_RVS.
    f->cbTipoProc->setCurrentIndex(1);
    resposta = QStringLiteral("V1");
    f->btnPesquisa_Proc->click();
    EXPECT_EQ(tabela, QStringLiteral("RVS"));
    EXPECT_EQ(chave, QStringLiteral("ID_RVS"));
    titulos.clear();
    for (const auto &o : std::as_const(opcoes))
        titulos << o.first;
    EXPECT_EQ(titulos,
              (QStringList{"Referência Cliente",
                           "Código do RVS",
                           "Documento",
                           "Vendedor",
                           "Adquirente",
                           "Nº de Registro do RVS"}));
    // The picked process V1 locks the party side, just as a typed process does.
    EXPECT_EQ(f->edID_Proc->text(), QStringLiteral("V1"));
    EXPECT_FALSE(f->edID_Adq_Vend->isEnabled());
}

TEST_F(FormMarvoll, importarSemCaminhoOuLinhasNaoFazNada)
{
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    // The single data row makes a real workbook, so in each case below only the missing field
    // stops the run.
    const QString caminho = planilha({{{1, "pagamento"}, {2, "X"}, {5, "1,00"}, {17, "1"}}});
    // In each case one of the path, the first row or the last row is blank or only spaces; none of
    // them may show a message or start progress.
    for (const auto &[c, i, l] : {std::tuple{QString("  "), QString("2"), QString("2")},
                                  std::tuple{caminho, QString(" "), QString("2")},
                                  std::tuple{caminho, QString("2"), QString()}}) {
        f->cbCaminho->setEditText(c);
        f->edLinhaInicial->setText(i);
        f->edLinhaFinal->setText(l);
        f->btnImportar->click();
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(andamento.passos.isEmpty());
}

// A payment workbook run from the window on the process typed: while it runs the window
// cannot be closed and its controls are off; afterwards they are back as they were.
TEST_F(FormMarvoll, importaComAJanelaPresaDuranteAExecucao)
{
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    // One payment row, written as sheet row 2 below the header: the code ABCDEFGHI in column 2, a
    // value in column 5, "1" in column 17 and a date in column 23.
    f->cbCaminho->setEditText(planilha(
        {{{1, "pagamento"}, {2, "ABCDEFGHI"}, {5, "1,00"}, {17, "1"}, {23, "01/03/2026"}}}));
    // Process R1 under RAS is chosen and looked up, which locks the party side before the run
    // starts.
    f->edID_Proc->setText(QStringLiteral("R1"));
    f->edID_ProcExit();
    // Rows 2 to 2 select exactly the one data row written above.
    f->edLinhaInicial->setText(QStringLiteral("2"));
    f->edLinhaFinal->setText(QStringLiteral("2"));
    int vistosDurante = 0;
    // Each "avanca" step must find the run flagged, Import and the process box off, and close()
    // refused.
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        if (p.tipo != QLatin1String("avanca"))
            return;
        ++vistosDurante;
        EXPECT_TRUE(f->importando());
        EXPECT_FALSE(f->btnImportar->isEnabled());
        EXPECT_FALSE(f->edID_Proc->isEnabled());
        EXPECT_FALSE(f->close());
        EXPECT_TRUE(f->isVisible());
    };
    f->btnImportar->click();
    // Cleared because the callback holds f and local variables by reference.
    andamento.aoPasso = {};
    EXPECT_GT(vistosDurante, 0);
    EXPECT_FALSE(f->importando());
    EXPECT_TRUE(f->btnImportar->isEnabled());
    EXPECT_TRUE(f->edID_Proc->isEnabled());
    EXPECT_FALSE(f->edID_Adq_Vend->isEnabled()) << "the process chosen still excludes the party";
    // The expected key ABCDEFG_1 is the first seven characters of ABCDEFGHI followed by _1.
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_RP"), QStringLiteral("ID_RP = 'ABCDEFG_1'")), 1);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().tipo, QStringLiteral("informacao"));
    EXPECT_TRUE(roteiro.vistas.last().texto.contains(QStringLiteral("recebidos com êxito!")));
    // Once the run is over the window closes normally.
    EXPECT_TRUE(f->close());
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormMarvoll, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    // FAIL() ends the capture when no prefix is given.
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    TfrmMarvoll *f = abre();
    ASSERT_NE(f, nullptr);
    // Party 1 is looked up so the capture shows a filled name and the process side turned off.
    f->edID_Adq_Vend->setText(QStringLiteral("1"));
    f->edID_Adq_VendExit();
    f->cbCaminho->setEditText(QStringLiteral("/home/usuario/Planilhas/marvoll-2026.xlsx"));
    f->edLinhaInicial->setText(QStringLiteral("2"));
    f->edLinhaFinal->setText(QStringLiteral("150"));
    // The wait lets pending events settle before the window is grabbed and saved.
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmMarvoll.png")));
}

} // namespace
