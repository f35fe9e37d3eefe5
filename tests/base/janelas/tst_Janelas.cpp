/*
 * Tests the message, progress, please-wait, report and process-list windows. Message boxes are
 * driven in two ways. One is MensagensAplicacao, where QTimer::singleShot callbacks find the
 * active modal widget and press a button, and a five-second timer closes any box left open so a
 * failure cannot hang the run. The other is a MensagensRoteiro script in ambiente().mensagens that
 * returns queued answers and records each box in vistas. The windows are reached through globals
 * (frmProgresso, frmMensagem, frmRelat, frmAux_Processos) that must read null once closed. Tests
 * then flush DeferredDelete events so no window outlives them.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "base/janelas/JanelaRecusas.h"
#include "base/janelas/MensagensAplicacao.h"
#include "base/janelas/MensagensJanela.h"
#include "base/janelas/uAux_Processos.h"
#include "base/janelas/uFrmMensagem.h"
#include "base/janelas/uMensagensX.h"
#include "base/janelas/uProgressoX.h"
#include "base/janelas/uRelat.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// terceiro and quarto say whether the third and fourth buttons are present, and ordem is the
// expected left-to-right list of button indexes.
struct CasoOrdem
{
    const char *nome;
    bool terceiro, quarto;
    QList<int> ordem;
};
class OrdemBotoes : public testing::TestWithParam<CasoOrdem>
{
};
TEST_P(OrdemBotoes, daEsquerdaParaADireita)
{
    // With all four buttons the third moves to the far left, giving {2, 0, 1, 3}. Otherwise the
    // indexes present stay in ascending order.
    EXPECT_EQ(ordemBotoes(GetParam().terceiro, GetParam().quarto), GetParam().ordem);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         OrdemBotoes,
                         testing::Values(CasoOrdem{"dois", false, false, {0, 1}},
                                         CasoOrdem{"tres", true, false, {0, 1, 2}},
                                         CasoOrdem{
                                             "quatroTerceiroAEsquerda", true, true, {2, 0, 1, 3}},
                                         CasoOrdem{"semTerceiro", false, true, {0, 1, 3}}),
                         [](const auto &i) { return std::string(i.param.nome); });

// The first start's questions (database path, company name, administrator) show their title
// and the text proposed whole: the box is as wide as they need.
TEST(EntradaJanela, largaComoOTituloEOTextoProposto)
{
    const QString titulo = QStringLiteral("Caminho do Banco de Dados");
    QString caminho =
        QStringLiteral("/home/usuario/praventum/build-release/bin/dados/PRAVENTO_EMPRESA.FDB");
    int largura = 0;
    QString proposto;
    // Polls every 10 ms because the dialog exists only once entrada() has entered its modal loop.
    // The callback reads the dialog's width and proposed text, then accepts it so entrada()
    // returns true.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *caixa = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible())
            return;
        vigia.stop();
        largura = caixa->width();
        proposto = caixa->findChild<QLineEdit *>()->text();
        caixa->accept();
    });
    vigia.start();
    MensagensJanela janela;
    EXPECT_TRUE(janela.entrada(titulo, QStringLiteral("Caminho:"), caminho, false));
    EXPECT_EQ(proposto, caminho);
    const QFontMetrics medida(QApplication::font());
    // Measured in the application font, the dialog must be at least 40 pixels wider than the path
    // and 120 pixels wider than the title.
    EXPECT_GE(largura, medida.horizontalAdvance(caminho) + 40);
    EXPECT_GE(largura, medida.horizontalAdvance(titulo) + 120);
}

// Records the captions as well, to check what the questions built on the box ask.
class RoteiroComBotoes : public MensagensRoteiro
{
public:
    // Stores the captions, then lets the base class record the box and give the scripted answer as
    // usual.
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem) override
    {
        this->botoes = botoes;
        return MensagensRoteiro::mensagem(titulo, texto, botoes, imagem);
    }
    QStringList botoes;
};

class Caixa : public TestePasta
{
protected:
    void SetUp() override
    {
        TestePasta::SetUp();
        // The program folder's picture; the missing-picture test removes it.
        QDir().mkpath(arquivo("Imagens"));
        QImage figura(32, 32, QImage::Format_RGB32);
        figura.fill(Qt::blue);
        // A failed save stops the test in SetUp. The layout test needs the picture, since it
        // expects imgMensagem to hold a pixmap.
        ASSERT_TRUE(figura.save(arquivo("Imagens/get_info.bmp")));
    }

    // Returns the shown buttons sorted by x position, so the list reads left to right whatever
    // their declaration order.
    static QList<QPushButton *> visiveisDaEsquerda(TfrmMensagens &frm)
    {
        QList<QPushButton *> l;
        for (QPushButton *b : {frm.btn1, frm.btn2, frm.btn3, frm.btn4})
            if (b->isVisible())
                l << b;
        std::sort(
            l.begin(), l.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
        return l;
    }
};

struct CasoCaixa
{
    const char *nome;
    QStringList botoes;
    QStringList daEsquerda; // object names of the visible buttons, left to right
};
class CaixaLayout : public Caixa, public testing::WithParamInterface<CasoCaixa>
{
};
TEST_P(CaixaLayout, botoesVisiveisNaOrdem)
{
    TfrmMensagens frm;
    // The text is trimmed and its '\r' becomes a newline, as the lbMensagem check below shows.
    frm.prepara("Praventum", "  Importar o processo?\rEle já existe.  ", GetParam().botoes, {});
    frm.show();
    QApplication::processEvents();
    EXPECT_EQ(frm.windowTitle(), "Praventum");
    EXPECT_EQ(frm.lbMensagem->text(), "Importar o processo?\nEle já existe.");
    QStringList nomes;
    QStringList legendas;
    for (QPushButton *b : visiveisDaEsquerda(frm)) {
        nomes << b->objectName();
        legendas << b->text();
    }
    EXPECT_EQ(nomes, GetParam().daEsquerda);
    // Each expected caption is taken from botoes using the digit that ends the button's name, so
    // btn3 reads botoes[2]. A caption therefore stays on its button even when the layout moves
    // that button.
    QStringList esperadas;
    for (const QString &n : GetParam().daEsquerda)
        esperadas << GetParam().botoes.value(n.right(1).toInt() - 1);
    EXPECT_EQ(legendas, esperadas);
    // btn1 is always the default, the picture from SetUp must be loaded, and no ERRO.LOG may be
    // written.
    EXPECT_TRUE(frm.btn1->isDefault());
    EXPECT_FALSE(frm.imgMensagem->pixmap().isNull());
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CaixaLayout,
    testing::Values(
        CasoCaixa{"dois", {"&Sim", "&Não"}, {"btn1", "btn2"}},
        CasoCaixa{"tres", {"&Sim", "&Não", "Sim p/ &todos"}, {"btn1", "btn2", "btn3"}},
        CasoCaixa{"quatro",
                  {"&Incluir", "&Alterar", "&Excluir", "&Cancelar"},
                  {"btn3", "btn1", "btn2", "btn4"}},
        CasoCaixa{"terceiroVazio", {"&Sim", "&Não", "", "&Cancelar"}, {"btn1", "btn2", "btn4"}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Caixa, cadaBotaoDevolveSeuNumeroEFecharDevolve3)
{
    TfrmMensagens frm;
    // Each button returns its index, 0 to 3, and hides the box. Closing with the close box returns
    // 3.
    for (int i = 0; i < 4; ++i) {
        frm.prepara("Praventum", "texto", {"A", "B", "C", "D"}, {});
        frm.show();
        QPushButton *b[] = {frm.btn1, frm.btn2, frm.btn3, frm.btn4};
        QTest::mouseClick(b[i], Qt::LeftButton);
        EXPECT_EQ(frm.resposta(), i);
        EXPECT_FALSE(frm.isVisible());
    }
    frm.prepara("Praventum", "texto", {"A", "B"}, {});
    frm.show();
    frm.close(); // the close box
    EXPECT_EQ(frm.resposta(), 3);
}

TEST_F(Caixa, figuraAusenteMostraACaixaSemElaERegistra)
{
    TfrmMensagens frm;
    // A missing picture hides the image but not the buttons, writes the path to ERRO.LOG, and
    // shows no scripted box.
    frm.prepara("Praventum", "texto", {"&Sim", "&Não"}, arquivo("Imagens/nao_existe.bmp"));
    frm.show();
    EXPECT_FALSE(frm.imgMensagem->isVisible());
    EXPECT_TRUE(frm.btn1->isVisible());
    QFile f(arquivo("ERRO.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("nao_existe.bmp"));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Caixa, janelaDoProgramaEsperaOClique)
{
    MensagensAplicacao janela;
    ambiente().mensagens = &janela;
    // Runs once Mensagem's modal loop starts and presses btn3, whose answer is 2.
    QTimer::singleShot(0, [] {
        if (auto *frm = qobject_cast<TfrmMensagens *>(QApplication::activeModalWidget()))
            QTest::mouseClick(frm->btn3, Qt::LeftButton);
    });
    // Whatever happens, the box does not stay open.
    QTimer::singleShot(5000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    const int r =
        TfrmMensagens::Mensagem("Praventum", "Importar?", "&Sim", "&Não", "Sim p/ &todos");
    // Puts back the script the fixture provides before the checks run.
    ambiente().mensagens = &roteiro;
    EXPECT_EQ(r, 2);
}

// The window implementation shows a question with the icon asked for: the question mark unless
// told, the warning of a deletion, the information of an offer.
TEST_F(Caixa, perguntaMostraOIconePedido)
{
    MensagensAplicacao aplicacao;
    Mensagens &janela = aplicacao; // as the program calls it
    struct Caso
    {
        std::optional<Mensagens::Icone> pedido;
        QMessageBox::Icon mostrado;
    };
    // No requested icon shows the question mark. Aviso maps to Warning and Informacao to
    // Information.
    const Caso casos[] = {{std::nullopt, QMessageBox::Question},
                          {Mensagens::Icone::Aviso, QMessageBox::Warning},
                          {Mensagens::Icone::Informacao, QMessageBox::Information}};
    for (const Caso &c : casos) {
        std::optional<QMessageBox::Icon> visto;
        // Records the shown icon and presses the button captioned &Sim, so each case also checks
        // that Sim comes back.
        QTimer::singleShot(0, [&visto] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                visto = box->icon();
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("&Sim"))
                        b->click();
            }
        });
        // Whatever happens, the box does not stay open.
        QTimer::singleShot(5000, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        const QString texto = QStringLiteral("Excluir o País 105\rConfirma Exclusão?");
        const Mensagens::Resposta r =
            c.pedido ? janela.perguntaComIcone(texto, *c.pedido) : janela.pergunta(texto);
        EXPECT_EQ(visto, c.mostrado);
        EXPECT_EQ(r, Mensagens::Resposta::Sim);
    }
}

// The script of the tests keeps the icon of every box.
TEST_F(Caixa, roteiroGuardaOIcone)
{
    // Two answers for the two questions; aviso takes none.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim),
                         QVariant::fromValue(Mensagens::Resposta::Sim)};
    mensagens().pergunta(QStringLiteral("Incluir?"));
    mensagens().perguntaComIcone(QStringLiteral("Excluir?"), Mensagens::Icone::Aviso);
    mensagens().aviso(QStringLiteral("Atenção"));
    ASSERT_EQ(roteiro.vistas.size(), 3);
    // pergunta records Icone::Pergunta, and aviso records Aviso like an explicit warning question.
    // The script also fills in the default title.
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Pergunta);
    EXPECT_EQ(roteiro.vistas[1].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(roteiro.vistas[1].titulo, QStringLiteral("Praventum"));
    EXPECT_EQ(roteiro.vistas[2].icone, Mensagens::Icone::Aviso);
}

// A run's refusals in the program's window: one window holds them all, each row a line (a
// reason's own lines indented below it), the text read-only but selectable and copyable; OK
// closes it. Through the service it waits for the click, as a box does.
TEST_F(Caixa, recusasNumaJanelaQueCopia)
{
    QStringList linhas;
    // 2000 rows plus one containing '\r' make 2002 shown lines. The reason after the '\r' gets its
    // own line, indented by four spaces.
    for (int i = 1; i <= 2000; ++i)
        linhas << QStringLiteral("RAS R%1: gerado por outro usuário no lote RASB.zip").arg(i);
    linhas << QStringLiteral("RAS R9 recusado:\rRegra 1: Data de Início não informada!");
    JanelaRecusas janela(QStringLiteral("Praventum"),
                         QStringLiteral("2001 linhas da lista não foram incluídas no lote:"),
                         linhas,
                         Mensagens::Icone::Erro);
    EXPECT_EQ(janela.windowTitle(), "Praventum");
    EXPECT_EQ(janela.lbTexto->text(), "2001 linhas da lista não foram incluídas no lote:");
    EXPECT_TRUE(janela.txtLinhas->isReadOnly());
    EXPECT_TRUE(janela.txtLinhas->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const QStringList mostradas = janela.txtLinhas->toPlainText().split('\n');
    ASSERT_EQ(mostradas.size(), 2002);
    EXPECT_EQ(mostradas.first(), linhas.first());
    EXPECT_EQ(mostradas.at(1999), linhas.at(1999));
    EXPECT_EQ(mostradas.at(2000), "RAS R9 recusado:");
    EXPECT_EQ(mostradas.at(2001), "    Regra 1: Data de Início não informada!");
    EXPECT_EQ(janela.btnOk->text(), "&OK");

    // Ctrl+A, Ctrl+C in the rows put them all on the clipboard.
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Cleared first so an earlier clipboard content cannot make the comparison pass.
    QApplication::clipboard()->clear();
    janela.txtLinhas->setFocus();
    QTest::keyClick(janela.txtLinhas, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(janela.txtLinhas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), janela.txtLinhas->toPlainText());
    // The window fits the screen: the rows scroll.
    const QRect tela = janela.screen()->availableGeometry();
    EXPECT_LE(janela.height(), tela.height());
    EXPECT_LE(janela.width(), tela.width());
    QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Accepted);

    // The program's service shows it modal and returns on OK.
    MensagensAplicacao aplicacao;
    ambiente().mensagens = &aplicacao;
    bool vista = false;
    // Checks that the window holds both rows, one per line, then presses OK to end the modal call.
    QTimer::singleShot(0, [&vista] {
        if (auto *j = qobject_cast<JanelaRecusas *>(QApplication::activeModalWidget())) {
            vista = j->txtLinhas->toPlainText() == QStringLiteral("A: um\nB: dois");
            QTest::mouseClick(j->btnOk, Qt::LeftButton);
        }
    });
    // Whatever happens, the window does not stay open.
    QTimer::singleShot(5000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    mensagens().listaRecusas(QStringLiteral("2 linhas"),
                             {QStringLiteral("A: um"), QStringLiteral("B: dois")});
    ambiente().mensagens = &roteiro;
    EXPECT_TRUE(vista);
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window of a run's refusals, with long rows and more rows than it shows, saved as a PNG.
TEST_F(Caixa, DISABLED_capturaDaJanelaRecusas)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    // Without the variable the test fails instead of saving to an unknown place.
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    QStringList linhas;
    for (int i = 1; i <= 30; ++i)
        linhas << QStringLiteral("RAS R%1: gerado por outro usuário no lote "
                                 "RAS_20261215_0001_EMPRESA_EXPORTADORA_LTDA.zip")
                      .arg(i);
    linhas << QStringLiteral("RAS R9 recusado:\rRegra 1: Data de Início não informada!");
    JanelaRecusas janela(QStringLiteral("Praventum"),
                         QStringLiteral("31 linhas da lista não foram incluídas no lote:"),
                         linhas,
                         Mensagens::Icone::Erro);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Waits briefly so the window finishes painting before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(janela.grab().save(destino + QStringLiteral("JanelaRecusas.png")));
}

class Pergunta : public testing::Test
{
protected:
    // Set in the constructor body, after both members are built, so the script exists before it is
    // installed.
    Pergunta() { ambiente().mensagens = &roteiro; }
    RestauraAmbiente restaura;
    RoteiroComBotoes roteiro;
};

TEST_F(Pergunta, simParaTodosPeloServico)
{
    // Each scripted answer from 0 to 3 comes back unchanged. The fourth caption is empty, so the
    // box offers only three buttons.
    for (const int resposta : {0, 1, 2, 3}) {
        roteiro.respostas = {resposta};
        EXPECT_EQ(PerguntaSimTodos("Praventum", "Substituir o processo?"), resposta);
    }
    EXPECT_EQ(roteiro.botoes, (QStringList{"&Sim", "&Não", "Sim p/ &todos", ""}));
    EXPECT_EQ(roteiro.vistas.last().titulo, "Praventum");
    EXPECT_EQ(roteiro.vistas.last().texto, "Substituir o processo?");
}

TEST_F(Pergunta, quatroBotoesPeloServico)
{
    roteiro.respostas = {3};
    // The six-argument form passes all four captions and returns the scripted answer.
    EXPECT_EQ(Mensagem("Atenção", "Escolha", "Um", "Dois", "Três", "Quatro"), 3);
    EXPECT_EQ(roteiro.botoes, (QStringList{"Um", "Dois", "Três", "Quatro"}));
}

struct CasoPercentual
{
    const char *nome;
    int posicao, maximo;
    QString esperado;
};
class Percentual : public testing::TestWithParam<CasoPercentual>
{
};
TEST_P(Percentual, parteInteira)
{
    // The percentage is truncated, not rounded, so 2 of 3 gives 66%. A zero maximum gives 0%
    // instead of dividing. 2000000000 of 2000000000 gives 100%, so the arithmetic must not
    // overflow int.
    EXPECT_EQ(PercentualProgresso(GetParam().posicao, GetParam().maximo), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         Percentual,
                         testing::Values(CasoPercentual{"umDeTres", 1, 3, "33%"},
                                         CasoPercentual{"doisDeTresNaoArredonda", 2, 3, "66%"},
                                         CasoPercentual{"tresDeTres", 3, 3, "100%"},
                                         CasoPercentual{"inicio", 0, 3, "0%"},
                                         CasoPercentual{"maximoZero", 0, 0, "0%"},
                                         CasoPercentual{"maximoZeroPosicao5", 5, 0, "0%"},
                                         CasoPercentual{
                                             "grandesSemEstouro", 2000000000, 2000000000, "100%"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(Progresso, janelaAcompanhaOLaco)
{
    QWidget chamador;
    auto *lbTexto = new QLabel(&chamador);
    auto *lbPerc = new QLabel(&chamador);
    // The title is trimmed, and the window is reached through the global frmProgresso.
    MostraProgresso(0, 3, "  Importando processos  ");
    ASSERT_NE(frmProgresso, nullptr);
    EXPECT_TRUE(frmProgresso->isVisible());
    EXPECT_EQ(frmProgresso->windowTitle(), "Importando processos");
    EXPECT_EQ(frmProgresso->pbProgresso->maximum(), 3);
    const QStringList percentuais{"33%", "66%", "100%"};
    for (int i = 1; i <= 3; ++i) {
        // Each call sets the bar value, the window title and both labels; 1, 2 and 3 of 3 give
        // 33%, 66% and 100%.
        AtualizaProgresso(
            frmProgresso->pbProgresso, i, 3, QString("Processo %1").arg(i), lbTexto, lbPerc);
        EXPECT_EQ(lbPerc->text(), percentuais[i - 1]);
    }
    EXPECT_EQ(frmProgresso->windowTitle(), "Processo 3");
    EXPECT_EQ(frmProgresso->pbProgresso->value(), 3);
    EXPECT_EQ(lbTexto->text(), "Processo 3");
    FechaProgresso();
    EXPECT_EQ(frmProgresso, nullptr); // cleared on closing, before the deletion
    // Runs the pending deferred deletion so the window does not linger into the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Work that can stop offers "&Cancelar" on the bar; the press holds until the next run starts.
TEST(Progresso, cancelarOferecidoEGuardadoAteOProximoInicio)
{
    ProgressoJanela janela;
    janela.inicia(3, QStringLiteral("Baixando"));
    ASSERT_NE(frmProgresso, nullptr);
    EXPECT_FALSE(frmProgresso->btnCancelar->isVisible());
    EXPECT_FALSE(janela.cancelado());
    janela.ofereceCancelamento();
    EXPECT_TRUE(frmProgresso->btnCancelar->isVisible());
    // A press disables the button, and cancelado() stays true until inicia starts a new run, which
    // also hides the button again.
    frmProgresso->btnCancelar->click();
    EXPECT_TRUE(janela.cancelado());
    EXPECT_FALSE(frmProgresso->btnCancelar->isEnabled());
    janela.inicia(2, QStringLiteral("Outra"));
    EXPECT_FALSE(janela.cancelado());
    EXPECT_FALSE(frmProgresso->btnCancelar->isVisible());
    janela.termina();
    EXPECT_FALSE(janela.cancelado());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Progresso, maximoZeroNaoDivide)
{
    QLabel lbPerc;
    MostraProgresso(0, 0, "Nada a fazer");
    // Null bar and text label are accepted here; only the percentage label is written.
    AtualizaProgresso(nullptr, 0, 0, "Nada a fazer", nullptr, &lbPerc);
    EXPECT_EQ(lbPerc.text(), "0%");
    EXPECT_EQ(frmProgresso->pbProgresso->value(), 0);
    FechaProgresso();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class JanelasDeEspera : public TestePasta
{
protected:
    void SetUp() override
    {
        TestePasta::SetUp();
        // Captures the status-panel text. It starts as "Gravando...", so a restore shows up as a
        // change.
        ambiente().painelStatus = [this](const QString &t) {
            painel = t;
        };
    }
    QString painel = "Gravando...";
};

TEST_F(JanelasDeEspera, aguardeMostraEFechaRestaurandoOPainel)
{
    TfrmMensagem *frm = MostraAguarde("Recebendo Taxa de Conversão de Câmbio");
    ASSERT_EQ(frmMensagem, frm);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(frm->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm->lbMensagem->text(), "Recebendo Taxa de Conversão de Câmbio");
    frmMensagem->lbMensagem->setText("outro texto"); // other routines relabel it while open
    // Closing clears frmMensagem and writes the default panel text.
    FechaAguarde();
    EXPECT_EQ(frmMensagem, nullptr);
    EXPECT_EQ(painel, "Dravo Informática LTDA EPP");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's progress service drives the two windows; a closed please-wait window reads as
// none, which the exchange-rate fetch relies on before relabelling it.
TEST_F(JanelasDeEspera, progressoDoProgramaNasJanelas)
{
    ProgressoJanela janelas;
    janelas.inicia(2, "Exportando tabela PAIS");
    ASSERT_NE(frmProgresso, nullptr);
    EXPECT_EQ(frmProgresso->pbProgresso->maximum(), 2);
    janelas.avanca(1, 2, "Exportando Registro 1 de 2");
    EXPECT_EQ(frmProgresso->windowTitle(), "Exportando Registro 1 de 2");
    EXPECT_EQ(frmProgresso->pbProgresso->value(), 1);
    janelas.termina();
    EXPECT_EQ(frmProgresso, nullptr);

    // With no please-wait window, textoAguarde returns an empty QString.
    EXPECT_EQ(janelas.textoAguarde(), QString());
    janelas.aguarde("Importando...");
    ASSERT_NE(frmMensagem, nullptr);
    EXPECT_TRUE(frmMensagem->isVisible());
    EXPECT_EQ(janelas.textoAguarde(), "Importando...");
    janelas.fimAguarde();
    EXPECT_EQ(janelas.textoAguarde(), QString());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(JanelasDeEspera, relatorioMostraOTextoFixo)
{
    QWidget formRelatorio;
    // Creating and showing a TfrmRelat sets frmRelat. Closing it clears the global and restores
    // the panel.
    auto *frm = new TfrmRelat(&formRelatorio);
    frm->show();
    EXPECT_EQ(frmRelat, frm);
    EXPECT_EQ(frm->pnlRelat->text(), "Gerando Relatório, Aguarde...");
    frm->close();
    EXPECT_EQ(frmRelat, nullptr);
    EXPECT_EQ(painel, "Dravo Informática LTDA EPP");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Processos : public TesteBanco
{
};

TEST_F(Processos, listaOLoteEFechaComEsc)
{
    // Two RAS rows and one RVS row, so the :tipo filter must leave exactly two.
    executa("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RAS', 'RAS000001/26', 'x')");
    executa("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RAS', 'RAS000002/26', 'x')");
    executa("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) VALUES ('RVS', 'RVS000001/26', 'x')");
    ListaProcessos lista;
    lista.sql = "SELECT ID_PROC, TIPO_PROC FROM LOG WHERE TIPO_PROC = :tipo";
    lista.parametros = {{"tipo", "RAS"}};
    lista.titulos = {{"ID_PROC", "Ref. RAS"}};
    lista.ocultos = {"TIPO_PROC"};
    TfrmAux_Processos *frm = TfrmAux_Processos::ShowProcs("  IR2026000123  ", lista);
    // The QPointer turns null on deletion, letting the test tell closing apart from deleting.
    const QPointer<TfrmAux_Processos> guarda(frm);
    // The lot code is trimmed and shown after " Lote ".
    EXPECT_EQ(frm->windowTitle(), " Lote IR2026000123");
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->dbgProcessos->model()->rowCount(), 2);
    EXPECT_EQ(frm->dbgProcessos->model()->headerData(0, Qt::Horizontal).toString(), "Ref. RAS");
    EXPECT_TRUE(frm->dbgProcessos->isColumnHidden(1));
    // Esc closes the window at once: the global is cleared and the dataset closed. The deletion
    // waits for the deferred-delete flush below.
    QTest::keyClick(frm->dbgProcessos, Qt::Key_Escape);
    EXPECT_EQ(frmAux_Processos, nullptr);
    ASSERT_FALSE(guarda.isNull());
    EXPECT_FALSE(frm->cdsProcessos.ativo());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarda.isNull());
}

TEST_F(Processos, listaQueNaoAbreNaoDeixaJanela)
{
    ListaProcessos lista;
    lista.sql = "SELECT ID_PROC FROM TABELA_QUE_NAO_EXISTE";
    // A query that fails throws Erro, and neither the global nor any window of that class may
    // remain.
    EXPECT_THROW(TfrmAux_Processos::ShowProcs("IR2026000123", lista), Erro);
    EXPECT_EQ(frmAux_Processos, nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmAux_Processos *>(w), nullptr);
}

} // namespace
