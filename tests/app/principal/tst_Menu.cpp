#include "app/principal/Principal_Servicos.h"
#include "base/config/uConfig.h"
#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/uPrincipal.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "base/janelas/FuncoesForm.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

namespace {

// --- the permission chain of an item ---------------------------------------------------------

struct CasoPermissao
{
    const char *nome;
    const char *item;
    // Ids each followed by ';', or the word TOTAL.
    QString permissoes;
    bool permitido;
};

class Permissao : public testing::TestWithParam<CasoPermissao>
{
};

TEST_P(Permissao, cadeia)
{
    // The cases show the rule. TOTAL, in upper case only, grants everything. Otherwise an item
    // needs its own id and the id of every ancestor that has one, and ids match only whole, so
    // "11;" does not grant 1. An item with no id and no parent is always allowed. A tool-bar item
    // follows its main-menu twin.
    EXPECT_EQ(itemPermitido(QLatin1String(GetParam().item), GetParam().permissoes),
              GetParam().permitido);
}

// Example: Moeda1 needs 1 and 5. "1;5;" passes, "5;" fails, and "11;15;" fails because 11 and 15
// are not 1 or 5.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Permissao,
    testing::Values(CasoPermissao{"total", "RecuperarRVS", "TOTAL", true},
                    CasoPermissao{"vazia", "Moeda1", "", false},
                    CasoPermissao{"itemEPai", "Moeda1", "1;5;", true},
                    CasoPermissao{"semOPai", "Moeda1", "5;", false},
                    CasoPermissao{"idInteiroNaoParte", "Moeda1", "11;15;", false},
                    CasoPermissao{"totalEmMinusculas", "Moeda1", "total", false},
                    CasoPermissao{"itemSemIdHerdaOsPais", "ConsultarProtocoloRP", "11;12;", true},
                    CasoPermissao{"itemSemIdSemPai", "ConsultarProtocoloRP", "11;", false},
                    // The RP and RF rectifications need the right to edit RPs (RFs).
                    CasoPermissao{"retificacaoRpSemORp", "RAS_RPRetificacao1", "11;12;", false},
                    CasoPermissao{"retificacaoRpComORp", "RAS_RPRetificacao1", "11;12;24;", true},
                    CasoPermissao{"retificacaoRfSemORf", "Retificao1", "11;34;46;", false},
                    CasoPermissao{"retificacaoRfComORf", "Retificao1", "11;34;45;46;", true},
                    CasoPermissao{"barraRetificarRpSemORp", "RetificarRP1", "11;12;", false},
                    CasoPermissao{"barraRetificarRfComORf", "RetificarRF1", "11;34;45;46;", true},
                    CasoPermissao{"semIdNenhum", "Sair1", "", true},
                    // A tool-bar item obeys its main-menu twin and the twin's menus.
                    CasoPermissao{
                        "barraSemMovimentacao", "InclusaoAlteracaodeRAS1", "12;14;", false},
                    CasoPermissao{"barraComOGemeo", "InclusaoAlteracaodeRAS1", "11;12;14;", true},
                    CasoPermissao{"barraRetificacaoSemId15", "RetificarRAS1", "11;12;14;", false},
                    CasoPermissao{"prazosRpcSem58", "PrazosRPC1", "11;54;", false},
                    CasoPermissao{"prazosRpcCom58", "PrazosRPC1", "11;54;58;", true},
                    CasoPermissao{"verificarPrazosRpcSemId", "RPCVerificarPrazos1", "11;54;", true},
                    CasoPermissao{"importacaoGeralSem102", "ImpProcGeral1", "9;", false},
                    CasoPermissao{"importacaoGeralCom102", "ImpProcGeral1", "9;102;", true},
                    CasoPermissao{"importacaoMarvollSem103", "Marvoll", "9;102;", false},
                    CasoPermissao{"importacaoMarvollCom103", "Marvoll", "9;103;", true},
                    // The invoice payments need their own right besides the menu's.
                    CasoPermissao{"baixaComissoesSem104", "BaixadeComissoes1", "11;", false},
                    CasoPermissao{"baixaComissoesCom104", "BaixadeComissoes1", "11;104;", true}),
    [](const auto &i) { return i.param.nome; });

