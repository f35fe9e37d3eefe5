/*
 * Google Test cases open the register forms, either through the launcher by class name or
 * directly, and drive them with key and mouse events against a test database. They cover burst
 * typing into the lookup registers, Incluir followed by a new code, the title and single instance
 * of each menu form, and the currency, NBS and classification registers. Questions are usually
 * answered by the script roteiro, whose answers are set before the action that asks. The burst
 * test instead routes questions to the real message window through ambiente().mensagens and
 * restores the script afterwards. Fixtures add their own rows in SetUp after CadastroTeste::SetUp.
 */
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/janelas/MensagensJanela.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ambiente.h"
#include "registers/Cadastros_Forms.h"
#include "registers/tabelas/uEnquadramento.h"
#include "registers/tabelas/uMoeda.h"
#include "registers/tabelas/uNBS.h"
#include "registers/tabelas/uPais.h"
#include "tests/registers/Apoio.h"
#include "tests/testsupport/Rajada.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Shows a form, sets it to be freed on close, and waits until it is active so that keystrokes and
// focus checks reach it. It uses EXPECT because ASSERT needs a void function.
template<typename T> T *mostra(T *f)
{
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    return f;
}

// ---- every register opens through the launcher ------------------------------------------

using Lancador = LancadorCadastros;

// A new code, Tab and the description typed in one burst into País, Moeda and NBS: the
// inclusion question comes up in the middle of the typing. Its letters do not answer it (Enter
// does), and everything typed lands in the new row.
TEST_F(Lancador, digitacaoEmRajadaNaoPerdeTeclas)
{
    struct Caso
    {
        // The launch key, which is also the form's class name.
        const char *chave;
        // The objectName of the form's code field, found with findChild.
        const char *campoCodigo;
        const char *codigo;
        const char *sql;
    };
    const QList<Caso> casos = {
        {"TfrmPais", "dbeID_Pais", "249", "SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '249'"},
        {"TfrmMoeda", "dbeID_Moeda", "220", "SELECT DESCRICAO FROM MOEDA WHERE ID_MOEDA = '220'"},
        {"TfrmNBS",
         "dbeID_NBS",
         "101011100",
         "SELECT DESCRICAO FROM NBS WHERE ID_NBS = '101011100'"},
    };
    MensagensJanela janela; // the real question box, as the user sees it
    // Questions from the forms now go to the real window, so the inclusion question appears in the
    // middle of the burst as it would for a user.
    ambiente().mensagens = &janela;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        auto *f = qobject_cast<FormCadastro *>(lancaForm(QLatin1String(c.chave)));
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        f->findChild<QLineEdit *>(QLatin1String(c.campoCodigo))->setFocus();
        // Code, Tab, description and Enter are sent as one burst. Any keystroke lost while the
        // question is open would show up as a wrong state or a missing description.
        digitaEmRajada(QLatin1String(c.codigo) + QStringLiteral("\tESTADOS UNIDOS\n"));
        EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
        EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("dbeDescricao"))->text(),
                  QStringLiteral("ESTADOS UNIDOS"));
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        EXPECT_EQ(valorBanco(QLatin1String(c.sql)).toString(), QStringLiteral("ESTADOS UNIDOS"));
        ambiente().mensagens = &roteiro; // a close that asks is answered by the script
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        f->close();
        // Runs pending deferred deletions, so a form freed on close is gone before the next case
        // launches its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared so that the Não is not spent on a question in the next case if the close did not
        // ask.
        roteiro.respostas.clear();
        ambiente().mensagens = &janela;
    }
    // The script is put back so that later tests again answer, and record, every box through it.
    ambiente().mensagens = &roteiro;
}

