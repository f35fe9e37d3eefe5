/*
 * Tests the logging functions, which write audit entries to text files and to the LOG table. A
 * text entry is the trimmed message followed by " | " and the date and time. When a file already
 * has more than 5000 lines, it is moved to a dated name before the new entry is written, unless
 * that dated file already exists. A failed write shows an error dialog and writes a line to
 * ERRO.LOG. If that write also fails, a second dialog is shown. The table fixtures set the session
 * user so that the audit row can be checked, and they use the test database's connection and
 * datasets.
 */
#include "db/dataset/DataSet.h"
#include "tests/testsupport_banco/TesteBanco.h"
#include "app/dados/uDM.h"
#include "app/funcoes/FuncoesSistema.h"
#include "app/dados/Sessao.h"
#include "app/funcoes/Logs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(LinhaLog, textoAparadoBarraEDataHora)
{
    const QDateTime momento(QDate(2026, 12, 11), QTime(7, 35, 2));
    // The message is trimmed on both ends, and the time uses the pattern dd/MM/yyyy HH:mm:ss.
    EXPECT_EQ(linhaLog("  uRAS_Dados - ERRO: falhou  ", momento),
              "uRAS_Dados - ERRO: falhou | 11/12/2026 07:35:02");
    // An empty message still gives the separator and the date.
    EXPECT_EQ(linhaLog("", momento), " | 11/12/2026 07:35:02");
    EXPECT_EQ(linhaLog("x", QDateTime(QDate(2027, 1, 2), QTime(17, 5, 9))),
              "x | 02/01/2027 17:05:09");
}

struct CasoNome
{
    const char *nome;
    QString arquivo;
    QDate dia;
    QString esperado;
};
class NomeRotacionado : public testing::TestWithParam<CasoNome>
{
};
TEST_P(NomeRotacionado, comADataDoDia)
{
    EXPECT_EQ(nomeLogRotacionado(GetParam().arquivo, GetParam().dia), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NomeRotacionado,
    testing::Values(
        CasoNome{"erro", "ERRO.LOG", QDate(2026, 12, 11), "ERRO_11_12_2026.LOG"},
        CasoNome{"exclusao", "EXCLUSAO.LOG", QDate(2027, 1, 2), "EXCLUSAO_02_01_2027.LOG"},
        CasoNome{"browser", "ERRO_BROWSER.LOG", QDate(2026, 3, 9), "ERRO_BROWSER_09_03_2026.LOG"}),
    [](const auto &i) { return std::string(i.param.nome); });

class LogArquivo : public TestePasta
{
protected:
    // Reads a file in the test folder, or returns an empty array if it cannot be opened.
    QByteArray le(const QString &nome)
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes n lines in the log's own format, each ending in CRLF, and returns what escreve
    // returns.
    QString escreveLinhas(const QString &nome, int n)
    {
        QByteArray b;
        for (int i = 1; i <= n; ++i)
            b += "linha " + QByteArray::number(i) + " | 10/12/2026 10:00:00\r\n";
        return escreve(nome, b);
    }
    // Builds the rotated name with today's date, so it matches the name the logger uses while the
    // test runs.
    QString datado(const QString &nome) { return nomeLogRotacionado(nome, QDate::currentDate()); }
};

TEST_F(LogArquivo, linhaNaPastaDoProgramaQualquerQueSejaAPastaDeTrabalho)
{
    const QString anterior = QDir::currentPath();
    QTemporaryDir outra;
    // The working folder is moved away to prove that the log path does not depend on it. It is
    // restored before any check can fail.
    QDir::setCurrent(outra.path());
    GravaLogArquivo("EXCLUSAO.LOG", "  Exclusão de País 105  ");
    QDir::setCurrent(anterior);
    // Nothing was written to the working folder.
    EXPECT_FALSE(QFile::exists(QDir(outra.path()).filePath("EXCLUSAO.LOG")));
    const QString linha = QString::fromUtf8(le("EXCLUSAO.LOG"));
    // The message is trimmed to "Exclusão de País 105", followed by " | ", the date and time, and
    // a single CRLF.
    EXPECT_TRUE(QRegularExpression(
                    "^Exclusão de País 105 \\| \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n$")
                    .match(linha)
                    .hasMatch())
        << linha.toStdString();
    GravaLogArquivo("EXCLUSAO.LOG", "");
    // An empty message adds a second line that begins with the bare separator.
    EXPECT_TRUE(QString::fromUtf8(le("EXCLUSAO.LOG")).section("\r\n", 1, 1).startsWith(" | "));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

struct CasoRotacao
{
    const char *nome;
    // Lines already in ERRO.LOG before the entry is written.
    int linhasAntes;
    // Whether the dated file for today already exists before the entry.
    bool datadoJaExiste;
    int linhasDepois; // in ERRO.LOG after the entry
    int linhasDatado; // in the dated file, -1 when it must not exist
};
class Rotacao : public LogArquivo, public testing::WithParamInterface<CasoRotacao>
{
};
TEST_P(Rotacao, limiteDeCincoMilLinhas)
{
    const auto &c = GetParam();
    escreveLinhas("ERRO.LOG", c.linhasAntes);
    if (c.datadoJaExiste)
        escreve(datado("ERRO.LOG"), "rotacao anterior\r\n");
    GravaLogArquivo("ERRO.LOG", "nova entrada");
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), c.linhasDepois);
    EXPECT_TRUE(le("ERRO.LOG").contains("nova entrada | "));
    if (c.linhasDatado < 0) {
        EXPECT_FALSE(QFile::exists(arquivo(datado("ERRO.LOG"))));
    } else {
        EXPECT_EQ(ContaLinhas(arquivo(datado("ERRO.LOG"))), c.linhasDatado);
    }
    if (c.datadoJaExiste) { // an earlier rotation of the day is never overwritten
        EXPECT_EQ(le(datado("ERRO.LOG")), "rotacao anterior\r\n");
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Rotacao,
    testing::Values(CasoRotacao{"novo", 0, false, 1, -1},
                    CasoRotacao{"exatamente5000Acrescenta", 5000, false, 5001, -1},
                    CasoRotacao{"com5001MoveAntes", 5001, false, 1, 5001},
                    CasoRotacao{"segundaRotacaoDoDiaNaoPerdeNada", 5001, true, 5002, 1}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(LogArquivo, falhaMostraAvisoEVaiParaOErroLog)
{
    // A folder at the log's path makes the file impossible to open for writing.
    QDir().mkpath(arquivo("EXCLUSAO.LOG")); // a folder where the log should be
    GravaLogArquivo("EXCLUSAO.LOG", "Exclusão de RAS");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO NA GERAÇÃO/GRAVAÇÃO DO ARQUIVO DE LOG\r"
        "Por favor entre em contato com o suporte técnico\rERRO: "));
    // The failure itself is written to ERRO.LOG as exactly one line.
    const QString erro = QString::fromUtf8(le("ERRO.LOG"));
    EXPECT_TRUE(erro.startsWith("Erro na gravação do arquivo de LOG - Erro: "))
        << erro.toStdString();
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 1);
}

