/*
 * Tests the profile form: ticking and saving permission options, creating and deleting profiles,
 * and how a saved profile reaches the main menu at the next login. Every test starts with profile
 * 2 VENDAS holding '11;21;' next to the ADMIN profile. The form lists one OpcaoPermissao per
 * PERMISSAO row, sorted by name, and saves the ticked ids as a ';'-terminated string in list
 * order. Helpers select a profile as the user would, find an option's row by id, list the ticked
 * ids and read the stored string. The PerfilNoMenu fixture adds a user on VENDAS and logs in
 * through the main window, twice, to show permissions apply only at a new login.
 */
#include "app/principal/Login_Regras.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uPrincipal.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "platform/Ajustes.h"
#include "registers/Cadastros_Forms.h"
#include "registers/usuarios/uPerfis.h"
#include "tests/registers/Apoio.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormPerfis : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Whole entries count: 11 and 21 grant neither 1 nor 2.
        executa(QStringLiteral("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (2, "
                               "'VENDAS', '11;21;')"));
    }

    TfrmPerfis *abre()
    {
        auto *f = new TfrmPerfis;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // setCurrentIndex alone does not emit activated, which the form reacts to, so it is emitted by
    // hand. A failed ASSERT only returns from this helper; the calling test goes on.
    static void escolhe(TfrmPerfis *f, const QString &perfil)
    {
        const int i = f->cbPerfis->findText(perfil);
        ASSERT_GE(i, 0);
        f->cbPerfis->setCurrentIndex(i);
        emit f->cbPerfis->activated(i);
    }
    // Row of the option with this id in the form's sorted list, or -1 when no option has it.
    static int linhaDe(TfrmPerfis *f, int id)
    {
        for (int i = 0; i < f->opcoes().size(); ++i)
            if (f->opcoes()[i].id == id)
                return i;
        return -1;
    }
    // Ticked ids in list order, not id order; tests sort them before comparing with a set.
    static QList<int> marcados(TfrmPerfis *f)
    {
        QList<int> l;
        for (const OpcaoPermissao &o : f->opcoes())
            if (o.permitir)
                l << o.id;
        return l;
    }
    QString permissoes(const QString &perfil) const
    {
        return valorBanco(QStringLiteral("SELECT PERMISSOES FROM PERFIL WHERE DESCRICAO = '%1'")
                              .arg(perfil))
            .toString();
    }
};

TEST_F(FormPerfis, administradorTudoMarcadoESemEdicao)
{
    TfrmPerfis *f = abre();
    EXPECT_EQ(f->cbPerfis->currentText(), QStringLiteral("ADMIN"));
    // ADMIN shows every option ticked, its editing controls are disabled, and gravaPermissoes
    // refuses it even with an empty list.
    EXPECT_EQ(f->opcoes().size(), contaLinhas(QStringLiteral("PERMISSAO")));
    EXPECT_EQ(marcados(f).size(), f->opcoes().size());
    for (QWidget *w : QList<QWidget *>{f->btnMarcarTodos,
                                       f->btnDesmarcarTodos,
                                       f->btnSalvar,
                                       f->btnExcluir,
                                       f->dbgPermissoes})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(gravaPermissoes(bancoConectado(), QStringLiteral("ADMIN"), {}),
              ResultadoPerfil::Administrador);
    EXPECT_EQ(status.last(), QStringLiteral("Permissões do Perfil ADMIN"));
}