// Incluir, then a new code typed and Enter: the user already asked for a new row, so it starts
// without "Código não encontrado!\rDeseja incluir?" (an unscripted question fails the test) and
// saves. The next unknown code, typed without Incluir, is asked about again.
TEST_F(Lancador, codigoDigitadoAposIncluirNaoPergunta)
{
    struct Caso
    {
        const char *chave;
        const char *campoCodigo;
        const char *codigo;
        const char *outro; // an unknown code typed later without Incluir
        const char *sql;
    };
    const QList<Caso> casos = {
        {"TfrmPais",
         "dbeID_Pais",
         "249",
         "250",
         "SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '249'"},
        {"TfrmMoeda",
         "dbeID_Moeda",
         "220",
         "221",
         "SELECT DESCRICAO FROM MOEDA WHERE ID_MOEDA = '220'"},
        {"TfrmNBS",
         "dbeID_NBS",
         "114031000",
         "114031001",
         "SELECT DESCRICAO FROM NBS WHERE ID_NBS = '114031000'"},
        {"TfrmEnquadramento",
         "dbeID_Enquadramento",
         "101",
         "102",
         "SELECT DESCRICAO FROM ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '101'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        // Cleared so that roteiro.textos() reports only the boxes raised in this case.
        roteiro.vistas.clear();
        auto *f = qobject_cast<FormCadastro *>(lancaForm(QLatin1String(c.chave)));
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        auto *codigo = f->findChild<QLineEdit *>(QLatin1String(c.campoCodigo));
        auto *descricao = f->findChild<QLineEdit *>(QStringLiteral("dbeDescricao"));
        QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
        // Incluir puts focus on the code field, so the keyClicks that follow type the new code
        // there.
        ASSERT_TRUE(codigo->hasFocus());
        QTest::keyClicks(codigo, QLatin1String(c.codigo));
        QTest::keyClick(codigo, Qt::Key_Return);
        // On failure, prints every box text that was shown, joined by " / ".
        EXPECT_TRUE(roteiro.textos().isEmpty()) << roteiro.textos().join(" / ").toStdString();
        EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
        EXPECT_TRUE(descricao->hasFocus());
        QTest::keyClicks(descricao, QStringLiteral("NOVO"));
        QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
        EXPECT_EQ(valorBanco(QLatin1String(c.sql)).toString(), QStringLiteral("NOVO"));

        // Incluir covers one code: a later unknown one asks as before.
        QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
        // Não declines the inclusion of the second unknown code, so the form stays empty.
        roteiro.respostas = {QVariant::fromValue(R::Nao)};
        QTest::keyClicks(codigo, QLatin1String(c.outro));
        QTest::keyClick(codigo, Qt::Key_Return);
        EXPECT_EQ(roteiro.textos(),
                  QStringList(QStringLiteral("Código não encontrado!\rDeseja incluir?")));
        EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Lancador, cadaCadastroAbreUmaVezComSeuTitulo)
{
    struct Esperado
    {
        const char *chave;
        const char *titulo;
        // Only forms marked true get the check that Salvar is disabled right after opening.
        bool cadastroPadrao; // Salvar disabled in the empty state
    };
    const QList<Esperado> esperados = {
        {"TfrmPais", " Cadastro de Países", true},
        {"TfrmMoeda", " Cadastro de Moedas", true},
        {"TfrmNBS", " Cadastro de NBS", true},
        {"TfrmEnquadramento", " Cadastro de Enquadramento", true},
        {"TfrmOperador_Gestor", " Operador / Gestor", true},
        {"TfrmTexto", " Cadastro de Textos", true},
        {"TfrmServico", " Cadastro de Serviços", false},
        {"TfrmImportarTabelas", " Importação de Tabelas (Planilha Excel)", false},
        {"TfrmUsuario", " Cadastro de Usuários", false},
        {"TfrmPerfis", " Perfis e Acessos", false},
        {"TfrmGrupo_Clientes", " Grupo de Clientes", false},
    };
    for (const Esperado &e : esperados) {
        SCOPED_TRACE(e.chave);
        // The menu's launch key is the form's class name.
        const ItemMenu *item = nullptr;
        // Looks for the menu item that opens this form; the last match wins. The ASSERT then
        // requires every listed form to be reachable from the menu.
        for (const ItemMenu &i : itensMenu())
            if (QLatin1String(i.abre) == QLatin1String(e.chave))
                item = &i;
        ASSERT_NE(item, nullptr);
        QWidget *f = lancaForm(QLatin1String(e.chave));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(QLatin1String(f->metaObject()->className()), QLatin1String(e.chave));
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(e.titulo));
        // Launching the same key again must return the same window rather than open a second one.
        EXPECT_EQ(lancaForm(QLatin1String(e.chave)), f);
        if (e.cadastroPadrao) {
            auto *b = f->findChild<QPushButton *>(QStringLiteral("btnSalvar"));
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(b->isEnabled()); // empty state
        }
        // Closed so that the next case starts from its own fresh form.
        f->close();
    }
}

// ---- currencies --------------------------------------------------------------------------

class FormMoeda : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'BRASIL')"));
        executa(QStringLiteral("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO, ID_PAIS) "
                               "VALUES ('790', 'REAL', 'R$', '105')"));
    }
};

