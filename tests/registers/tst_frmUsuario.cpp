/*
 * Tests the user register. PosicionaPerfil and AchaID_Perfil, the combo helpers, get a table of
 * cases. The TfrmUsuario form is then driven by clicks and keys, and its results are checked
 * against the rules gravaUsuario, excluiUsuario and verificaLogin run on the connected database.
 * The fixture seeds profile 2, VENDAS, with its permissions, plus three users: 1 in profile 1, and
 * 2 and 3 in profile 2. Each user's password is its lowercase name, stored as a hash. Small
 * helpers read single columns back so the assertions can inspect stored rows directly.
 */
#include "app/principal/Login_Regras.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "registers/Cadastros_Forms.h"
#include "registers/usuarios/uUsuario.h"
#include "tests/registers/Apoio.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// --- the profile list of the combo -----------------------------------------------------------

struct CasoPerfil
{
    // Used as the generated test's name suffix.
    const char *nome;
    int id;         // PosicionaPerfil's argument
    int indice;     // expected combo index
    QString perfil; // AchaID_Perfil's argument
    int idEsperado; // its expected result
};

class PerfilDoCombo : public testing::TestWithParam<CasoPerfil>
{
};

// Position follows the name of the given id, taking its first entry. For id 7, the name VENDAS
// first appears at index 1, not at 7's own index 2. For id 9, COMPRAS is at index 3. Name lookup
// returns the first match, so VENDAS gives 5. It is case-sensitive, so "admin" gives -1. A missing
// id or an empty name gives -1.
TEST_P(PerfilDoCombo, posicionaEAchaId)
{
    // Database order, a repeated name included: the combo shows the names as listed.
    const QList<EntradaPerfil> perfis = {{QStringLiteral("1"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("5"), QStringLiteral("VENDAS")},
                                         {QStringLiteral("7"), QStringLiteral("VENDAS")},
                                         {QStringLiteral("9"), QStringLiteral("COMPRAS")}};
    EXPECT_EQ(PosicionaPerfil(perfis, GetParam().id), GetParam().indice);
    EXPECT_EQ(AchaID_Perfil(perfis, GetParam().perfil), GetParam().idEsperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    PerfilDoCombo,
    testing::Values(CasoPerfil{"primeiro", 1, 0, QStringLiteral("ADMIN"), 1},
                    CasoPerfil{"nomeRepetidoAchaOPrimeiro", 7, 1, QStringLiteral("VENDAS"), 5},
                    CasoPerfil{"ultimo", 9, 3, QStringLiteral("COMPRAS"), 9},
                    CasoPerfil{"semPerfil", -1, -1, QString(), -1},
                    CasoPerfil{"inexistente", 99, -1, QStringLiteral("admin"), -1}),
    [](const auto &i) { return i.param.nome; });

// --- the user register -----------------------------------------------------------------------

class FormUsuario : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executa(QStringLiteral(
            "INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (2, 'VENDAS', '1;6;')"));
        // User 1 is the only user of profile 1, which the last-administrator test relies on.
        insereUsuario(1, QStringLiteral("CHEFE"), QStringLiteral("chefe"), 1);
        insereUsuario(2, QStringLiteral("ANA"), QStringLiteral("ana"), 2);
        insereUsuario(3, QStringLiteral("OUTRO"), QStringLiteral("outro"), 2);
    }

    // The password goes through geraHashSenha, so seeded rows hold a hash just as rows saved by
    // the form do.
    void insereUsuario(int id, const QString &nome, const QString &senha, int perfil)
    {
        Consulta c(banco(),
                   QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                                  "VALUES (:id, :n, :s, :p)"));
        c.bind(QStringLiteral("id"), id);
        c.bind(QStringLiteral("n"), nome);
        c.bind(QStringLiteral("s"), geraHashSenha(senha));
        c.bind(QStringLiteral("p"), perfil);
        c.executa();
    }

    TfrmUsuario *abre()
    {
        auto *f = new TfrmUsuario;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    QString senha(int id) const
    {
        return valorBanco(QStringLiteral("SELECT SENHA FROM USUARIO WHERE ID_USUARIO = %1").arg(id))
            .toString();
    }
    QString nome(int id) const
    {
        return valorBanco(QStringLiteral("SELECT NOME FROM USUARIO WHERE ID_USUARIO = %1").arg(id))
            .toString();
    }
    QVariant perfil(int id) const
    {
        return valorBanco(
            QStringLiteral("SELECT ID_PERFIL FROM USUARIO WHERE ID_USUARIO = %1").arg(id));
    }
    // When sessao is given, a successful login fills it; the inclusion test reads its permissions.
    ResultadoLogin entra(const QString &usuario, const QString &s, Sessao *sessao = nullptr)
    {
        return verificaLogin(bancoConectado(), usuario, s, sessao);
    }
};

