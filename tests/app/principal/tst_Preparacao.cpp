/*
 * Tests the start-up preparation around the database. It covers the version gate, preparaBanco on
 * a test database (version, client name, administrator and database path prompts), how the path is
 * stored in the INI, failure reasons, running the ATUATAB.TXT script, transaction counts up to and
 * after login, and a first start on an empty program folder. Dialogs are scripted through roteiro:
 * answers queued in roteiro.respostas are consumed in order, and each box shown is recorded in
 * roteiro.vistas with its tipo, titulo and texto. Most tests call preparaBanco or
 * TfrmPrincipal::inicia and then check the boxes, the INI setting, the CONFIG row and the files
 * left in the program folder.
 */
#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/principal/Login_Regras.h"
#include "app/principal/uLogin.h"
#include "app/principal/uPrincipal.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "db/Banco.h"
#include "platform/Erros.h"
#include "platform/PastaPrograma.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- version gate ----------------------------------------------------------------------------

struct CasoVersao
{
    // Case name, used as the test-name suffix by the generator below, so it must be a unique
    // identifier.
    const char *nome;
    // Version stored in the database, compared against programa, the running program's version.
    QString banco;
    QString programa;
    // Expected outcome: Grava when the database is older or blank, Igual when equal, Desatualizado
    // when the database is newer.
    PortaoVersao portao;
};

class Versao : public testing::TestWithParam<CasoVersao>
{
};

// The cases show the comparison is numeric part by part and ignores surrounding spaces. "4.10"
// beats "4.9", a blank database version counts as older, and "4.5" equals "4.5.0" because a
// missing part reads as zero.
TEST_P(Versao, portao)
{
    EXPECT_EQ(portaoVersao(GetParam().banco, GetParam().programa), GetParam().portao);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Versao,
    testing::Values(CasoVersao{"vazia", "", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"brancos", "   ", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"bancoMaisAntigo", "4.5.7", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"igual", "4.5.8", "4.5.8", PortaoVersao::Igual},
                    CasoVersao{"igualComBrancos", " 4.5.8 ", "4.5.8", PortaoVersao::Igual},
                    CasoVersao{"bancoMaisNovo", "4.5.8", "4.5.7", PortaoVersao::Desatualizado},
                    CasoVersao{"menorDoisDigitos", "4.9", "4.10", PortaoVersao::Grava},
                    CasoVersao{"maiorDoisDigitos", "4.10", "4.9", PortaoVersao::Desatualizado},
                    CasoVersao{
                        "releaseDoisDigitos", "4.5.10", "4.5.9", PortaoVersao::Desatualizado},
                    CasoVersao{"parteAusenteEhZero", "4.5", "4.5.0", PortaoVersao::Igual}),
    [](const auto &i) { return i.param.nome; });

// --- preparation on a database ------------------------------------------------------------------

class Preparacao : public TesteBanco
{
protected:
    // Runs the base fixture first, then clears any session left by an earlier test. It points the
    // INI at the fixture database so preparaBanco opens it without asking. It also fills
    // NOME_CLIENTE so the client-name prompt only shows where a test clears it.
    void SetUp() override
    {
        TesteBanco::SetUp();
        limpaSessao();
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminhoBanco());
        executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'ACME'"));
    }
    // The session is cleared before the base teardown so no login state reaches the next test.
    void TearDown() override
    {
        limpaSessao();
        TesteBanco::TearDown();
    }
    // The script as its owner saves it, writable by no one else whatever the umask.
    void escreveAtuatab(const QByteArray &conteudo,
                        QFileDevice::Permissions permissoes = somenteDono)
    {
        escreve(QStringLiteral("ATUATAB.TXT"), conteudo);
        // Because this ASSERT sits in a helper, a failure only returns from escreveAtuatab; the
        // calling test keeps running.
        ASSERT_TRUE(QFile::setPermissions(arquivoAtuatab(), permissoes));
    }
    // Owner read and write only, the 0600 mode a script must have to be accepted.
    static constexpr QFileDevice::Permissions somenteDono{QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner};
    QString versaoBanco()
    {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT VERSAO FROM CONFIG"));
        return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("<none>");
    }
};

TEST_F(Preparacao, versaoMaisNovaNoBancoEncerraSemTocarNaVersao)
{
    // The database claims 9.9.9 while the program is 4.5.8, so the gate yields Desatualizado.
    executa(QStringLiteral("UPDATE CONFIG SET VERSAO = '9.9.9'"));
    EXPECT_FALSE(preparaBanco(dm(), QStringLiteral("4.5.8")));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    // The message joins its three lines with a bare carriage return and names the terminal's
    // version first, then the database's.
    EXPECT_EQ(
        roteiro.vistas[0].texto,
        QStringLiteral("Versão do Praventum desatualizada, por favor atualize o Praventum.\r"
                       "Versão do Sistema no terminal: 4.5.8\rVersão do Sistema atual: 9.9.9"));
    // An outdated program must not lower the stored version.
    EXPECT_EQ(versaoBanco(), QStringLiteral("9.9.9"));
}