TEST_F(FormPerfis, marcaPorCliqueTeclasETodosEGravaNaOrdemDaLista)
{
    TfrmPerfis *f = abre();
    escolhe(f, QStringLiteral("VENDAS"));
    QList<int> m = marcados(f);
    std::sort(m.begin(), m.end());
    EXPECT_EQ(m, QList<int>({11, 21}));
    // The list is sorted by the option's name.
    for (int i = 1; i < f->opcoes().size(); ++i)
        EXPECT_LE(
            f->opcoes()[i - 1].descricao.compare(f->opcoes()[i].descricao, Qt::CaseInsensitive), 0);

    QTableWidget *g = f->dbgPermissoes;
    // Scrolls the option's row into view before taking its centre, so the click lands on a visible
    // cell even for rows past the first screen.
    auto clica = [g](int linha) {
        g->scrollToItem(g->item(linha, 0));
        return g->visualItemRect(g->item(linha, 0)).center();
    };
    // From {11, 21}: a click unticks 11, a click ticks 6, the double click ticks 5, Space ticks 1
    // and Return ticks 83, giving {1, 5, 6, 21, 83}.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, clica(linhaDe(f, 11))); // untick
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, clica(linhaDe(f, 6)));
    // A double click as the window system delivers it: press, release, press, double click,
    // release. It ticks once.
    const QPoint p5 = clica(linhaDe(f, 5));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p5);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p5);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p5);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p5);
    g->setCurrentCell(linhaDe(f, 1), 0);
    QTest::keyClick(g, Qt::Key_Space);
    g->setCurrentCell(linhaDe(f, 83), 0);
    QTest::keyClick(g, Qt::Key_Return);
    m = marcados(f);
    std::sort(m.begin(), m.end());
    EXPECT_EQ(m, QList<int>({1, 5, 6, 21, 83}));
    EXPECT_TRUE(f->alterado());

    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(permissoes(QStringLiteral("VENDAS")), textoPermissoes(f->opcoes()));
    // By option name, not by id: "Cadastros" (1), "Cadastros - Grupo de Clientes" (83),
    // "Cadastros - Moeda" (5), "Cadastros - País" (6), then 21.
    EXPECT_EQ(permissoes(QStringLiteral("VENDAS")), QStringLiteral("1;83;5;6;21;"));
    EXPECT_EQ(status.last(), QStringLiteral("Alterações gravadas com êxito!"));

    QTest::mouseClick(f->btnDesmarcarTodos, Qt::LeftButton);
    EXPECT_TRUE(marcados(f).isEmpty());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // A profile with nothing ticked stores an empty or NULL value; either compares equal to a null
    // QString here.
    EXPECT_EQ(permissoes(QStringLiteral("VENDAS")), QString());
    QTest::mouseClick(f->btnMarcarTodos, Qt::LeftButton);
    EXPECT_EQ(marcados(f).size(), f->opcoes().size());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    // The first save writes the inclusion, since VENDAS had no LOG row, and the two later saves
    // write alterations.
    EXPECT_EQ(acoesLog(QStringLiteral("PERFIL"), QStringLiteral("VENDAS")),
              QStringList({QStringLiteral("Inclusão de Perfil"),
                           QStringLiteral("Alteração de Perfil"),
                           QStringLiteral("Alteração de Perfil")}));
    // No save, tick or untick showed a message.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

struct CasoNome
{
    const char *nome;
    // An invalid QVariant means the prompt was cancelled; any other value is the typed name.
    QVariant resposta; // invalid: the prompt is cancelled
    QString erro;      // the error shown, if any
    bool cria;
};

class NomeDoPerfil : public FormPerfis, public testing::WithParamInterface<CasoNome>
{
};