TEST_F(FormMoeda, mostraOPaisEGravaCodigoInexistenteComoDigitado)
{
    TfrmMoeda *f = mostra(new TfrmMoeda);
    // Loading an existing currency fills the country description from PAIS and the symbol, and
    // moves focus to the description.
    digitaEConfirma(f->dbeID_Moeda, QStringLiteral("790"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("BRASIL"));
    EXPECT_EQ(f->dbeSimbolo->text(), QStringLiteral("R$"));
    EXPECT_TRUE(f->dbeDescricao->hasFocus());

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Moeda, QStringLiteral("978"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_TRUE(f->edPais->text().isEmpty());
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("EURO"));
    // Country 999 is unknown: the box shows a placeholder, focus moves on to the symbol, and the
    // code is saved as typed.
    digitaEConfirma(f->dbePais, QStringLiteral("999"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("<País não encontrado>"));
    EXPECT_TRUE(f->dbeSimbolo->hasFocus());
    QTest::keyClicks(f->dbeSimbolo, QStringLiteral("EUR"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_PAIS FROM MOEDA WHERE ID_MOEDA = '978'")),
              QVariant(QStringLiteral("999")));
    EXPECT_EQ(status.last(), QStringLiteral("Moeda gravada com êxito!"));
    EXPECT_EQ(acoesLog(QStringLiteral("MOEDA"), QStringLiteral("978")),
              QStringList(QStringLiteral("Inclusão de Moeda")));
    // The country description box must not be editable: it is either disabled or takes no focus.
    EXPECT_FALSE(f->edPais->isEnabled() && f->edPais->focusPolicy() != Qt::NoFocus);
}

TEST_F(FormMoeda, insertNaPesquisaDoPaisAbreOCadastroDePaises)
{
    // The main window's item: its enabled state is the user's right to the country register.
    QWidget principal;
    // A QAction is enabled by default, so here the right to the country register is granted.
    auto *item = new QAction(QStringLiteral("&País"), &principal);
    item->setObjectName(QStringLiteral("Pais1"));

    TfrmMoeda *f = mostra(new TfrmMoeda);
    digitaEConfirma(f->dbeID_Moeda, QStringLiteral("790"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // Handlers for the modal windows that open next. Insert in the search window opens the country
    // register, where the Sim answers the inclusion of 249; saving and closing it brings the new
    // code back into the currency form.
    quandoModal<TfrmPesquisa>(
        [](TfrmPesquisa *p) { QTest::keyClick(p->edtPesquisa, Qt::Key_Insert); });
    quandoModal<TfrmPais>([](TfrmPais *p) {
        digitaEConfirma(p->dbeID_Pais, QStringLiteral("249"));
        QTest::keyClicks(p->dbeDescricao, QStringLiteral("ESTADOS UNIDOS"));
        QTest::mouseClick(p->btnSalvar, Qt::LeftButton);
        p->close();
    });
    QTest::mouseClick(f->btnPesquisa_Pais, Qt::LeftButton);
    EXPECT_EQ(f->dbePais->text(), QStringLiteral("249"));
    EXPECT_EQ(f->edPais->text(), QStringLiteral("ESTADOS UNIDOS"));
    EXPECT_EQ(f->focusWidget(), f->dbeSimbolo); // the window gets it back when reactivated
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_PAIS FROM MOEDA WHERE ID_MOEDA = '790'")),
              QVariant(QStringLiteral("249")));
}

TEST_F(FormMoeda, pesquisaCanceladaNaoPerdeAlteracao)
{
    TfrmMoeda *f = mostra(new TfrmMoeda);
    digitaEConfirma(f->dbeID_Moeda, QStringLiteral("790"));
    QTest::keyClicks(f->dbeDescricao, QStringLiteral(" BRASILEIRO"));
    // Rejecting cancels the search. The description typed before it must survive, and the form
    // must still count as changed.
    quandoModal<TfrmPesquisa>([](TfrmPesquisa *p) { p->reject(); });
    QTest::mouseClick(f->btnPesquisa_Moeda, Qt::LeftButton);
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("REAL BRASILEIRO"));
    EXPECT_TRUE(f->controle().alterado());
}

// ---- NBS codes ---------------------------------------------------------------------------

class FormNBS : public CadastroTeste
{
};

TEST_F(FormNBS, codigoComPontosGravaEAchaOsDigitos)
{
    TfrmNBS *f = mostra(new TfrmNBS);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // The code is typed with its dots and stored as the nine digits alone. The field keeps showing
    // the dotted form.
    digitaEConfirma(f->dbeID_NBS, QStringLiteral("1.1405.10.00"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("SERVICOS DE ENGENHARIA"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_NBS FROM NBS")),
              QVariant(QStringLiteral("114051000")));
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("114051000"));
    EXPECT_EQ(acoesLog(QStringLiteral("NBS"), QStringLiteral("114051000")),
              QStringList(QStringLiteral("Inclusão de NBS")));
    EXPECT_EQ(f->dbeID_NBS->displayText(), QStringLiteral("1.1405.10.00"));

    QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    // Typing the digits alone finds the record saved from the dotted input.
    digitaEConfirma(f->dbeID_NBS, QStringLiteral("114051000")); // the digits alone
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->dbeDescricao->text(), QStringLiteral("SERVICOS DE ENGENHARIA"));
    // Only the inclusion question has been shown so far; the load by digits asked nothing.
    EXPECT_EQ(roteiro.vistas.size(), 1);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir a NBS 114051000\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("NBS")), 0);
    EXPECT_EQ(status.last(), QStringLiteral("NBS 114051000 excluída com êxito!"));
}

TEST_F(FormNBS, mascaraVaziaDeixaOFormVazio)
{
    TfrmNBS *f = mostra(new TfrmNBS);
    // Confirming a field that holds only the mask raises no question, and the form stays empty
    // with focus in the code field.
    digitaEConfirma(f->dbeID_NBS, QString());
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(f->dbeID_NBS->hasFocus());
}

// ---- classifications ---------------------------------------------------------------------

class FormEnquadramento : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // The flags cover the four cases the load test relies on: -1, 0, NULL and 1.
        executa(QStringLiteral(
            "INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, INDICADOR_RC, MOD_VENDA, "
            "MOD_AQUISICAO, MOD_RPC) VALUES ('001', 'PRIMEIRO', -1, 0, NULL, 1)"));
    }
    // Reads the checked button id of each of the four groups in column order.
    // QButtonGroup::checkedId gives -1 when no button is checked.
    static QList<int> escolhas(TfrmEnquadramento *f)
    {
        return {f->rgModRC->checkedId(),
                f->rgModVenda->checkedId(),
                f->rgModAquisicao->checkedId(),
                f->rgModRPC->checkedId()};
    }
    // Reads the four flag columns of one row as ints; a NULL column reads as 0.
    QList<int> flags(const QString &codigo)
    {
        QList<int> l;
        for (const char *c : {"INDICADOR_RC", "MOD_VENDA", "MOD_AQUISICAO", "MOD_RPC"})
            l << valorBanco(
                     QStringLiteral("SELECT %1 FROM ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '%2'")
                         .arg(QLatin1String(c), codigo))
                     .toInt();
        return l;
    }
};