TEST_F(Preparacao, versaoMaisAntigaEhRegravada)
{
    // A database at 4.9.0 under program 4.10.0 is older by numeric comparison, so the version is
    // rewritten without any box.
    executa(QStringLiteral("UPDATE CONFIG SET VERSAO = '4.9.0', TIPOCOMP = '2'"));
    EXPECT_TRUE(preparaBanco(dm(), QStringLiteral("4.10.0")));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(versaoBanco(), QStringLiteral("4.10.0"));
    // The preparation also copies CONFIG.TIPOCOMP into the session.
    EXPECT_EQ(sessao().sTipoComp, QStringLiteral("2"));
}

TEST_F(Preparacao, nomeDoClientePerguntadoUmaVez)
{
    executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = NULL"));
    // The answer carries outer spaces; the stored name at 128 shows they are trimmed.
    roteiro.respostas = {QStringLiteral("  Empresa Exemplo Ltda ")};
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Por favor informe sua Razão Social:"));
    EXPECT_EQ(dm().config(QStringLiteral("NOME_CLIENTE")).toString(),
              QStringLiteral("Empresa Exemplo Ltda"));

    // Only the boxes are cleared; the stored name stays, so the second run must not ask again.
    roteiro.vistas.clear();
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Preparacao, nomeDoClienteEmBrancoEncerra)
{
    executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = NULL"));
    roteiro.respostas = {QStringLiteral("   ")};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    // Box 0 is the prompt itself and box 1 the explanation; the blank answer makes preparaBanco
    // fail.
    ASSERT_EQ(roteiro.vistas.size(), 2); // the program says why it ends
    EXPECT_EQ(roteiro.vistas[1].texto, textoSemRazaoSocial());
}

TEST_F(Preparacao, administradorEmBrancoEhPerguntadoDeNovo)
{
    // With no users, criaAdministrador is called directly on the fixture's connection.
    executa(QStringLiteral("DELETE FROM USUARIO"));
    // Four answers for five boxes: the blank name, the error box that needs no answer, the name
    // again, then the password and its confirmation.
    roteiro.respostas = {QStringLiteral("  "),
                         QStringLiteral("gerente"),
                         QStringLiteral("s3nha!"),
                         QStringLiteral("s3nha!")};
    Sessao s;
    ASSERT_TRUE(criaAdministrador(banco(), &s));
    ASSERT_EQ(roteiro.vistas.size(), 5);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[2].tipo, QStringLiteral("entrada")); // the name, asked again
    // The name is upper-cased: "gerente" becomes "GERENTE" in both the session and USUARIO.
    EXPECT_EQ(s.sUsuario, QStringLiteral("GERENTE"));
    QSqlQuery q(banco());
    q.exec(QStringLiteral("SELECT NOME FROM USUARIO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("GERENTE"));

    // Cancelling the prompt still gives up, creating no one.
    executa(QStringLiteral("DELETE FROM USUARIO"));
    roteiro.vistas.clear();
    // A null QVariant answers the prompt as cancelled.
    roteiro.respostas = {QVariant()};
    EXPECT_FALSE(criaAdministrador(banco(), &s));
    EXPECT_FALSE(existeUsuario(banco()));
}

TEST_F(Preparacao, caminhoEmBrancoPerguntaECancelarEncerra)
{
    // A path made only of spaces counts as no path, so preparaBanco asks for one.
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), QStringLiteral("   "));
    roteiro.respostas = {QVariant()};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Caminho do Banco de Dados"));
    // After the cancel the setting reads back empty rather than keeping the spaces.
    EXPECT_TRUE(Ajustes::database().isEmpty());
}

TEST_F(Preparacao, bancoQueNaoAbreExplicaEOfereceOutroCaminho)
{
    // The folder NAOEXISTE is never created, so opening fails with the engine's missing-file
    // error.
    const QString perdido = arquivo(QStringLiteral("NAOEXISTE/PRAVENTO.FDB"));
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), perdido);
    // The question offers to type another path; answering Nao ends the preparation.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1); // one box, no global handler
    const QString texto = roteiro.vistas[0].texto;
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("pergunta"));
    EXPECT_TRUE(texto.contains(perdido)) << texto.toStdString(); // as typed, not upper-cased
    EXPECT_TRUE(texto.contains(QStringLiteral("não existe"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("[GERAL] Database do PRAVENTO.INI")));
    // Declining leaves the bad path stored, unchanged.
    EXPECT_EQ(Ajustes::database(), perdido);

    // "Sim" gives another path, which then opens and is kept.
    roteiro.vistas.clear();
    // Sim is followed by the path prompt, which takes the fixture database's path.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim), caminhoBanco()};
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].titulo, QStringLiteral("Caminho do Banco de Dados"));
    // The stored form may be relative to the program folder, so it is compared after resolving.
    EXPECT_EQ(resolveCaminhoBanco(Ajustes::database()), caminhoBanco());
}

// A server without its account in the INI: the message names the keys, and nothing is tried
// (the listener standing in for the server is never called) nor opened.
struct CasoContaServidor
{
    const char *nome;
    // Raw INI text placed after the [BANCO] header; empty means the section has no keys.
    QByteArray banco; // the [BANCO] section's lines
};

// Combines the database fixture with a parameter, so each case starts from Preparacao's SetUp.
class ContaServidor : public Preparacao, public testing::WithParamInterface<CasoContaServidor>
{
};