TEST_F(LogArquivo, falhaTambemNoErroLogMostraDuasVezesENaoInsiste)
{
    QDir().mkpath(arquivo("EXCLUSAO.LOG"));
    QDir().mkpath(arquivo("ERRO.LOG"));
    GravaLogArquivo("EXCLUSAO.LOG", "Exclusão de RAS");
    // Both writes fail, so two dialogs are shown and no third attempt is made.
    EXPECT_EQ(roteiro.vistas.size(), 2);
}

class LogTabela : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // The session user is saved and then replaced, so that the audit row shows a known name.
        // TearDown puts it back.
        usuarioAnterior = sessao().sUsuario;
        sessao().sUsuario = "OPERADOR";
    }
    void TearDown() override
    {
        sessao().sUsuario = usuarioAnterior;
        TesteBanco::TearDown();
    }
    QString usuarioAnterior;
};

TEST_F(LogTabela, linhaDeAuditoriaComUsuarioTerminalEHora)
{
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // An apostrophe in a key is data, never SQL.
    GravaLogTabela(" RAS ", " D'AVILA/26 ", " Inclusão de RAS ");
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    Consulta c(banco(), "SELECT TIPO_PROC, ID_PROC, ACAO, USUARIO, TERMINAL, DH_LOG FROM LOG");
    c.executa();
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), "RAS");
    // The apostrophe is stored as written.
    EXPECT_EQ(c.valor(1).toString(), "D'AVILA/26");
    EXPECT_EQ(c.valor(2).toString(), "Inclusão de RAS");
    EXPECT_EQ(c.valor(3).toString(), "OPERADOR");
    // TERMINAL is the machine name given by NomeComputador.
    EXPECT_EQ(c.valor(4).toString(), NomeComputador());
    const QDateTime dh = c.valor(5).toDateTime();
    // The window from one second before to one second after allows for rounding of the stored
    // time.
    EXPECT_TRUE(dh >= antes && dh <= depois) << dh.toString().toStdString();
    // The call writes exactly one row.
    EXPECT_FALSE(c.proximo());
}

TEST_F(LogTabela, naoMexeNoDataSetDeLogAberto)
{
    dm().sqlDsLog.setCommandText("SELECT * FROM LOG");
    dm().cdsLog.open();
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    // Writing the entry leaves the open log dataset active.
    EXPECT_TRUE(dm().cdsLog.ativo());
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

TEST_F(LogTabela, falhaNoBancoMostraAvisoEGravaErroLog)
{
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    // The insert of the 400-character action fails. The LOG table still has one row, so the
    // failure did not remove the earlier entry.
    GravaLogTabela("PAIS", "105", QString(400, 'x')); // longer than the column
    EXPECT_EQ(contaLinhas("LOG"), 1);                 // the earlier row stays
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO NA GRAVAÇÃO DA TABELA DE LOG\r"
        "Por favor entre em contato com o suporte técnico\rERRO: "));
    // The database failure is also written to ERRO.LOG as one line.
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 1);
    QFile f(arquivo("ERRO.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(f.readAll()).startsWith("Erro na gravação da tabela de LOG - Erro: "));
}

TEST_F(LogTabela, semConexaoMostraAviso)
{
    // With the connection closed, the insert cannot run. The failure still gives one dialog and an
    // ERRO.LOG file.
    dm().sqlCon.fecha();
    GravaLogTabela("PAIS", "105", "Inclusão de País");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(QFile::exists(arquivo("ERRO.LOG")));
}

} // namespace