// Incluir proposes 4, which is the largest code 3 plus one, and focuses the profile combo with
// nothing selected. The login is uppercased while typed. The surrounding spaces of the password
// are dropped, so " segredo " later logs in as "segredo", and the lowercase "maria" is accepted
// for the stored MARIA.
TEST_F(FormUsuario, incluiComCodigoPropostoESenhaQueOLoginAceita)
{
    TfrmUsuario *f = abre();
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    // Closes any open list of the combo so that the following keys and clicks reach the other
    // fields.
    f->cbPerfil->hidePopup();
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_EQ(f->dbeID_Usuario->text(), QStringLiteral("4"));
    EXPECT_TRUE(f->cbPerfil->hasFocus());
    EXPECT_EQ(f->cbPerfil->currentIndex(), -1);
    f->cbPerfil->setCurrentIndex(f->cbPerfil->findText(QStringLiteral("VENDAS")));
    QTest::keyClicks(f->dbeLogin, QStringLiteral("maria"));
    EXPECT_EQ(f->dbeLogin->text(), QStringLiteral("MARIA"));
    QTest::keyClicks(f->dbeSenha, QStringLiteral(" segredo "));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    // On failure, the texts of any unexpected messages are joined with '|' so they appear in the
    // report.
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(nome(4), QStringLiteral("MARIA"));
    EXPECT_EQ(perfil(4).toInt(), 2);
    // Never the password itself: a hash that the login accepts for the trimmed password.
    EXPECT_TRUE(ehHashSenha(senha(4)));
    EXPECT_FALSE(senha(4).contains(QStringLiteral("segredo")));
    Sessao s;
    EXPECT_EQ(entra(QStringLiteral("maria"), QStringLiteral("segredo"), &s), ResultadoLogin::Ok);
    // The session receives the permissions of profile 2, the profile chosen in the combo.
    EXPECT_EQ(s.sPermissoes, QStringLiteral("1;6;"));
    EXPECT_EQ(status.last(), QStringLiteral("Usuário MARIA gravado com êxito!"));
    EXPECT_EQ(acoesLog(QStringLiteral("USUARIO"), QStringLiteral("4")),
              QStringList(QStringLiteral("Inclusão de Usuário")));
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_TRUE(f->dbeSenha->text().isEmpty());
}

// login is what gets typed over the stored login; gravado says whether the save should succeed.
struct CasoRenomeia
{
    const char *nome;
    QString login;
    bool gravado;
};

class RenomeiaUsuario : public FormUsuario, public testing::WithParamInterface<CasoRenomeia>
{
};

// A free login or the user's own login saves, while another user's login is refused with an error
// and leaves every row unchanged. In every case the row count stays 3, so a rename updates and
// never inserts. The hash stays the same because the password box stays empty.
TEST_P(RenomeiaUsuario, atualizaALinhaOuRecusaLoginDeOutro)
{
    const CasoRenomeia &c = GetParam();
    const QString hashAntes = senha(2);
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("2"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_TRUE(f->dbeSenha->text().isEmpty()); // never shown
    EXPECT_EQ(f->cbPerfil->currentText(), QStringLiteral("VENDAS"));
    f->dbeLogin->selectAll();
    QTest::keyClicks(f->dbeLogin, c.login);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);

    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO")), 3);
    EXPECT_EQ(senha(2), hashAntes);
    if (c.gravado) {
        EXPECT_TRUE(roteiro.vistas.isEmpty());
        // Stored in uppercase, so "anabela" is saved as "ANABELA". The old password "ana" still
        // works under the new login.
        EXPECT_EQ(nome(2), c.login.toUpper());
        EXPECT_EQ(acoesLog(QStringLiteral("USUARIO"), QStringLiteral("2")),
                  QStringList(QStringLiteral("Inclusão de Usuário")));
        EXPECT_EQ(entra(c.login, QStringLiteral("ana")), ResultadoLogin::Ok);
    } else {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QStringLiteral("ATENÇÃO!!!\rUsuário OUTRO já está cadastrado!"));
        EXPECT_EQ(nome(2), QStringLiteral("ANA"));
        EXPECT_EQ(nome(3), QStringLiteral("OUTRO"));
        EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
        // After the refusal the form is cleared to Vazio, with the code focused for a new lookup.
        EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
        EXPECT_TRUE(f->dbeID_Usuario->hasFocus());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         RenomeiaUsuario,
                         testing::Values(CasoRenomeia{"livre", QStringLiteral("anabela"), true},
                                         CasoRenomeia{"oMesmo", QStringLiteral("ana"), true},
                                         CasoRenomeia{"deOutro", QStringLiteral("outro"), false}),
                         [](const auto &i) { return i.param.nome; });

