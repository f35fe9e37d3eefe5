/*
 * Tests of the database layer. On first connect, a missing default file is created and the program
 * version is recorded. The open connection is handed out only while a data module holds it. Other
 * missing paths and unreachable servers are refused. The tests also cover telling remote database
 * strings from local ones, splitting scripts into statements, reading and writing the CONFIG row,
 * and rolling back an uncommitted transaction.
 */
#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

class CriacaoBanco : public TestePasta
{
};

// A missing PRAVENTO.FDB is created by conectaBanco, and its CONFIG then holds the current program
// version under VERSAO.
TEST_F(CriacaoBanco, bancoPadraoAusenteECriadoComVersao)
{
    TDM dm;
    const QString caminho = arquivo("PRAVENTO.FDB");
    ASSERT_FALSE(QFile::exists(caminho));
    conectaBanco(dm.sqlCon, caminho);
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(dm.config("VERSAO").toString(), versaoPrograma());
    dm.sqlCon.fecha();
}

// The program connection is handed out only while a data module holds it open.
TEST_F(CriacaoBanco, bancoConectadoSoComAConexaoAberta)
{
    EXPECT_THROW(bancoConectado(), ErroBanco); // no data module
    TDM dm;
    EXPECT_THROW(bancoConectado(), ErroBanco); // not connected yet
    conectaBanco(dm.sqlCon, arquivo("PRAVENTO.FDB"));
    {
        // The handle lives in its own scope so no copy of it is still held when the connection is
        // closed.
        const QSqlDatabase db = bancoConectado();
        EXPECT_TRUE(db.isOpen());
        EXPECT_EQ(db.connectionName(), dm.sqlCon.nome());
    }
    dm.sqlCon.fecha();
    try {
        bancoConectado();
        FAIL() << "closed connection handed out";
    } catch (const ErroBanco &e) {
        // Once closed, the connection is refused with this exact message.
        EXPECT_EQ(e.texto(), "Banco de dados não conectado");
    }
}

// Only the default name is created when absent, so any other missing file raises ErroBanco and
// leaves nothing on disk.
TEST_F(CriacaoBanco, outroCaminhoAusenteNaoECriado)
{
    TDM dm;
    const QString caminho = arquivo("OUTRO.FDB");
    EXPECT_THROW(conectaBanco(dm.sqlCon, caminho), ErroBanco);
    EXPECT_FALSE(QFile::exists(caminho));
}

TEST_F(CriacaoBanco, servidorInalcancavelRecusaComErroClaro)
{
    TDM dm;
    try {
        // Port 1 on loopback: nothing listens there.
        conectaBanco(dm.sqlCon, "127.0.0.1/1:/dados/PRAVENTO.FDB");
        FAIL() << "connected";
    } catch (const ErroBanco &e) {
        // The error names the database string that was given, so the user can see which server
        // failed.
        EXPECT_TRUE(e.texto().contains("127.0.0.1/1:/dados/PRAVENTO.FDB"))
            << e.texto().toStdString();
        EXPECT_FALSE(e.texto().contains("qorvintal"));
    }
}

// nome labels the generated test, database is the input string and remoto is the expected answer.
struct CasoRemoto
{
    const char *nome;
    const char *database;
    bool remoto;
};
class Remoto : public testing::TestWithParam<CasoRemoto>
{
};
TEST_P(Remoto, reconheceServidor)
{
    EXPECT_EQ(bancoRemoto(GetParam().database), GetParam().remoto);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         Remoto,
                         testing::Values(CasoRemoto{"caminho", "/dados/P.FDB", false},
                                         CasoRemoto{"relativo", "P.FDB", false},
                                         CasoRemoto{"drive", "C:\\dados\\P.FDB", false},
                                         CasoRemoto{"host", "servidor:/dados/P.FDB", true},
                                         CasoRemoto{
                                             "hostPorta", "servidor/3051:/dados/P.FDB", true},
                                         CasoRemoto{"hostWindows", "srv:C:\\dados\\P.FDB", true}),
                         [](const auto &i) { return i.param.nome; });

// Semicolons inside line comments, block comments and quoted text do not split. Between SET TERM ^
// and SET TERM ; ^, only ^ ends a statement, so the trigger body keeps its own semicolons.
TEST(Script, separaComandosComSetTermComentariosETexto)
{
    const QStringList c =
        separaComandos("-- cabeçalho; com ponto e vírgula\n"
                       "CREATE TABLE A (X VARCHAR(10));\n"
                       "/* bloco; */ INSERT INTO A VALUES ('a;b');\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'x;'; END^\n"
                       "SET TERM ; ^\n"
                       "INSERT INTO A VALUES ('it''s');\n");
    // The two SET TERM lines and the comments give no statements of their own, so only two
    // inserts, the table and the trigger remain, without terminators or outer spaces.
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[0], "CREATE TABLE A (X VARCHAR(10))");
    EXPECT_EQ(c[1], "INSERT INTO A VALUES ('a;b')");
    EXPECT_EQ(c[2], "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'x;'; END");
    EXPECT_EQ(c[3], "INSERT INTO A VALUES ('it''s')");
}

class Config : public TesteBanco
{
};

TEST_F(Config, leEGravaColunas)
{
    // The text value, the integer and the decimal written as text all go into the same single
    // CONFIG row.
    dm().gravaConfig("NOME_CLIENTE", QStringLiteral("Empresa Ação Ltda"));
    dm().gravaConfig("RAS_ULTREG", 41);
    dm().gravaConfig("VR_LCTO", QStringLiteral("1234.56"));
    EXPECT_EQ(dm().config("NOME_CLIENTE").toString(), QStringLiteral("Empresa Ação Ltda"));
    EXPECT_EQ(dm().config("RAS_ULTREG").toInt(), 41);
    dm().abreConfig();
    // The text 1234.56 read as a value scaled to 2 decimals gives 123456.
    EXPECT_EQ(dm().cdsConfig.campo("VR_LCTO").asEscalado(2), 123456);
    dm().fechaConfig();
    EXPECT_EQ(contaLinhas("CONFIG"), 1);
}

// With CONFIG emptied, gravaConfig inserts the single row instead of updating.
TEST_F(Config, tabelaVaziaRecebeALinhaNaPrimeiraGravacao)
{
    executa("DELETE FROM CONFIG");
    dm().gravaConfig("VERSAO", QStringLiteral("1.0.0"));
    EXPECT_EQ(contaLinhas("CONFIG"), 1);
    EXPECT_EQ(dm().config("VERSAO").toString(), "1.0.0");
}

// A guard left by an exception without commit rolls back even its successful inserts. The next
// guard on the connection still commits.
TEST_F(Config, transacaoDesfeitaSemCommit)
{
    executa("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))");
    try {
        Transacao t(banco());
        QSqlQuery q(banco());
        ASSERT_TRUE(q.exec("INSERT INTO T_ITEM VALUES (1, 'a')"));
        ASSERT_TRUE(q.exec("INSERT INTO T_ITEM VALUES (2, 'b')"));
        ASSERT_FALSE(q.exec("INSERT INTO T_ITEM VALUES (1, 'c')")); // key violation
        throw ErroBanco(q.lastError().text());
    } catch (const ErroBanco &) {
    }
    EXPECT_EQ(contaLinhas("T_ITEM"), 0);
    {
        Transacao t(banco());
        QSqlQuery q(banco());
        ASSERT_TRUE(q.exec("INSERT INTO T_ITEM VALUES (3, 'c')"));
        t.commit();
    }
    EXPECT_EQ(contaLinhas("T_ITEM"), 1);
}