// Every parent and every tool-button menu must name an existing item. A twin must be a main-menu
// item that opens the same form in the same mode. The ASSERT keeps g from being read when null.
TEST(TabelaMenu, paisEGemeosExistem)
{
    for (const ItemMenu &i : itensMenu()) {
        if (*i.pai) {
            EXPECT_NE(itemMenu(QLatin1String(i.pai)), nullptr) << i.nome;
        }
        if (*i.gemeo) {
            const ItemMenu *g = itemMenu(QLatin1String(i.gemeo));
            ASSERT_NE(g, nullptr) << i.nome;
            EXPECT_FALSE(g->barra) << i.nome;
            EXPECT_STREQ(g->abre, i.abre) << i.nome;
            EXPECT_EQ(g->modo, i.modo) << i.nome;
        }
    }
    for (const BotaoBarra &b : botoesBarra()) {
        if (*b.menu) {
            EXPECT_NE(itemMenu(QLatin1String(b.menu)), nullptr) << b.nome;
        }
    }
}

// --- the main window for a limited profile --------------------------------------------------

struct FormAberto
{
    QString chave;
    // The mode the form was launched with, as received by the stub factory.
    ModoForm modo;
};

class MenuJanela : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        limpaSessao();
        // Stores the test database path under GERAL/Database in the settings.
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminhoBanco());
        executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'ACME', CTRLDATA = CURRENT_DATE"));
        executa(QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) VALUES (1, 'X', 'x', 1)"));
        for (const char *chave : {"TfrmMoeda",
                                  "TfrmPais",
                                  "TfrmRAS_Dados",
                                  "TfrmRPC_Prazos",
                                  "TfrmRVS_Inativos",
                                  "ConciliaVinculoEmpresa"}) {
            const QString k = QLatin1String(chave);
            // k is captured by value, because the loop's pointer changes on each pass. Each stub
            // records the launch and returns a bare QWidget.
            registraForm(k, [this, k](const ModoForm &m) {
                abertos << FormAberto{k, m};
                return new QWidget;
            });
        }
    }
    void TearDown() override
    {
        for (const char *chave : {"TfrmMoeda",
                                  "TfrmPais",
                                  "TfrmRAS_Dados",
                                  "TfrmRPC_Prazos",
                                  "TfrmRVS_Inativos",
                                  "ConciliaVinculoEmpresa"})
            removeForm(QLatin1String(chave));
        // Only delete-on-close windows are closed. The main window is skipped because the test's
        // unique_ptr owns it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!qobject_cast<TfrmPrincipal *>(w) && w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        // Gone before the next test, which would otherwise find them still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        limpaSessao();
        TesteBanco::TearDown();
    }

    // The login callback is replaced so that inicia skips the dialog and sees a logged-in user
    // with the given permissions.
    std::unique_ptr<TfrmPrincipal> entra(const QString &permissoes)
    {
        auto frm = std::make_unique<TfrmPrincipal>();
        frm->mostraLogin = [permissoes] {
            sessao().sUsuario = QStringLiteral("X");
            sessao().sPermissoes = permissoes;
            sessao().lLogado = true;
            return true;
        };
        // Starts with no arguments and must succeed, or the window the test receives is unusable.
        EXPECT_TRUE(frm->inicia({}));
        return frm;
    }

    QList<FormAberto> abertos;
};