// A login of only spaces counts as blank. The rule refuses it both for a new id, 4, and for the
// stored user 2. The form reports the refusal but stays Novo with focus on the login, so typing
// one and saving again succeeds.
TEST_F(FormUsuario, loginEmBrancoRecusado)
{
    // Neither a new account nor a stored one renamed to blanks.
    for (const int id : {4, 2}) {
        DadosUsuario d{id, QStringLiteral("   "), QStringLiteral("x"), 2};
        EXPECT_EQ(gravaUsuario(bancoConectado(), d), ResultadoUsuario::LoginVazio) << id;
    }
    EXPECT_EQ(nome(2), QStringLiteral("ANA"));

    TfrmUsuario *f = abre();
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    f->cbPerfil->hidePopup();
    f->cbPerfil->setCurrentIndex(f->cbPerfil->findText(QStringLiteral("VENDAS")));
    QTest::keyClicks(f->dbeSenha, QStringLiteral("segredo"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("O login do usuário não pode ficar em branco."));
    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO")), 3);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo); // kept, to be completed
    EXPECT_TRUE(f->dbeLogin->hasFocus());
    // A blank login never matches a user, so no login can succeed with it.
    EXPECT_EQ(entra(QString(), QStringLiteral("segredo")), ResultadoLogin::UsuarioNaoExiste);

    QTest::keyClicks(f->dbeLogin, QStringLiteral("maria"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(nome(4), QStringLiteral("MARIA"));
}

// Saving a profile change with the password box untouched keeps the stored hash. Typing a password
// marks the form changed, and the save replaces the hash with one for the trimmed "nova senha".
// After that the old "ana" no longer matches, and the box is cleared again.
TEST_F(FormUsuario, senhaDigitadaTrocaOHashCaixaIntocadaMantem)
{
    const QString hashAntes = senha(2);
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("2"));
    f->cbPerfil->setCurrentIndex(f->cbPerfil->findText(QStringLiteral("ADMIN")));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(senha(2), hashAntes);
    EXPECT_EQ(perfil(2).toInt(), 1);

    QTest::keyClicks(f->dbeSenha, QStringLiteral("  nova senha  "));
    EXPECT_TRUE(f->controle().alterado());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_NE(senha(2), hashAntes);
    EXPECT_TRUE(ehHashSenha(senha(2)));
    EXPECT_EQ(entra(QStringLiteral("ANA"), QStringLiteral("nova senha")), ResultadoLogin::Ok);
    EXPECT_EQ(entra(QStringLiteral("ANA"), QStringLiteral("ana")), ResultadoLogin::SenhaNaoConfere);
    EXPECT_TRUE(f->dbeSenha->text().isEmpty());
    EXPECT_EQ(acoesLog(QStringLiteral("USUARIO"), QStringLiteral("2")),
              QStringList(
                  {QStringLiteral("Inclusão de Usuário"), QStringLiteral("Alteração de Usuário")}));
}

// Answering No keeps the row. After Yes, the confirmation names the login rather than the code and
// uses the warning icon, and both the log and EXCLUSAO.LOG record it under the login ANA.
TEST_F(FormUsuario, excluiPerguntandoPeloLoginEComOsLogs)
{
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("2"));
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO")), 3);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o Usuário ANA\rConfirma Exclusão?"));
    EXPECT_EQ(roteiro.vistas.last().icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO"), QStringLiteral("ID_USUARIO = 2")), 0);
    EXPECT_EQ(acoesLog(QStringLiteral("USUARIO"), QStringLiteral("ANA")),
              QStringList(QStringLiteral("Exclusão de Usuário")));
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Usuário: ANA")));
    EXPECT_EQ(status.last(), QStringLiteral("Usuário ANA excluído com êxito!"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeID_Usuario->hasFocus());
}

// User 1 is the only member of profile 1, so both deleting it and moving it to VENDAS are refused.
// vistas[0] holds the confirmation and vistas[1] the error, and nothing is logged. Once user 4
// joins profile 1, saving the pending change moves user 1 to profile 2. That leaves user 4 as the
// only member, so its deletion is then refused.
TEST_F(FormUsuario, oUltimoAdministradorNaoSaiNemMudaDePerfil)
{
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("1"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.contains(QStringLiteral("último usuário do perfil ADMIN")));
    EXPECT_EQ(contaLinhas(QStringLiteral("USUARIO"), QStringLiteral("ID_USUARIO = 1")), 1);

    f->cbPerfil->setCurrentIndex(f->cbPerfil->findText(QStringLiteral("VENDAS")));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 3);
    EXPECT_EQ(perfil(1).toInt(), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);

    // With a second administrator either is allowed.
    insereUsuario(4, QStringLiteral("VICE"), QStringLiteral("vice"), 1);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(perfil(1).toInt(), 2);
    EXPECT_EQ(excluiUsuario(bancoConectado(), 4, QStringLiteral("VICE")),
              ResultadoUsuario::UltimoAdministrador);
}

