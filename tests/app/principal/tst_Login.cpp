/*
 * Tests verificaLogin and the TfrmLogin dialog against a test database. The Login fixture seeds
 * two profiles and five users: hashed passwords, one clear-text password, and one user whose
 * profile does not exist. Messages the code shows are recorded in roteiro.vistas, and answers to
 * its prompts are taken in order from roteiro.respostas. This lets the tests follow the dialog's
 * errors and the new-password prompts without any real message box. LoginSuporte adds the support
 * account and writes its password into the SUPORTE section of the settings file.
 */
#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/principal/Login_Regras.h"
#include "app/principal/uLogin.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "platform/IniArquivo.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

class Login : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        limpaSessao();
        // Profile 3 is named Admin but grants only its listed id. Profile 1 is not inserted here,
        // yet the cases show MARIA, who is on it, receiving TOTAL.
        executa(QStringLiteral("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (2, "
                               "'LIMITADO', '1;5;11;')"));
        executa(QStringLiteral(
            "INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (3, 'Admin', '7;')"));
        insereUsuario(1, QStringLiteral("MARIA"), geraHashSenha(QStringLiteral("Abc123")), 1);
        insereUsuario(2, QStringLiteral("JOAO"), geraHashSenha(QStringLiteral("joao")), 2);
        insereUsuario(
            3, QStringLiteral("ANTIGO"), QStringLiteral("velha"), 2); // clear, from before hashing
        insereUsuario(4, QStringLiteral("QUASE"), geraHashSenha(QStringLiteral("q")), 3);
        // Profile 99 exists in no PERFIL row.
        insereUsuario(5, QStringLiteral("ORFAO"), geraHashSenha(QStringLiteral("o")), 99);
    }
    void TearDown() override
    {
        limpaSessao();
        TesteBanco::TearDown();
    }

    // Binds every value instead of building SQL text. The ASSERT_TRUE ends only this helper when
    // the insert fails, so the calling test keeps running.
    void insereUsuario(int id, const QString &nome, const QString &senha, int perfil)
    {
        QSqlQuery q(banco());
        q.prepare(QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) VALUES (?, ?, ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(nome);
        q.addBindValue(senha);
        q.addBindValue(perfil);
        ASSERT_TRUE(q.exec());
    }

    // Returns an empty string both for a missing user and for an empty stored password, so it
    // cannot tell those two apart.
    QString senhaGuardada(const QString &nome)
    {
        QSqlQuery q(banco());
        q.prepare(QStringLiteral("SELECT SENHA FROM USUARIO WHERE NOME = ?"));
        q.addBindValue(nome);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0).toString();
    }
};

struct CasoLogin
{
    const char *nome;
    QString usuario;
    QString senha;
    // permissoes is compared only when the expected result is Ok.
    ResultadoLogin resultado;
    QString permissoes;
};

class LoginCasos : public Login, public testing::WithParamInterface<CasoLogin>
{
};

TEST_P(LoginCasos, verifica)
{
    const CasoLogin &c = GetParam();
    Sessao s;
    EXPECT_EQ(verificaLogin(banco(), c.usuario, c.senha, &s), c.resultado);
    if (c.resultado == ResultadoLogin::Ok) {
        // The session keeps the name trimmed and upper-cased, whatever the user typed.
        EXPECT_EQ(s.sUsuario, c.usuario.trimmed().toUpper());
        EXPECT_EQ(s.sPermissoes, c.permissoes);
    }
}

// The name is trimmed and matched without case. The password is trimmed too ("Abc123 " passes) but
// is case-sensitive. A user without a profile row still enters, with empty permissions. A name
// longer than the column, or one holding quotes and an OR clause, simply finds no user.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    LoginCasos,
    testing::Values(
        CasoLogin{"administrador", "MARIA", "Abc123", ResultadoLogin::Ok, "TOTAL"},
        CasoLogin{"nomeMinusculoSenhaComBranco", " maria ", "Abc123 ", ResultadoLogin::Ok, "TOTAL"},
        CasoLogin{"perfilLimitado", "joao", "joao", ResultadoLogin::Ok, "1;5;11;"},
        CasoLogin{"adminEmOutraCaixaNaoEhAdmin", "QUASE", "q", ResultadoLogin::Ok, "7;"},
        CasoLogin{"perfilInexistente", "ORFAO", "o", ResultadoLogin::Ok, ""},
        CasoLogin{"senhaErrada", "MARIA", "abc123", ResultadoLogin::SenhaNaoConfere, ""},
        CasoLogin{"senhaVazia", "MARIA", "", ResultadoLogin::SenhaNaoConfere, ""},
        CasoLogin{"usuarioInexistente", "PEDRO", "Abc123", ResultadoLogin::UsuarioNaoExiste, ""},
        CasoLogin{"nomeMaiorQueAColuna",
                  QString(60, QLatin1Char('X')),
                  "x",
                  ResultadoLogin::UsuarioNaoExiste,
                  ""},
        CasoLogin{"nomeComAspas", "X' OR '1'='1", "x", ResultadoLogin::UsuarioNaoExiste, ""}),
    [](const auto &i) { return i.param.nome; });