TEST_P(ContaServidor, semContaNadaETentado)
{
    // A local listener on a free port gives a real address that would record any connection
    // attempt.
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    const QString endereco =
        QStringLiteral("127.0.0.1/%1:/dados/PRAVENTO.FDB").arg(servidor.serverPort());
    // Overwrites the whole INI, so only this Database key and the case's [BANCO] lines are
    // present.
    escreve(QStringLiteral("PRAVENTO.INI"),
            "[GERAL]\nDatabase=" + endereco.toUtf8() + "\n[BANCO]\n" + GetParam().banco);
    // Closes the fixture's connection so preparaBanco has to open the configured address itself.
    dm().sqlCon.fecha();

    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto, textoSemContaServidor(endereco));
    for (const char *trecho : {"[BANCO]", "Usuario", "Senha", "PRAVENTO.INI"})
        EXPECT_TRUE(roteiro.vistas[0].texto.contains(QLatin1String(trecho))) << trecho;
    EXPECT_FALSE(dm().sqlCon.conectado());
    // No connection reached the listener within 200 ms, so nothing was attempted.
    EXPECT_FALSE(servidor.waitForNewConnection(200));
    // The program's own connection code refuses the same way.
    EXPECT_THROW(dm().sqlCon.abre(endereco), ErroBanco);
    EXPECT_FALSE(servidor.waitForNewConnection(200));
}

// Four ways the account can be incomplete: no section, no password, an empty password, no user.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ContaServidor,
                         testing::Values(CasoContaServidor{"semSecao", ""},
                                         CasoContaServidor{"semSenha", "Usuario=PRAVENTUM\n"},
                                         CasoContaServidor{"senhaVazia",
                                                           "Usuario=PRAVENTUM\nSenha=\n"},
                                         CasoContaServidor{"semUsuario", "Senha=segredo\n"}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(Preparacao, caminhoErradoNaPrimeiraVezNaoEhGuardado)
{
    // An empty setting makes this a first start, so the path is asked for.
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), QString());
    const QString errado = arquivo(QStringLiteral("SEMPASTA/PRAVENTO.FDB"));
    // The first answer fails to open and brings an error box and a second prompt; the null answer
    // then cancels.
    roteiro.respostas = {errado, QVariant()}; // mistyped, then gives up
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 3);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    // The error names the mistyped path.
    EXPECT_TRUE(roteiro.vistas[1].texto.contains(errado));
    EXPECT_EQ(roteiro.vistas[2].tipo, QStringLiteral("entrada")); // asked again
    EXPECT_TRUE(Ajustes::database().isEmpty());                   // nothing stored

    // The next start asks again, and a good path is kept.
    roteiro.vistas.clear();
    // The same setting is still empty, so this call asks again and keeps the path that opens.
    roteiro.respostas = {caminhoBanco()};
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    EXPECT_EQ(resolveCaminhoBanco(Ajustes::database()), caminhoBanco());
}

TEST_F(Preparacao, bancoNaPastaDoProgramaFicaRelativo)
{
    // The fixture's database lies in the program folder.
    ASSERT_TRUE(caminhoBanco().startsWith(pastaPrograma()));
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), QString());
    roteiro.respostas = {caminhoBanco()};
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    // The stored path is relative, so the setting follows the program folder if it moves.
    EXPECT_TRUE(QFileInfo(Ajustes::database()).isRelative()) << Ajustes::database().toStdString();
    EXPECT_EQ(resolveCaminhoBanco(Ajustes::database()), caminhoBanco());
}

struct CasoIni
{
    const char *nome;
    // Absolute paths and server forms containing ':' are used as given.
    QString caminho; // relative to the program folder when not absolute
    // Whether caminhoBancoParaIni should produce a relative local path.
    bool relativo;   // stored relative
};

// Needs only the program folder, with no database open.
class CaminhoIni : public TestePasta, public testing::WithParamInterface<CasoIni>
{
};

TEST_P(CaminhoIni, guarda)
{
    const CasoIni &c = GetParam();
    // Builds the path the user would type. For example, subpasta becomes pastaPrograma() +
    // "/dados/PRAVENTO.FDB".
    const QString dado =
        c.caminho.startsWith(QLatin1Char('/')) || c.caminho.contains(QLatin1Char(':'))
            ? c.caminho
            : pastaPrograma() + QLatin1Char('/') + c.caminho;
    const QString guardado = caminhoBancoParaIni(dado);
    // Server forms never count as relative, even though QFileInfo sees "servidor:/dados/..." as a
    // relative name.
    const bool relativo = !bancoRemoto(guardado) && QFileInfo(guardado).isRelative();
    EXPECT_EQ(relativo, c.relativo) << guardado.toStdString();
    const QString resolvido = resolveCaminhoBanco(guardado);
    // Local paths are compared after cleanPath so "../outra" forms match; server forms must
    // round-trip exactly.
    EXPECT_EQ(bancoRemoto(dado) ? resolvido : QDir::cleanPath(resolvido),
              bancoRemoto(dado) ? dado : QDir::cleanPath(dado));
}