TEST_F(FormEnquadramento, carregaSoMenosUmComoSim)
{
    TfrmEnquadramento *f = mostra(new TfrmEnquadramento);
    EXPECT_EQ(escolhas(f), QList<int>({-1, -1, -1, -1})); // no choice before a load
    digitaEConfirma(f->dbeID_Enquadramento, QStringLiteral("001"));
    // -1 Sim; 0, null and any other value Não.
    EXPECT_EQ(escolhas(f), QList<int>({0, 1, 1, 1}));
    EXPECT_FALSE(f->controle().alterado());
}

TEST_F(FormEnquadramento, gravaTodosSimEGrupoNuncaEscolhidoComoNao)
{
    TfrmEnquadramento *f = mostra(new TfrmEnquadramento);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Enquadramento, QStringLiteral("002"));
    f->rgModRC->button(0)->click();
    f->rgModVenda->button(0)->click();
    f->rgModAquisicao->button(1)->click();
    // rgModRPC never chosen in this window
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // Sim is saved as -1 and Não as 0. rgModRPC, never checked, is also saved as 0.
    EXPECT_EQ(flags(QStringLiteral("002")), QList<int>({-1, -1, 0, 0}));
    EXPECT_EQ(acoesLog(QStringLiteral("ENQUAD"), QStringLiteral("002")),
              QStringList(QStringLiteral("Inclusão de Enquadramento")));

    f->rgModAquisicao->button(0)->click();
    f->rgModRPC->button(0)->click();
    // Clicking a radio button marks the record as changed, so the second save writes all four
    // flags as -1.
    EXPECT_TRUE(f->controle().alterado());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(flags(QStringLiteral("002")), QList<int>({-1, -1, -1, -1}));
}