TEST_P(NomeDoPerfil, criaSoComNomeNovo)
{
    const CasoNome &c = GetParam();
    TfrmPerfis *f = abre();
    roteiro.respostas = {c.resposta};
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    ASSERT_GE(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Informe o nome\rdo novo perfil:"));
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Praventum"));
    if (c.erro.isEmpty()) {
        EXPECT_EQ(roteiro.vistas.size(), 1);
    } else {
        ASSERT_EQ(roteiro.vistas.size(), 2);
        EXPECT_EQ(roteiro.vistas[1].texto, c.erro);
    }
    // A created profile makes three rows; no case may store a blank name, including the all-spaces
    // one.
    EXPECT_EQ(contaLinhas(QStringLiteral("PERFIL")), c.cria ? 3 : 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("PERFIL"), QStringLiteral("TRIM(DESCRICAO) = ''")), 0);
    if (c.cria) {
        // " compras" is trimmed and upper-cased, takes the next id 3, opens with nothing ticked,
        // and writes no LOG row until it is saved.
        EXPECT_EQ(f->cbPerfis->currentText(), QStringLiteral("COMPRAS"));
        EXPECT_TRUE(marcados(f).isEmpty());
        EXPECT_TRUE(f->btnSalvar->isEnabled());
        EXPECT_EQ(
            valorBanco(QStringLiteral("SELECT ID_PERFIL FROM PERFIL WHERE DESCRICAO = 'COMPRAS'"))
                .toInt(),
            3);
        EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    }
}

// The "ocupado" case types "vendas" in lower case, so the clash with VENDAS is found regardless of
// case.
INSTANTIATE_TEST_SUITE_P(Casos,
                         NomeDoPerfil,
                         testing::Values(CasoNome{"cancelado", QVariant(), {}, false},
                                         CasoNome{"vazio", QString(), {}, false},
                                         CasoNome{"brancos", QStringLiteral("   "), {}, false},
                                         CasoNome{"ocupado",
                                                  QStringLiteral("vendas"),
                                                  QStringLiteral("Perfil VENDAS já existe!"),
                                                  false},
                                         CasoNome{"novo", QStringLiteral(" compras"), {}, true}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(FormPerfis, excluiDeixaOsUsuariosComoEstao)
{
    // User 5 on profile 2 checks that deleting the profile leaves users' ID_PERFIL unchanged.
    executa(QStringLiteral(
        "INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) VALUES (5, 'JOSE', '', 2)"));
    TfrmPerfis *f = abre();
    escolhe(f, QStringLiteral("VENDAS"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Deseja excluir o perfil VENDAS ?"));
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas(QStringLiteral("PERFIL")), 1);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_PERFIL FROM USUARIO WHERE ID_USUARIO = 5")),
              QVariant(2));
    EXPECT_EQ(acoesLog(QStringLiteral("PERFIL"), QStringLiteral("VENDAS")),
              QStringList(QStringLiteral("Exclusão de Perfil")));
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Perfil: VENDAS")));
    EXPECT_EQ(status.last(), QStringLiteral("Perfil excluído com êxito!"));
    // Only ADMIN is left in the box, and it becomes the selection.
    EXPECT_EQ(f->cbPerfis->count(), 1);
    EXPECT_EQ(f->cbPerfis->currentText(), QStringLiteral("ADMIN"));
}

TEST_F(FormPerfis, falhaAoExcluirMostraAMensagem)
{
    // A BEFORE DELETE trigger that always raises makes the delete fail inside the database, so the
    // form's error path runs.
    executa(QStringLiteral("CREATE EXCEPTION E_PERFIL_TRAVADO 'perfil travado'"));
    executa(QStringLiteral("CREATE TRIGGER PERFIL_TRAVA FOR PERFIL BEFORE DELETE AS "
                           "BEGIN EXCEPTION E_PERFIL_TRAVADO; END"));
    TfrmPerfis *f = abre();
    escolhe(f, QStringLiteral("VENDAS"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO EXCLUIR O REGISTRO DA TABELA\r"
                       "Por favor entre em contato com o suporte técnico\rERRO: ")));
    EXPECT_TRUE(roteiro.vistas[1].texto.contains(QStringLiteral("perfil travado")));
    // The failed delete changed nothing: both profiles remain, with no LOG row and no EXCLUSAO.LOG
    // line, while ERRO.LOG gets a line starting with the form's name.
    EXPECT_EQ(contaLinhas(QStringLiteral("PERFIL")), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
    ASSERT_FALSE(linhasLog(QStringLiteral("ERRO.LOG")).isEmpty());
    EXPECT_TRUE(linhasLog(QStringLiteral("ERRO.LOG")).last().startsWith(QStringLiteral("uPerfis")));
    EXPECT_EQ(f->cbPerfis->currentText(), QStringLiteral("VENDAS"));
}

TEST_F(FormPerfis, fecharComMarcasNaoSalvasPergunta)
{
    TfrmPerfis *f = abre();
    escolhe(f, QStringLiteral("VENDAS"));
    QTest::mouseClick(f->btnMarcarTodos, Qt::LeftButton);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    // Nao on the unsaved-ticks question closes the form and discards the ticks, so VENDAS keeps
    // '11;21;'.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(permissoes(QStringLiteral("VENDAS")), QStringLiteral("11;21;"));
}

// --- a changed profile gates the menu at the next login ---------------------------------------

class PerfilNoMenu : public FormPerfis
{
protected:
    // Clears the session, points the stored GERAL/Database setting at the test database, fills
    // CONFIG and adds user 7 LUIS on profile 2 with the hash of the password "luis".
    void SetUp() override
    {
        FormPerfis::SetUp();
        sessao() = Sessao{};
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminhoBanco());
        executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'ACME', CTRLDATA = CURRENT_DATE"));
        Consulta c(banco(),
                   QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                                  "VALUES (7, 'LUIS', :s, 2)"));
        c.bind(QStringLiteral("s"), geraHashSenha(QStringLiteral("luis")));
        c.executa();
        registraFormsCadastros();
    }
    // Every form the menu could have registered is removed, and the session is cleared so the next
    // test starts logged out.
    void TearDown() override
    {
        for (const FormCadastroMenu &f : formsCadastros())
            removeForm(f.chave);
        sessao() = Sessao{};
        FormPerfis::TearDown();
    }
    // Builds a main window whose login step checks luis/luis against the database and fills
    // sessao(); inicia must succeed for the window to be usable.
    std::unique_ptr<TfrmPrincipal> entra()
    {
        auto frm = std::make_unique<TfrmPrincipal>();
        frm->mostraLogin = [this] {
            sessao().lLogado = verificaLogin(bancoConectado(),
                                             QStringLiteral("luis"),
                                             QStringLiteral("luis"),
                                             &sessao()) == ResultadoLogin::Ok;
            return sessao().lLogado;
        };
        EXPECT_TRUE(frm->inicia({}));
        return frm;
    }
};