// A wrong password leaves the clear-text value as it was. The right one logs in and replaces the
// stored value with a hash, which the third call then accepts.
TEST_F(Login, senhaLegadaEntraUmaVezETrocaPorHash)
{
    Sessao s;
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("ANTIGO"), QStringLiteral("errada"), &s),
              ResultadoLogin::SenhaNaoConfere);
    EXPECT_EQ(senhaGuardada(QStringLiteral("ANTIGO")), QStringLiteral("velha")); // untouched

    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("ANTIGO"), QStringLiteral("velha"), &s),
              ResultadoLogin::Ok);
    const QString depois = senhaGuardada(QStringLiteral("ANTIGO"));
    EXPECT_TRUE(ehHashSenha(depois)) << depois.toStdString();
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("ANTIGO"), QStringLiteral("velha"), &s),
              ResultadoLogin::Ok);
}

// Drives the dialog through its child widgets, found by object name. A null result from findChild
// would crash the steps below, so the names must match the form.
TEST_F(Login, dialogoMostraOsErrosELimpaOsCampos)
{
    TfrmLogin frm(banco());
    frm.show();
    auto *usuario = frm.findChild<QLineEdit *>(QStringLiteral("edUsuario"));
    auto *senha = frm.findChild<QLineEdit *>(QStringLiteral("edSenha"));
    auto *entrar = frm.findChild<QPushButton *>(QStringLiteral("btnEntrar"));

    QTest::keyClicks(usuario, QStringLiteral("maria"));
    EXPECT_EQ(usuario->text(), QStringLiteral("MARIA")); // shown in upper case
    QTest::keyClicks(senha, QStringLiteral("nao"));
    QTest::mouseClick(entrar, Qt::LeftButton);
    // ASSERT, because vistas[0] is read next.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Praventum"));
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Senha não confere!"));
    EXPECT_EQ(usuario->text(), QStringLiteral("MARIA"));
    EXPECT_TRUE(senha->text().isEmpty());

    // An unknown user clears both fields, while a wrong password clears only the password.
    usuario->setText(QStringLiteral("NINGUEM"));
    senha->setText(QStringLiteral("x"));
    QTest::mouseClick(entrar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto, QStringLiteral("Usuário não existe!"));
    EXPECT_TRUE(usuario->text().isEmpty());
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_FALSE(sessao().lLogado);
    EXPECT_TRUE(frm.isVisible()); // attempts are not limited: the dialog stays

    usuario->setText(QStringLiteral("JOAO"));
    senha->setText(QStringLiteral("joao"));
    QTest::keyClick(senha, Qt::Key_Return); // Enter in the password runs the check
    EXPECT_TRUE(sessao().lLogado);
    EXPECT_EQ(sessao().sUsuario, QStringLiteral("JOAO"));
    EXPECT_EQ(sessao().sPermissoes, QStringLiteral("1;5;11;"));
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

// Neither a null name nor a blank one reaches a user stored with an empty name, and the session
// name stays empty.
TEST_F(Login, nomeEmBrancoNaoEntraNemComLinhaEmBranco)
{
    // What an older user register could store.
    insereUsuario(7, QString(""), geraHashSenha(QStringLiteral("x")), 1);
    Sessao s;
    for (const QString &nome : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(verificaLogin(banco(), nome, QStringLiteral("x"), &s),
                  ResultadoLogin::UsuarioNaoExiste);
        EXPECT_TRUE(s.sUsuario.isEmpty());
    }
}

// The support login exists only where the settings hold its password.
class LoginSuporte : public Login
{
protected:
    // Adds the support account on profile 1 with its original password as the account's own
    // password.
    void SetUp() override
    {
        Login::SetUp();
        // The account as the maker used to create it, with the password everyone could read.
        insereUsuario(9, QStringLiteral("DRAVO"), geraHashSenha(QStringLiteral("7395qirtu")), 1);
    }
    // Writes the raw text into SUPORTE/Senha of the file Ajustes uses, so tests can store clear
    // text or a hash.
    static void defineSenha(const QString &valor)
    {
        IniArquivo(Ajustes::arquivoIni())
            .grava(QStringLiteral("SUPORTE"), QStringLiteral("Senha"), valor);
    }
    static QString senhaNoIni()
    {
        return IniArquivo(Ajustes::arquivoIni())
            .le(QStringLiteral("SUPORTE"), QStringLiteral("Senha"));
    }
    // Passes the name in lower case and no session, showing verificaLogin accepts a null session
    // pointer.
    ResultadoLogin entra(const QString &senha)
    {
        return verificaLogin(banco(), QStringLiteral("dravo"), senha, nullptr);
    }
};

// Without a support password in the settings, or with only blanks, the support account is reported
// as nonexistent. This happens even when its own password is right.
TEST_F(LoginSuporte, semSenhaNosAjustesNaoHaSuporte)
{
    EXPECT_TRUE(hashSenhaSuporte().isEmpty());
    EXPECT_EQ(entra(QStringLiteral("7395qirtu")), ResultadoLogin::UsuarioNaoExiste);
    defineSenha(QStringLiteral("   "));
    EXPECT_EQ(entra(QStringLiteral("7395qirtu")), ResultadoLogin::UsuarioNaoExiste);

    // F11 then does nothing.
    TfrmLogin frm(banco());
    frm.show();
    auto *usuario = frm.findChild<QLineEdit *>(QStringLiteral("edUsuario"));
    // With no support password, F11 neither fills the name nor shows anything.
    QTest::keyClick(usuario, Qt::Key_F11);
    EXPECT_TRUE(usuario->text().isEmpty());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_FALSE(sessao().lLogado);
}

// A clear-text value is trimmed, hashed on read and written back. The file then never holds the
// clear text, and a value that is already a hash is returned unchanged.
TEST_F(LoginSuporte, senhaEmClaroNosAjustesViraHash)
{
    defineSenha(QStringLiteral(" s3cr3to "));
    const QString hash = hashSenhaSuporte();
    EXPECT_TRUE(ehHashSenha(hash)) << hash.toStdString();
    EXPECT_EQ(senhaNoIni(), hash);
    EXPECT_FALSE(senhaNoIni().contains(QStringLiteral("s3cr3to")));
    EXPECT_EQ(hashSenhaSuporte(), hash); // a hash stays as it is
    EXPECT_TRUE(confereSenha(QStringLiteral("s3cr3to"), hash));
}

// Support login needs two matches: the typed password against the settings hash and against the
// account's own hash. Each of the first two calls fails because one of the two differs.
TEST_F(LoginSuporte, pedeASenhaDosAjustesEAContaComum)
{
    defineSenha(geraHashSenha(QStringLiteral("s3cr3to")));
    // The account's own password must match as well.
    EXPECT_EQ(entra(QStringLiteral("7395qirtu")), ResultadoLogin::SenhaNaoConfere);
    EXPECT_EQ(entra(QStringLiteral("s3cr3to")), ResultadoLogin::SenhaNaoConfere);
    // Gives the account the same password as the settings, so that one typed password can satisfy
    // both.
    QSqlQuery q(banco());
    q.prepare(QStringLiteral("UPDATE USUARIO SET SENHA = ? WHERE ID_USUARIO = 9"));
    q.addBindValue(geraHashSenha(QStringLiteral("s3cr3to")));
    ASSERT_TRUE(q.exec());

    TfrmLogin frm(banco());
    frm.show();
    auto *usuario = frm.findChild<QLineEdit *>(QStringLiteral("edUsuario"));
    auto *senha = frm.findChild<QLineEdit *>(QStringLiteral("edSenha"));
    senha->setText(QStringLiteral("resto"));
    // F11 fills in the support name, empties the password (clearing the text typed beforehand) and
    // moves focus to it.
    QTest::keyClick(usuario, Qt::Key_F11);
    EXPECT_EQ(usuario->text(), QStringLiteral("DRAVO"));
    EXPECT_TRUE(senha->text().isEmpty()); // typed by whoever gives support
    EXPECT_EQ(frm.focusWidget(), senha);
    EXPECT_FALSE(sessao().lLogado);

    // The account's original password no longer matches either hash, so the login fails and the
    // password field is cleared.
    QTest::keyClicks(senha, QStringLiteral("7395qirtu"));
    QTest::keyClick(senha, Qt::Key_Return);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Senha não confere!"));
    EXPECT_FALSE(sessao().lLogado);

    // The field was cleared by the failure, so these keys form the whole password rather than
    // being appended.
    QTest::keyClicks(senha, QStringLiteral("s3cr3to"));
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_TRUE(sessao().lLogado);
    EXPECT_EQ(sessao().sUsuario, QStringLiteral("DRAVO"));
    EXPECT_EQ(sessao().sPermissoes, QStringLiteral("TOTAL"));
}

// A user created without a password (or whose password was cleared) chooses one before entering.
struct CasoSemSenha
{
    const char *nome;
    // What SENHA holds: an empty text, blanks, or SQL NULL, since a null QVariant of type QString
    // is bound as NULL.
    QVariant guardada;
};

class SemSenha : public Login, public testing::WithParamInterface<CasoSemSenha>
{
protected:
    // GetParam is usable in SetUp because this fixture is parameterised. NOVO goes on profile 2,
    // so it receives that profile's permissions.
    void SetUp() override
    {
        Login::SetUp();
        QSqlQuery q(banco());
        q.prepare(QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) VALUES (6, 'NOVO', ?, 2)"));
        q.addBindValue(GetParam().guardada);
        ASSERT_TRUE(q.exec());
    }
};

TEST_P(SemSenha, defineAntesDeEntrar)
{
    // The prompt asks for a password and then its confirmation. The blank first answer is
    // rejected, then the differing pair, and the last matching pair is stored. All five answers
    // must be used up.
    roteiro.respostas = {QStringLiteral("  "), // blank: asked again
                         QStringLiteral("nova1"),
                         QStringLiteral("outra"), // differ: asked again
                         QStringLiteral("nova1"),
                         QStringLiteral("nova1")};
    Sessao s;
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("novo"), QString(), &s), ResultadoLogin::Ok);
    EXPECT_EQ(s.sUsuario, QStringLiteral("NOVO"));
    EXPECT_EQ(s.sPermissoes, QStringLiteral("1;5;11;"));
    EXPECT_TRUE(roteiro.viu(QStringLiteral("A senha não pode ficar em branco.")));
    EXPECT_TRUE(roteiro.viu(QStringLiteral("As senhas não conferem.")));
    EXPECT_TRUE(roteiro.respostas.isEmpty());

    // The chosen password is stored only as a hash.
    const QString guardada = senhaGuardada(QStringLiteral("NOVO"));
    EXPECT_TRUE(ehHashSenha(guardada)) << guardada.toStdString();
    EXPECT_TRUE(confereSenha(QStringLiteral("nova1"), guardada));
    // From now on the empty password is just a wrong one.
    roteiro.vistas.clear();
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("NOVO"), QString(), &s),
              ResultadoLogin::SenhaNaoConfere);
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("NOVO"), QStringLiteral("nova1"), &s),
              ResultadoLogin::Ok);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_P(SemSenha, desistirNaoEntraNemGrava)
{
    // The null answer at the confirmation means giving up.
    roteiro.respostas = {QStringLiteral("nova1"), QVariant()};
    Sessao s;
    // Giving up is its own result, SenhaNaoDefinida: nobody enters and nothing is stored.
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("NOVO"), QString(), &s),
              ResultadoLogin::SenhaNaoDefinida);
    EXPECT_TRUE(s.sUsuario.isEmpty());
    EXPECT_TRUE(senhaGuardada(QStringLiteral("NOVO")).trimmed().isEmpty());
    // A typed password does not match an empty one, and asks nothing.
    roteiro.vistas.clear();
    EXPECT_EQ(verificaLogin(banco(), QStringLiteral("NOVO"), QStringLiteral("x"), &s),
              ResultadoLogin::SenhaNaoConfere);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         SemSenha,
                         testing::Values(CasoSemSenha{"vazia", QStringLiteral("")},
                                         CasoSemSenha{"brancos", QStringLiteral("   ")},
                                         CasoSemSenha{"nula",
                                                      QVariant(QMetaType::fromType<QString>())}),
                         [](const auto &i) { return i.param.nome; });

// The same prompt run from the dialog. Giving up keeps the dialog open without logging in.
TEST_F(Login, dialogoPedeASenhaNovaAntesDeEntrar)
{
    insereUsuario(6, QStringLiteral("NOVO"), QString(""), 2);
    TfrmLogin frm(banco());
    frm.show();
    auto *usuario = frm.findChild<QLineEdit *>(QStringLiteral("edUsuario"));
    auto *senha = frm.findChild<QLineEdit *>(QStringLiteral("edSenha"));
    usuario->setText(QStringLiteral("NOVO"));

    roteiro.respostas = {QVariant()}; // gives up
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_FALSE(sessao().lLogado);
    EXPECT_TRUE(frm.isVisible());
    // Two messages are recorded, and the second is a warning.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("aviso"));

    // Both prompts answered alike: the password is stored and the dialog accepts.
    roteiro.respostas = {QStringLiteral("s3nha"), QStringLiteral("s3nha")};
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_TRUE(sessao().lLogado);
    EXPECT_EQ(sessao().sUsuario, QStringLiteral("NOVO"));
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

} // namespace