TEST_F(FormEnquadramento, novoHerdaAsEscolhasDoUltimoMostrado)
{
    TfrmEnquadramento *f = mostra(new TfrmEnquadramento);
    digitaEConfirma(f->dbeID_Enquadramento, QStringLiteral("001"));
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    // Incluir keeps the choices of 001 on screen. Saving 003 stores them, with the NULL and 1 of
    // 001 both written as 0.
    EXPECT_EQ(escolhas(f), QList<int>({0, 1, 1, 1}));
    EXPECT_TRUE(f->dbeDescricao->isEnabled()); // Incluir leaves the controls as they were
    EXPECT_TRUE(f->dbeID_Enquadramento->hasFocus());
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Enquadramento, QStringLiteral("003"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(flags(QStringLiteral("003")), QList<int>({-1, 0, 0, 0}));
}

TEST_F(FormEnquadramento, excluiNaLinhaEmEdicao)
{
    TfrmEnquadramento *f = mostra(new TfrmEnquadramento);
    digitaEConfirma(f->dbeID_Enquadramento, QStringLiteral("001"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("ENQUADRAMENTO")), 0);
    // Deleting a classification writes a line to EXCLUSAO.LOG and an entry to its ENQUAD action
    // log.
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Enquadramento: 001")));
    EXPECT_EQ(acoesLog(QStringLiteral("ENQUAD"), QStringLiteral("001")),
              QStringList(QStringLiteral("Exclusão de Enquadramento")));
    EXPECT_EQ(status.last(), QStringLiteral("Enquadramento 001 excluído com êxito!"));
}

} // namespace