// Only paths at or under the program folder become relative: a sibling folder reached with ".."
// stays absolute.
INSTANTIATE_TEST_SUITE_P(Casos,
                         CaminhoIni,
                         testing::Values(CasoIni{"naPasta", "PRAVENTO.FDB", true},
                                         CasoIni{"subpasta", "dados/PRAVENTO.FDB", true},
                                         CasoIni{"foraDaPasta", "/srv/dados/PRAVENTO.FDB", false},
                                         CasoIni{"pastaIrma", "../outra/PRAVENTO.FDB", false},
                                         CasoIni{
                                             "servidor", "servidor:/dados/PRAVENTO.FDB", false}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(Preparacao, pastaDoProgramaCopiadaUsaSeuProprioBanco)
{
    // Stores the fixture database path (inside the program folder) through a first-start prompt.
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), QString());
    roteiro.respostas = {caminhoBanco()};
    ASSERT_TRUE(preparaBanco(dm(), versaoPrograma()));
    const QString guardado = Ajustes::database();
    // Closes the connection before the folder's files are copied.
    dm().sqlCon.fecha();

    // A copy of the program folder, INI included, somewhere else.
    QTemporaryDir copia;
    // Copies only plain files at the top level, the INI and the database among them; subfolders
    // are not copied.
    for (const QString &nome : QDir(pastaPrograma()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(pastaPrograma() + QLatin1Char('/') + nome, copia.filePath(nome)));
    const QByteArray original = qgetenv("PRAVENTUM_HOME");
    // Points the program folder at the copy. The original value is restored at 331, and the
    // ASSERTs that could end the test all come before this line.
    qputenv("PRAVENTUM_HOME", copia.path().toLocal8Bit());
    // The INI text is the same, but it resolves into the copy rather than the original folder.
    EXPECT_EQ(Ajustes::database(), guardado);
    EXPECT_EQ(resolveCaminhoBanco(Ajustes::database()),
              copia.filePath(QFileInfo(caminhoBanco()).fileName()));
    qputenv("PRAVENTUM_HOME", original);
}

struct CasoMotivo
{
    const char *nome;
    // Paths containing ':' are server forms and are used as given; others are placed in the test
    // folder.
    QString caminho;
    // Engine error text that motivoFalhaBanco turns into a Portuguese reason.
    QString erroMotor;
    // Fragment the reason must contain.
    QString trecho;
};

class MotivoBanco : public TestePasta, public testing::WithParamInterface<CasoMotivo>
{
};

// Only checks for a fragment, so the reason can carry more text, such as the path.
TEST_P(MotivoBanco, emPortugues)
{
    const CasoMotivo &c = GetParam();
    const QString caminho = c.caminho.contains(QLatin1Char(':')) ? c.caminho : arquivo(c.caminho);
    const QString motivo = motivoFalhaBanco(caminho, c.erroMotor);
    EXPECT_TRUE(motivo.contains(c.trecho)) << motivo.toStdString();
}

// Each case pairs an engine message with its reason: missing folder, not a database, locked by
// another instance, server unreachable, permission denied.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    MotivoBanco,
    testing::Values(
        CasoMotivo{"pastaInexistente",
                   "NADA/PRAVENTO.FDB",
                   "I/O error during \"open\" operation for file\nNo such file or directory",
                   "não existe"},
        CasoMotivo{"naoEhBanco",
                   "LIXO.FDB",
                   "file /x/LIXO.FDB is not a valid database",
                   "não é um banco de dados"},
        CasoMotivo{"emUso",
                   "PRAVENTO.FDB",
                   "I/O error during \"lock\" operation\nDatabase is probably already opened by "
                   "another engine instance",
                   "em uso por outro Praventum"},
        CasoMotivo{"servidorFora",
                   "10.0.0.9:/dados/PRAVENTO.FDB",
                   "Unable to complete network request to host \"10.0.0.9\"",
                   "servidor do banco de dados não responde"},
        CasoMotivo{"semPermissao",
                   "PRAVENTO.FDB",
                   "I/O error during \"open\" operation\nPermission denied",
                   "sem permissão"}),
    [](const auto &i) { return i.param.nome; });

// --- ATUATAB.TXT -------------------------------------------------------------------------------