TEST_F(PerfilNoMenu, permissoesValemNoProximoLogin)
{
    auto primeira = entra();
    EXPECT_FALSE(primeira->acao(QStringLiteral("Pais1"))->isEnabled());
    EXPECT_FALSE(primeira->acao(QStringLiteral("Perfil1"))->isEnabled());

    TfrmPerfis *f = abre();
    escolhe(f, QStringLiteral("VENDAS"));
    // Ticks options 1 and 6 on VENDAS with Space.
    for (int id : {1, 6}) {
        f->dbgPermissoes->setCurrentCell(linhaDe(f, id), 0);
        QTest::keyClick(f->dbgPermissoes, Qt::Key_Space);
    }
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    f->close();
    // The session of the open window keeps what it was given at login.
    EXPECT_FALSE(primeira->acao(QStringLiteral("Pais1"))->isEnabled());
    // Destroys the first main window so the next login builds a new session from the stored
    // profile.
    primeira.reset();

    auto segunda = entra();
    // With 1 and 6 now granted Pais1 is enabled, while Moeda1 (option 5, not granted) and Perfil1
    // stay disabled.
    EXPECT_TRUE(segunda->acao(QStringLiteral("Pais1"))->isEnabled());
    EXPECT_FALSE(segunda->acao(QStringLiteral("Moeda1"))->isEnabled());
    EXPECT_FALSE(segunda->acao(QStringLiteral("Perfil1"))->isEnabled());
}

} // namespace