TEST_F(MenuJanela, perfilLimitadoDesabilitaMenuEBarra)
{
    // Registers and the RAS branch granted; not Cadastros (1) itself, not id 58.
    const auto frm = entra(QStringLiteral("5;6;11;12;14;22;54;"));
    // The profile lacks 1, so the whole Cadastros branch and its tool button are disabled, even
    // though 5 and 6 are granted.
    EXPECT_FALSE(frm->acao(QStringLiteral("Cadastros1"))->isEnabled());
    EXPECT_FALSE(frm->botao(QStringLiteral("tbCadastros"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("Utilitarios1"))->isEnabled());
    EXPECT_FALSE(frm->botao(QStringLiteral("tbImportarTabelas"))->isEnabled());
    EXPECT_TRUE(frm->acao(QStringLiteral("Movimentacao1"))->isEnabled());
    EXPECT_TRUE(frm->acao(QStringLiteral("RASInclusaoAlteracao1"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("RASRetificacao1"))->isEnabled()); // 15 not granted
    EXPECT_FALSE(frm->acao(QStringLiteral("RetificarRAS1"))->isEnabled());   // its tool-bar twin
    EXPECT_TRUE(frm->acao(QStringLiteral("InclusaoAlteracaodeRAS1"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("PrazosRPC1"))->isEnabled()); // 58
    EXPECT_TRUE(frm->botao(QStringLiteral("tbSair"))->isEnabled());
    // Items whose form is not part of the program yet stay disabled even when granted.
    EXPECT_FALSE(frm->acao(QStringLiteral("RegistrodoRAS1"))->isEnabled());   // 22
    EXPECT_FALSE(frm->acao(QStringLiteral("RASSimplificado1"))->isEnabled()); // 17 not granted

    // Launching checks the right too: a refused item opens nothing.
    frm->abreItem(QStringLiteral("Moeda1"));
    frm->abreItem(QStringLiteral("RetificarRAS1"));
    EXPECT_TRUE(abertos.isEmpty());
    frm->abreItem(QStringLiteral("InclusaoAlteracaodeRAS1"));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].chave, QStringLiteral("TfrmRAS_Dados"));
    // The inclusion item opens the RAS form in mode 0. The rectification item would use 1.
    EXPECT_EQ(abertos[0].modo.modoRetificacao, 0);
}

TEST_F(MenuJanela, administradorAbreCadaFormComOSeuModo)
{
    const auto frm = entra(QStringLiteral("TOTAL"));
    EXPECT_TRUE(frm->acao(QStringLiteral("Cadastros1"))->isEnabled());
    EXPECT_TRUE(frm->acao(QStringLiteral("Moeda1"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("Enquadramento1"))->isEnabled()); // no form yet
    // The reconciliation runs through the launcher like a form.
    EXPECT_TRUE(frm->acao(QStringLiteral("ConciliarAdquirenteVendedor1"))->isEnabled());

    // The five stub records, in order: rectification (mode 1), inclusion (mode 0), archive (mode
    // 1), restore (mode 0) and one Moeda. The second Moeda trigger adds nothing.
    frm->acao(QStringLiteral("RASRetificacao1"))->trigger();
    frm->acao(QStringLiteral("InclusaoAlteracaodeRAS1"))->trigger();
    frm->acao(QStringLiteral("ArquivarRVS"))->trigger();
    frm->acao(QStringLiteral("RecuperarRVS"))->trigger();
    frm->acao(QStringLiteral("Moeda1"))->trigger();
    frm->acao(QStringLiteral("Moeda1"))->trigger(); // a second click raises the open window
    ASSERT_EQ(abertos.size(), 5);
    EXPECT_EQ(abertos[0].modo.modoRetificacao, 1);
    EXPECT_EQ(abertos[1].modo.modoRetificacao, 0);
    EXPECT_EQ(abertos[2].modo.modoArquivamento, 1);
    EXPECT_EQ(abertos[3].modo.modoArquivamento, 0);
    // The RVS archive items open the RVS form, each window with the mode of its own item.
    EXPECT_EQ(abertos[2].chave, QStringLiteral("TfrmRVS_Inativos"));
    EXPECT_EQ(abertos[3].chave, QStringLiteral("TfrmRVS_Inativos"));
    EXPECT_EQ(abertos[4].chave, QStringLiteral("TfrmMoeda"));
}

TEST_F(MenuJanela, configuracoesAbreUmaVezPeloLancador)
{
    // Registers the real forms, TfrmConfig among them, which the fixture does not remove. The test
    // removes it itself at the end.
    registraFormsShell();
    const auto frm = entra(QStringLiteral("TOTAL"));
    ASSERT_TRUE(frm->acao(QStringLiteral("Configuracoes1"))->isEnabled());
    const auto abertas = [] {
        QList<TfrmConfig *> r;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<TfrmConfig *>(w); c && c->isVisible())
                r << c;
        return r;
    };
    frm->acao(QStringLiteral("Configuracoes1"))->trigger();
    ASSERT_EQ(abertas().size(), 1);
    QPointer<TfrmConfig> primeira = abertas().first();
    frm->show();
    // The main window is made active so that raising the configuration window can be observed.
    QApplication::setActiveWindow(frm.get());
    frm->acao(QStringLiteral("Configuracoes1"))->trigger(); // again: the open one comes forward
    ASSERT_EQ(abertas().size(), 1);
    EXPECT_EQ(abertas().first(), primeira.data());
    EXPECT_TRUE(QTest::qWaitForWindowActive(primeira.data()));
    primeira->close();
    removeForm(QStringLiteral("TfrmConfig"));
}

TEST_F(MenuJanela, ramoSemItemUtilizavelFicaDesabilitado)
{
    // Only the fixture's forms are registered: no report and no registration form.
    const auto frm = entra(QStringLiteral("TOTAL"));
    // Even with TOTAL, a branch is disabled when none of its descendants has a registered form. A
    // parent whose branches are all empty is disabled too.
    EXPECT_FALSE(frm->acao(QStringLiteral("RelatoriosRAS1"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("RelatoriosRVS1"))->isEnabled());
    EXPECT_FALSE(frm->acao(QStringLiteral("Relatorios1"))->isEnabled()); // its branches are empty
    EXPECT_FALSE(frm->botao(QStringLiteral("tbRegistro"))->isEnabled()); // drop-down of nothing
    EXPECT_TRUE(frm->acao(QStringLiteral("Cadastros1"))->isEnabled());   // Moeda opens
    EXPECT_TRUE(frm->botao(QStringLiteral("tbCadastros"))->isEnabled());

    // One report form present brings its branch back.
    registraForm(QStringLiteral("TfrmConf_RAS"), [](const ModoForm &) { return new QWidget; });
    const auto outra = entra(QStringLiteral("TOTAL"));
    EXPECT_TRUE(outra->acao(QStringLiteral("RelatoriosRAS1"))->isEnabled());
    EXPECT_TRUE(outra->acao(QStringLiteral("Relatorios1"))->isEnabled());
    EXPECT_FALSE(outra->acao(QStringLiteral("RelatoriosRVS1"))->isEnabled());
    removeForm(QStringLiteral("TfrmConf_RAS"));
}

TEST_F(MenuJanela, formDeUmaInstanciaVemAFrenteEFechadoAbreDeNovo)
{
    const auto frm = entra(QStringLiteral("TOTAL"));
    // A single-instance form launched again in the same mode returns the open window and does not
    // call the factory again, so only one launch is recorded.
    QWidget *primeira = lancaForm(QStringLiteral("TfrmMoeda"));
    ASSERT_NE(primeira, nullptr);
    QPointer<QWidget> vigia(primeira);
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmMoeda")), primeira);
    EXPECT_EQ(abertos.size(), 1);
    // Another mode of the same form is another window.
    ModoForm retificacao;
    retificacao.modoRetificacao = 1;
    QWidget *outra = lancaForm(QStringLiteral("TfrmMoeda"), retificacao);
    EXPECT_NE(outra, primeira);
    outra->close();
    primeira->close();
    // The closed windows are deleted only once deferred deletes are processed. After that, the
    // next launch creates a new window, bringing the records to three: the first, the
    // rectification one and this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigia.isNull());
    QWidget *nova = lancaForm(QStringLiteral("TfrmMoeda"));
    EXPECT_NE(nova, nullptr);
    EXPECT_EQ(abertos.size(), 3);
    nova->close();

    // A form registered for several windows opens one per launch.
    int criados = 0;
    // Instancias::Varias calls the factory on every launch. After removeForm, lancaForm returns
    // nullptr.
    registraForm(
        QStringLiteral("TfrmVarias"),
        [&criados](const ModoForm &) {
            ++criados;
            return new QWidget;
        },
        Instancias::Varias);
    QWidget *a = lancaForm(QStringLiteral("TfrmVarias"));
    QWidget *b = lancaForm(QStringLiteral("TfrmVarias"));
    EXPECT_NE(a, b);
    EXPECT_EQ(criados, 2);
    a->close();
    b->close();
    removeForm(QStringLiteral("TfrmVarias"));
    EXPECT_EQ(lancaForm(QStringLiteral("TfrmVarias")), nullptr);
}

TEST_F(MenuJanela, sairPerguntaAntesDeFechar)
{
    const auto frm = entra(QStringLiteral("TOTAL"));
    frm->show();
    // The scripted No answer leaves the main window open after one question.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    frm->botao(QStringLiteral("tbSair"))->click();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Deseja fechar o Praventum?"));
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(MenuJanela, barraDeStatus)
{
    const auto frm = entra(QStringLiteral("TOTAL"));
    EXPECT_EQ(frm->textoPainel(0), QStringLiteral("Usuário: X"));
    // The window holds one period row that has a DATA_FINAL field.
    EXPECT_EQ(frm->cdsData.recordCount(), 1); // the shared period row
    EXPECT_TRUE(frm->cdsData.temCampo(QStringLiteral("DATA_FINAL")));
    EXPECT_TRUE(frm->textoPainel(1).startsWith(QStringLiteral("Terminal: ")));
    // Panel 2 shows only the first five characters of the version.
    EXPECT_EQ(frm->textoPainel(2),
              QStringLiteral("Versão: ") + QStringLiteral(PRAVENTUM_VERSAO).left(5));
    EXPECT_EQ(frm->textoPainel(3), QStringLiteral("Dravo Informática LTDA EPP"));
    // Panel 3 shows a message until it is restored to its default text. The free helpers
    // MostraStatus and RestauraPainelStatus act on the same panel.
    frm->mostraMensagem(QStringLiteral("Registro gravado com sucesso!"));
    EXPECT_EQ(frm->textoPainel(3), QStringLiteral("Registro gravado com sucesso!"));
    frm->restauraMensagem();
    EXPECT_EQ(frm->textoPainel(3), QStringLiteral("Dravo Informática LTDA EPP"));
    // Task forms reach the panel through the shared helpers.
    MostraStatus(QStringLiteral("Configurações gravadas com êxito!"));
    EXPECT_EQ(frm->textoPainel(3), QStringLiteral("Configurações gravadas com êxito!"));
    RestauraPainelStatus();
    EXPECT_EQ(frm->textoPainel(3), QStringLiteral("Dravo Informática LTDA EPP"));
}

// --- Alt+I: the INI holds the database password -------------------------------------------

// Receives what the window asks the desktop to open.
class AberturaUrl : public QObject
{
    Q_OBJECT
public:
    // Set as the file-scheme handler of QDesktopServices, so opening the INI calls abre instead of
    // launching an application.
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl &url) { abertas << url; }
};

struct CasoAtalho
{
    const char *nome;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    QString permissoes;
    bool permitido;
};

class Atalho : public MenuJanela, public testing::WithParamInterface<CasoAtalho>
{
};

// Alt+I opens the INI, Alt+Shift+H exports a process's LOG: both only with the right to open
// the configuration.
TEST_P(Atalho, soComAPermissaoDasConfiguracoes)
{
    const CasoAtalho &c = GetParam();
    const bool ini = c.tecla == Qt::Key_I;
    AberturaUrl abertura;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abertura, "abre");
    QStringList exportados;
    // The export hook is replaced with a recorder and the previous hook is kept, so it can be put
    // back.
    const auto ganchoAntes = ganchosPrincipal().exportaLogProcesso;
    ganchosPrincipal().exportaLogProcesso = [&](const QString &p) {
        exportados << p;
    };
    if (!ini)
        roteiro.respostas = {QStringLiteral(" ras-1 ")};
    const auto frm = entra(c.permissoes);
    frm->show();
    QApplication::setActiveWindow(frm.get());
    // The key goes to the focused widget when there is one, otherwise to the window.
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : frm.get();
    QTest::keyClick(alvo, c.tecla, c.modificadores);
    // The handler and hook are restored before any ASSERT can end the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ganchosPrincipal().exportaLogProcesso = ganchoAntes;

    if (!c.permitido) {
        EXPECT_TRUE(abertura.abertas.isEmpty());
        EXPECT_TRUE(exportados.isEmpty());
        // A refusal shows exactly one warning. If it fails, every recorded text is printed.
        ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('|').toStdString();
        EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
        EXPECT_EQ(
            roteiro.vistas[0].texto,
            ini ? QStringLiteral("Usuário sem permissão para abrir o PRAVENTO.INI.")
                : QStringLiteral("Usuário sem permissão para exportar o LOG de um processo."));
    } else if (ini) {
        EXPECT_EQ(abertura.abertas, QList<QUrl>{QUrl::fromLocalFile(Ajustes::arquivoIni())});
        EXPECT_TRUE(roteiro.vistas.isEmpty());
    } else {
        EXPECT_TRUE(roteiro.viu(QStringLiteral("Informe o Processo:")));
        EXPECT_EQ(exportados, QStringList(QStringLiteral("RAS-1")));
    }
}

constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;

// Both shortcuts need 9 and 69, or TOTAL. The case names tie 9 to utilities and 69 to
// configuration, and missing either one refuses.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Atalho,
    testing::Values(
        CasoAtalho{"iniAdministrador", Qt::Key_I, kAlt, QStringLiteral("TOTAL"), true},
        CasoAtalho{"iniConfiguracoes", Qt::Key_I, kAlt, QStringLiteral("9;69;"), true},
        CasoAtalho{"iniSemConfiguracoes", Qt::Key_I, kAlt, QStringLiteral("9;70;"), false},
        CasoAtalho{"iniSemUtilitarios", Qt::Key_I, kAlt, QStringLiteral("69;"), false},
        CasoAtalho{"logAdministrador", Qt::Key_H, kAltShift, QStringLiteral("TOTAL"), true},
        CasoAtalho{"logConfiguracoes", Qt::Key_H, kAltShift, QStringLiteral("9;69;"), true},
        CasoAtalho{"logSemConfiguracoes", Qt::Key_H, kAltShift, QStringLiteral("9;70;"), false},
        CasoAtalho{"logSemUtilitarios", Qt::Key_H, kAltShift, QStringLiteral("69;"), false}),
    [](const auto &i) { return i.param.nome; });

} // namespace

#include "tst_Menu.moc"