TEST_F(Preparacao, atuatabComUmaLinhaQueFalha)
{
    escreveAtuatab("INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (201, 'A')\r\n"
                   "\r\n"
                   "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)\r\n"
                   "   \r\n"
                   "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (202, 'B')\r\n");
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_TRUE(r.existia);
    // Two statements succeeded; the failed one is counted only in falhas.
    EXPECT_EQ(r.executadas, 2);
    EXPECT_EQ(r.falhas,
              QStringList{QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)")});
    EXPECT_EQ(
        contaLinhas(QStringLiteral("PERMISSAO"), QStringLiteral("ID_PERMISSAO IN (201, 202)")), 2);
    // Blank lines are not counted in the running number but are in the total.
    EXPECT_EQ(andamento.resumo(QStringLiteral("inicia")),
              QStringList{QStringLiteral("0/5 Atualizando Tabelas, Aguarde...")});
    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")),
              (QStringList{QStringLiteral("1/5 Atualizando Tabelas, Linha 1 de 5"),
                           QStringLiteral("2/5 Atualizando Tabelas, Linha 2 de 5"),
                           QStringLiteral("3/5 Atualizando Tabelas, Linha 3 de 5")}));
    // The progress bar is closed once the script ends.
    EXPECT_FALSE(andamento.barraAberta());
    // A script that ran is deleted, even though one of its lines failed.
    EXPECT_FALSE(QFile::exists(arquivoAtuatab()));

    QFile falhas(arquivoAtuatabFalhas());
    ASSERT_TRUE(falhas.open(QIODevice::ReadOnly));
    // The failures file holds each failed line followed by CRLF.
    EXPECT_EQ(falhas.readAll(), QByteArray("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)\r\n"));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linha = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(linha.contains(QStringLiteral("ATUATAB.TXT - ERRO: linha 3")));
    EXPECT_TRUE(linha.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
}

TEST_F(Preparacao, atuatabIndiceUnicoRecusadoNoCommitContaComoFalha)
{
    // Two equal values are inserted before a unique index is created. The index statement is
    // refused, while the fifth line still runs.
    escreveAtuatab("CREATE TABLE T_REPETIDOS (X INTEGER)\n"
                   "INSERT INTO T_REPETIDOS (X) VALUES (1)\n"
                   "INSERT INTO T_REPETIDOS (X) VALUES (1)\n"
                   "CREATE UNIQUE INDEX T_REPETIDOS_X ON T_REPETIDOS (X)\n"
                   "INSERT INTO T_REPETIDOS (X) VALUES (2)\n");
    const ResultadoAtuatab r = executaAtuatab(banco());
    // Four of the five lines succeed: the create, both inserts and the last insert.
    EXPECT_EQ(r.executadas, 4);
    EXPECT_EQ(r.falhas,
              QStringList{QStringLiteral("CREATE UNIQUE INDEX T_REPETIDOS_X ON T_REPETIDOS (X)")});
    // The refused index must be absent from the engine's index catalogue.
    EXPECT_EQ(contaLinhas(QStringLiteral("RDB$INDICES"),
                          QStringLiteral("RDB$INDEX_NAME = 'T_REPETIDOS_X'")),
              0);
    // Nothing of the refused line holds the table: the next line and a later drop go through.
    EXPECT_EQ(contaLinhas(QStringLiteral("T_REPETIDOS"), QStringLiteral("X = 2")), 1);
    // Removes the table this test created from the shared database; the drop would fail if the
    // refused index still held it.
    executa(QStringLiteral("DROP TABLE T_REPETIDOS"));
}

TEST_F(Preparacao, atuatabComFalhaAvisaOUsuario)
{
    // A one-line script that fails.
    escreveAtuatab("DELETE FROM TABELA_QUE_NAO_EXISTE\n");
    // A failed script line does not stop the start: preparaBanco still succeeds and only warns.
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    // The warning names the failures file so the user knows where to look.
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(QStringLiteral("ATUATAB_ERRO.TXT")));
    EXPECT_FALSE(QFile::exists(arquivoAtuatab()));
}

