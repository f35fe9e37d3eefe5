/*
 * Drives GravaLogTabela against a test database. A successful call adds one row to LOG with the
 * trimmed fields, the session user, the computer name and the injected clock time. A database
 * failure instead shows a message through the recording sink and appends a line to ERRO.LOG. The
 * fixture sets the session user before each test and puts the previous one back after it.
 */
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesSistema.h"
#include "base/funcoes/Logs.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

namespace {

class LogTabela : public TesteBanco
{
protected:
    // The base SetUp runs first so the database and session exist before the user is replaced.
    void SetUp() override
    {
        TesteBanco::SetUp();
        usuarioAnterior = sessao().sUsuario;
        sessao().sUsuario = "OPERADOR";
    }
    // The user is restored before the base TearDown so the next test starts from the earlier
    // session value.
    void TearDown() override
    {
        sessao().sUsuario = usuarioAnterior;
        TesteBanco::TearDown();
    }
    QString usuarioAnterior;
};

TEST_F(LogTabela, linhaDeAuditoriaComUsuarioTerminalEHora)
{
    const QDateTime momento(QDate(2026, 12, 11), QTime(7, 35, 2));
    // The clock is injected so that DH_LOG can be compared exactly. momento is captured by
    // reference and lives for the whole test.
    ambiente().relogio = [&] {
        return momento;
    };
    // An apostrophe in a key is data, never SQL.
    GravaLogTabela(" RAS ", " D'AVILA/26 ", " Inclusão de RAS ");
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    // Blanks around each argument are trimmed before storing, and the apostrophe reaches ID_PROC
    // unchanged.
    Consulta c(banco(), "SELECT TIPO_PROC, ID_PROC, ACAO, USUARIO, TERMINAL, DH_LOG FROM LOG");
    c.executa();
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), "RAS");
    EXPECT_EQ(c.valor(1).toString(), "D'AVILA/26");
    EXPECT_EQ(c.valor(2).toString(), "Inclusão de RAS");
    EXPECT_EQ(c.valor(3).toString(), "OPERADOR");
    EXPECT_EQ(c.valor(4).toString(), NomeComputador());
    EXPECT_EQ(c.valor(5).toDateTime(), momento);
    EXPECT_FALSE(c.proximo());
}

TEST_F(LogTabela, naoMexeNoDataSetDeLogAberto)
{
    // With cdsLog opened first, the write still adds its row and leaves this dataset open.
    dm().sqlDsLog.setCommandText("SELECT * FROM LOG");
    dm().cdsLog.open();
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    EXPECT_TRUE(dm().cdsLog.ativo());
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

TEST_F(LogTabela, falhaNoBancoMostraAvisoEGravaErroLog)
{
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    // The second write fails, yet the first row remains, one message is shown, and ERRO.LOG gets
    // exactly one line.
    GravaLogTabela("PAIS", "105", QString(400, 'x')); // longer than the column
    EXPECT_EQ(contaLinhas("LOG"), 1);                 // the earlier row stays
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO NA GRAVAÇÃO DA TABELA DE LOG\r"
        "Por favor entre em contato com o suporte técnico\rERRO: "));
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 1);
    QFile f(arquivo("ERRO.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(f.readAll()).startsWith("Erro na gravação da tabela de LOG - Erro: "));
}

TEST_F(LogTabela, semConexaoMostraAviso)
{
    // With the connection closed the same message title appears and ERRO.LOG is created.
    dm().sqlCon.fecha();
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(QFile::exists(arquivo("ERRO.LOG")));
}

} // namespace