// With user 9 loaded, the form only displays it: every field and the Salvar, Excluir and Limpar
// buttons are disabled, while search, include and exit stay available. The rules also refuse to
// change or delete it. Starting a new record with Incluir enables the fields again.
TEST_F(FormUsuario, suporteSoSeConsulta)
{
    insereUsuario(9, QStringLiteral("DRAVO"), QStringLiteral("x"), 1);
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("9"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Carregado);
    for (QWidget *w : QList<QWidget *>{f->dbeID_Usuario,
                                       f->cbPerfil,
                                       f->dbeLogin,
                                       f->dbeSenha,
                                       f->btnSalvar,
                                       f->btnExcluir,
                                       f->btnLimpar})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget *w : QList<QWidget *>{f->btnPesquisa, f->btnIncluir, f->btnSair})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Nor through the rules, whatever the screen.
    DadosUsuario d{9, QStringLiteral("DRAVO"), QStringLiteral("outra"), 2};
    EXPECT_EQ(gravaUsuario(bancoConectado(), d), ResultadoUsuario::Suporte);
    EXPECT_EQ(excluiUsuario(bancoConectado(), 9, QStringLiteral("DRAVO")),
              ResultadoUsuario::Suporte);
    EXPECT_EQ(perfil(9).toInt(), 1);

    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    f->cbPerfil->hidePopup();
    EXPECT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_TRUE(f->dbeID_Usuario->isEnabled());
    EXPECT_TRUE(f->dbeLogin->isEnabled());
}

// Yes is queued before the code is confirmed, because an unknown code 20 triggers the inclusion
// question. Saving with no profile chosen stores -1. Reloading user 2 selects index 1, and
// reloading 20 then resets the combo to -1 rather than keeping the previous selection.
TEST_F(FormUsuario, semPerfilGravaMenosUmEVoltaComComboVazio)
{
    TfrmUsuario *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("20"));
    ASSERT_EQ(f->estado(), EstadoCadastro::Novo);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Código não encontrado!\rDeseja incluir?"));
    QTest::keyClicks(f->dbeLogin, QStringLiteral("livre"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(perfil(20).toInt(), -1);
    EXPECT_TRUE(senha(20).isEmpty()); // chosen at the first login

    QTest::mouseClick(f->btnLimpar, Qt::LeftButton);
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("2"));
    EXPECT_EQ(f->cbPerfil->currentIndex(), 1);
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("20"));
    EXPECT_EQ(f->cbPerfil->currentIndex(), -1);
}

// A typed password makes closing ask first. Cancelar keeps the form open, so close returns false.
// Sim saves and closes, after which "abc" logs in.
TEST_F(FormUsuario, fecharComSenhaDigitadaPergunta)
{
    TfrmUsuario *f = abre();
    digitaEConfirma(f->dbeID_Usuario, QStringLiteral("2"));
    QTest::keyClicks(f->dbeSenha, QStringLiteral("abc"));
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    EXPECT_FALSE(f->close());
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_TRUE(f->close());
    EXPECT_EQ(entra(QStringLiteral("ANA"), QStringLiteral("abc")), ResultadoLogin::Ok);
}

// --- the three forms through the launcher -----------------------------------------------------

} // namespace