// Returns an empty array when the file cannot be opened, so a missing file reads as empty.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QFileDevice::Permissions permissoes(const QString &caminho)
{
    // Keeps only the nine owner, group and other bits. QFile::permissions also reports the current
    // user's bits, which would make a comparison with somenteDono fail.
    return QFile::permissions(caminho) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// The script runs as the database account before anyone logs in: one that someone else could
// have written is refused, kept for the administrator to look at, and nothing of it runs.
struct CasoDonoAtuatab
{
    const char *nome;
    QFileDevice::Permissions permissoes;
    // Requires root, since only root may hand a file to another account; without it the case is
    // skipped.
    bool outroDono; // owned by another account (needs root to arrange)
    // Whether the script is expected to run, leaving row 301 behind.
    bool executa;
};

class DonoAtuatab : public Preparacao, public testing::WithParamInterface<CasoDonoAtuatab>
{
};

TEST_P(DonoAtuatab, soODonoPodeTerEscrito)
{
    const CasoDonoAtuatab &c = GetParam();
    if (c.outroDono && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another account needs root";
    const QByteArray script = "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (301, 'A')\n";
    escreveAtuatab(script, c.permissoes);
    if (c.outroDono) {
        // Hands the file to uid and gid 65534, an account other than the one running the test.
        ASSERT_EQ(::chown(QFile::encodeName(arquivoAtuatab()).constData(), 65534, 65534), 0);
    }

    const ResultadoAtuatab r = executaAtuatab(banco());
    // A refused script still counts as found.
    EXPECT_TRUE(r.existia);
    EXPECT_EQ(contaLinhas(QStringLiteral("PERMISSAO"), QStringLiteral("ID_PERMISSAO = 301")),
              c.executa ? 1 : 0);
    // A script that runs leaves no refusal text; a refused one always carries one.
    EXPECT_EQ(r.recusa.isEmpty(), c.executa);
    // A refused script is left in place for inspection; one that ran is deleted.
    EXPECT_EQ(QFile::exists(arquivoAtuatab()), !c.executa);
    if (!c.executa) {
        // The refused script is kept byte for byte.
        EXPECT_EQ(conteudo(arquivoAtuatab()), script);
        EXPECT_TRUE(QString::fromUtf8(conteudo(arquivo(QStringLiteral("ERRO.LOG"))))
                        .contains(QStringLiteral("ATUATAB.TXT recusado")));
        EXPECT_TRUE(QString::fromUtf8(conteudo(arquivoAtuatabLog()))
                        .contains(QStringLiteral("ATUATAB.TXT recusado")));
    }
}

using P = QFileDevice;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, DonoAtuatab, testing::Values(
    CasoDonoAtuatab{"soODono", P::ReadOwner | P::WriteOwner, false, true},
    CasoDonoAtuatab{"outrosSoLeem", P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, false, true},
    CasoDonoAtuatab{"grupoGrava", P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup, false, false},
    CasoDonoAtuatab{"outrosGravam", P::ReadOwner | P::WriteOwner | P::ReadOther | P::WriteOther, false, false},
    CasoDonoAtuatab{"outroDono", P::ReadOwner | P::WriteOwner, true, false}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// Only a plain file runs: a link could point anywhere, a pipe would block the start.
enum class OutroTipo { LinkSimbolico, Fifo, Pasta };

// Each case replaces ATUATAB.TXT with something other than a regular file.
class AtuatabQueNaoEArquivo : public Preparacao, public testing::WithParamInterface<OutroTipo>
{
};

TEST_P(AtuatabQueNaoEArquivo, recusadoSemEsperar)
{
    // Encoded once for the POSIX calls below, which take a native path.
    const QByteArray nome = QFile::encodeName(arquivoAtuatab());
    // The target is a valid owner-only script in a subfolder, so only the file type can cause the
    // refusal.
    const QString alvo =
        escreve(QStringLiteral("outro/script.sql"),
                "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (302, 'A')\n");
    ASSERT_TRUE(QFile::setPermissions(alvo, somenteDono));
    switch (GetParam()) {
    case OutroTipo::LinkSimbolico:
        ASSERT_TRUE(QFile::link(alvo, arquivoAtuatab()));
        break;
    case OutroTipo::Fifo:
        // Opening a FIFO for reading blocks until a writer appears, so the test would hang if the
        // code opened it before checking the type.
        ASSERT_EQ(::mkfifo(nome.constData(), 0600), 0);
        break;
    case OutroTipo::Pasta:
        ASSERT_EQ(::mkdir(nome.constData(), 0700), 0);
        break;
    }
    // Expected to return promptly, with a refusal and nothing run.
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_TRUE(r.existia);
    EXPECT_FALSE(r.recusa.isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("PERMISSAO"), QStringLiteral("ID_PERMISSAO = 302")), 0);
    // QFileInfo::exists follows links, so isSymLink also covers the link case; in all cases the
    // entry must survive.
    EXPECT_TRUE(QFileInfo::exists(arquivoAtuatab()) || QFileInfo(arquivoAtuatab()).isSymLink());
    // The file a link points to must not be deleted along with the refused entry.
    EXPECT_TRUE(QFile::exists(alvo));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         AtuatabQueNaoEArquivo,
                         testing::Values(OutroTipo::LinkSimbolico,
                                         OutroTipo::Fifo,
                                         OutroTipo::Pasta),
                         [](const auto &i) {
                             // Gives each case a readable name for the test listing.
                             switch (i.param) {
                             case OutroTipo::LinkSimbolico:
                                 return "linkSimbolico";
                             case OutroTipo::Fifo:
                                 return "fifo";
                             case OutroTipo::Pasta:
                                 return "pasta";
                             }
                             // Reached only for a value outside the three enumerators.
                             return "";
                         });

TEST_F(Preparacao, atuatabRecusadoAvisaESegue)
{
    // Group write permission alone is enough to refuse the script.
    escreveAtuatab("DELETE FROM PERMISSAO\n", somenteDono | QFileDevice::WriteGroup);
    // A refused script does not stop the start; it only produces a warning.
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    // The warning includes the reason, here that other users can change the file.
    EXPECT_EQ(roteiro.vistas[0].texto,
              textoAtuatabRecusado(QStringLiteral("outros usuários podem alterar o arquivo")));
    EXPECT_TRUE(QFile::exists(arquivoAtuatab()));
}

// Scripts set passwords and keys: no log may carry a value in clear.
TEST_F(Preparacao, atuatabRegistraCadaLinhaSemOsValores)
{
    escreveAtuatab("INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (303, 'segredo1')\n"
                   "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES ('segredo2')\n"
                   "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES ('segredo3', 'x')\n");
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_EQ(r.executadas, 1);
    EXPECT_EQ(r.falhas.size(), 2);

    const QString log = QString::fromUtf8(conteudo(arquivoAtuatabLog()));
    // Lines that ran are logged too, with every quoted literal replaced by '***'.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "linha 1 OK: INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (303, '***')")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("linha 2 ERRO: INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES ('***')")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("linha 3 ERRO: ")));
    // Checks all three files the script writes: the script log, the failures file and ERRO.LOG.
    for (const QString &nome :
         {arquivoAtuatabLog(), arquivoAtuatabFalhas(), arquivo(QStringLiteral("ERRO.LOG"))}) {
        EXPECT_TRUE(QFile::exists(nome)) << nome.toStdString();
        // Each must exist first, since conteudo reads a missing file as empty, which would pass.
        EXPECT_FALSE(conteudo(nome).contains("segredo")) << conteudo(nome).toStdString();
    }
    // Log and failures files are created owner-only, like the scripts they describe.
    EXPECT_EQ(permissoes(arquivoAtuatabLog()), somenteDono);
    EXPECT_EQ(permissoes(arquivoAtuatabFalhas()), somenteDono);
}

struct CasoMascara
{
    const char *nome;
    QString texto;
    QString mascarado;
};

class Mascara : public testing::TestWithParam<CasoMascara>
{
};

// Literals in single quotes, double quotes and the q'...' form become '***'. Doubled quotes stay
// inside one literal, an unclosed literal is masked to the end, and a q ending a name such as SEQ
// does not start a q-literal.
TEST_P(Mascara, escondeOsValores)
{
    EXPECT_EQ(mascaraLiterais(GetParam().texto), GetParam().mascarado);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Mascara, testing::Values(
    CasoMascara{"semValor", "DELETE FROM X WHERE ID = 1", "DELETE FROM X WHERE ID = 1"},
    CasoMascara{"aspaDobrada", "SET SENHA = 'it''s', B = 'c'", "SET SENHA = '***', B = '***'"},
    CasoMascara{"aspasDuplas", "conversion error from string \"abc\"", "conversion error from string \"***\""},
    CasoMascara{"semFechar", "SET SENHA = 'abc WHERE 1", "SET SENHA = '***'"},
    CasoMascara{"literalQ", "SET A = q'{it's}' WHERE B = 1", "SET A = q'***' WHERE B = 1"},
    CasoMascara{"qNoFimDeUmNome", "SET SEQ='x'", "SET SEQ='***'"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

TEST_F(Preparacao, semAtuatabNadaAcontece)
{
    // Without a script nothing runs and no failures file appears.
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_FALSE(r.existia);
    EXPECT_FALSE(QFile::exists(arquivoAtuatabFalhas()));
}

// Every transaction started on the database between the launch and the login window, counted
// by the engine itself (the next transaction number), on a database past its first start. Each
// is a synchronous write of the database header: a start pays for every one.
TEST_F(Preparacao, poucasTransacoesAteAJanelaDeLogin)
{
    // A user must exist so the start goes to the login window rather than creating an
    // administrator.
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                           "VALUES (1, 'ADMIN', 'x', 1)"));
    // Closing the fixture's connection makes the count start from a fresh launch.
    dm().sqlCon.fecha(); // as at launch: nothing open yet
    const QString conexao = QStringLiteral("conta_transacoes");
    ParametrosBanco p;
    p.database = caminhoBanco();
    // A separate connection reads the engine's next-transaction number. Its own reading starts one
    // transaction, which is taken off below.
    QSqlDatabase contador = abreConexao(conexao, p);
    const auto proxima = [&] {
        QSqlQuery q(contador);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")));
        // Returns -1 when no row comes back, which makes the ASSERT_GT below fail.
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 antes = proxima();
    qint64 noLogin = -1;
    {
        TfrmPrincipal frm;
        // The login hook records the counter at the moment the login window would appear, and
        // refuses login so inicia returns false.
        frm.mostraLogin = [&] {
            noLogin = proxima();
            return false;
        };
        EXPECT_FALSE(frm.inicia({}));
    }
    ASSERT_GT(noLogin, 0);
    // Less the counter's own reading: one, for the CONFIG row and whether any user exists.
    EXPECT_LE(noLogin - antes - 1, 1);
    // The handle is dropped before fechaConexao, because a QSqlDatabase still referring to the
    // connection keeps it in use when it is removed.
    contador = QSqlDatabase();
    fechaConexao(conexao);
}

// The same count from the login button to the main window ready, through the window's own login
// dialog: the user's row, the profile and what the main window reads of CONFIG come in one
// transaction (today's clean-up done, so no step writes).
TEST_F(Preparacao, umaTransacaoDoLoginAJanelaPrincipal)
{
    // The stored password is a hash made by geraHashSenha, so the dialog's "s3nha" must match
    // through it.
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                           "VALUES (1, 'ADMIN', '%1', 1)")
                .arg(geraHashSenha(QStringLiteral("s3nha"))));
    // Today's CTRLDATA means today's clean-up is already done. A QUILOM folder is set so the menu
    // item checked at 704 can show.
    executa(QStringLiteral("UPDATE CONFIG SET CTRLDATA = CURRENT_DATE, "
                           "CAMINHO_QUILOM = '/srv/quilom'"));
    dm().sqlCon.fecha();
    const QString conexao = QStringLiteral("conta_transacoes");
    ParametrosBanco p;
    p.database = caminhoBanco();
    QSqlDatabase contador = abreConexao(conexao, p);
    const auto proxima = [&] {
        QSqlQuery q(contador);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    qint64 antes = -1;
    bool entrou = false;
    {
        TfrmPrincipal frm;
        // The dialog is modal: typed in and confirmed once it shows.
        QTimer::singleShot(0, [&] {
            auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
            // ASSERT here only leaves the lambda; inicia would then wait on a dialog no one
            // confirms.
            ASSERT_NE(login, nullptr);
            login->findChild<QLineEdit *>(QStringLiteral("edUsuario"))
                ->setText(QStringLiteral("ADMIN"));
            login->findChild<QLineEdit *>(QStringLiteral("edSenha"))
                ->setText(QStringLiteral("s3nha"));
            // Reads the counter just before the click, so only the login and the main window's
            // loading are counted.
            antes = proxima();
            login->btnEntrarClick();
        });
        // Returns true only when the login through the dialog succeeds.
        entrou = frm.inicia({});
        // The folder read with the login keeps the sibling product's import in the menu.
        EXPECT_TRUE(frm.estadoMenu().visivel(QStringLiteral("ImportarDadosdoQUILOM1")));
    }
    // Read after the window is destroyed, so anything its destruction commits is included as well.
    const qint64 depois = proxima();
    ASSERT_TRUE(entrou);
    ASSERT_GT(antes, 0);
    // Less the counter's own reading.
    EXPECT_LE(depois - antes - 1, 1);
    contador = QSqlDatabase();
    fechaConexao(conexao);
}

// --- first start on an empty program folder ----------------------------------------------------

class PrimeiroInicio : public TestePasta
{
protected:
    // Works on a bare program folder with no database, unlike Preparacao.
    void SetUp() override
    {
        TestePasta::SetUp();
        limpaSessao();
    }
    void TearDown() override
    {
        // The connection is closed before the data module is destroyed; the TDM is only reset when
        // it still exists.
        if (m_dm) {
            m_dm->sqlCon.fecha();
            m_dm.reset();
        }
        limpaSessao();
        TestePasta::TearDown();
    }
    // A fresh data module for each test, created with the fixture.
    std::unique_ptr<TDM> m_dm = std::make_unique<TDM>();
};

TEST_F(PrimeiroInicio, criaBancoEAdministradorEEntra)
{
    // The database file does not exist yet; answering the offered path makes the start create it.
    const QString padrao = arquivo(QStringLiteral("PRAVENTO.FDB"));
    // Seven answers in order. The first password pair differs, so the pair is asked again and
    // matches the second time.
    roteiro.respostas = {padrao,                          // database path, as offered
                         QStringLiteral("Acme Serviços"), // client name
                         QStringLiteral(" admin "),       // administrator
                         QStringLiteral("s3nha"),
                         QStringLiteral("outra"), // typed twice, differ
                         QStringLiteral("s3nha"),
                         QStringLiteral("s3nha")};
    TfrmPrincipal frm;
    bool mostrouLogin = false;
    frm.mostraLogin = [&] {
        return mostrouLogin = true;
    };
    // On success the administrator ends up logged in without the login dialog.
    ASSERT_TRUE(frm.inicia({}));

    EXPECT_FALSE(mostrouLogin); // the administrator just typed the password twice
    EXPECT_TRUE(QFile::exists(padrao));
    // Stored as a bare file name because the database lies in the program folder.
    EXPECT_EQ(Ajustes::database(), QStringLiteral("PRAVENTO.FDB")); // the program folder's
    EXPECT_EQ(resolveCaminhoBanco(Ajustes::database()), padrao);
    // The new administrator gets full permissions (TOTAL) in the session.
    EXPECT_TRUE(sessao().lLogado);
    EXPECT_EQ(sessao().sUsuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(sessao().sPermissoes, QStringLiteral("TOTAL"));
    // The mismatch message shows once, between the two password pairs.
    EXPECT_TRUE(roteiro.viu(QStringLiteral("As senhas não conferem.")));
    // Every scripted answer was used, so no prompt was skipped or added.
    EXPECT_TRUE(roteiro.respostas.isEmpty());

    QSqlQuery q(m_dm->sqlCon.banco());
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT U.SENHA, P.DESCRICAO FROM USUARIO U "
                       "JOIN PERFIL P ON P.ID_PERFIL = U.ID_PERFIL WHERE U.NOME = 'ADMIN'")));
    ASSERT_TRUE(q.next());
    // The password is stored in a form confereSenha accepts and that does not contain it in clear.
    EXPECT_TRUE(confereSenha(QStringLiteral("s3nha"), q.value(0).toString()));
    EXPECT_FALSE(q.value(0).toString().contains(QStringLiteral("s3nha")));
    // The administrator's profile is described as ADMIN.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(m_dm->config(QStringLiteral("NOME_CLIENTE")).toString(),
              QStringLiteral("Acme Serviços"));
    // The first status-bar panel shows the logged-in user.
    EXPECT_EQ(frm.textoPainel(0), QStringLiteral("Usuário: ADMIN"));

    // The next start finds the user and goes through the login dialog.
    TfrmPrincipal segunda;
    segunda.mostraLogin = [&] {
        return mostrouLogin = true;
    };
    // Clears the first window's login so the second start has to go through the login hook.
    limpaSessao();
    // The hook returns true, yet no session was logged in, so inicia still fails.
    EXPECT_FALSE(segunda.inicia({})); // the scripted login did not log anyone in
    EXPECT_TRUE(mostrouLogin);
}

TEST_F(PrimeiroInicio, desistirDoAdministradorEncerra)
{
    // Path and client name are answered; the null third answer cancels the administrator name.
    roteiro.respostas = {
        arquivo(QStringLiteral("PRAVENTO.FDB")), QStringLiteral("Acme"), QVariant()};
    TfrmPrincipal frm;
    // Giving up on the administrator ends the start with no one logged in.
    EXPECT_FALSE(frm.inicia({}));
    EXPECT_FALSE(sessao().lLogado);
}

} // namespace
