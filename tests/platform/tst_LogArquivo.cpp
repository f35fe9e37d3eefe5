#include "platform/Ambiente.h"
#include "platform/LogArquivo.h"
#include "platform/TextoArquivo.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>

namespace {

TEST(LinhaLog, textoAparadoBarraEDataHora)
{
    const QDateTime momento(QDate(2026, 12, 11), QTime(7, 35, 2));
    EXPECT_EQ(linhaLog("  uRAS_Dados - ERRO: falhou  ", momento),
              "uRAS_Dados - ERRO: falhou | 11/12/2026 07:35:02");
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

// The clock stands still at 11/12/2026 07:35:02, so lines and rotated names are known exactly.
class LogArquivo : public TestePasta
{
protected:
    LogArquivo()
    {
        ambiente().relogio = [] {
            return QDateTime(QDate(2026, 12, 11), QTime(7, 35, 2));
        };
    }
    QByteArray le(const QString &nome)
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString escreveLinhas(const QString &nome, int n)
    {
        QByteArray b;
        for (int i = 1; i <= n; ++i)
            b += "linha " + QByteArray::number(i) + " | 10/12/2026 10:00:00\r\n";
        return escreve(nome, b);
    }
    QString datado(const QString &nome) { return nomeLogRotacionado(nome, QDate(2026, 12, 11)); }
};

TEST_F(LogArquivo, linhaNaPastaDoProgramaQualquerQueSejaAPastaDeTrabalho)
{
    const QString anterior = QDir::currentPath();
    QTemporaryDir outra;
    QDir::setCurrent(outra.path());
    GravaLogArquivo("EXCLUSAO.LOG", "  Exclusão de País 105  ");
    QDir::setCurrent(anterior);
    EXPECT_FALSE(QFile::exists(QDir(outra.path()).filePath("EXCLUSAO.LOG")));
    EXPECT_EQ(QString::fromUtf8(le("EXCLUSAO.LOG")),
              "Exclusão de País 105 | 11/12/2026 07:35:02\r\n");
    GravaLogArquivo("EXCLUSAO.LOG", "");
    EXPECT_EQ(QString::fromUtf8(le("EXCLUSAO.LOG")).section("\r\n", 1, 1),
              " | 11/12/2026 07:35:02");
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_GT(andamento.atendimentos, 0); // pending input is handled after every entry
}

TEST_F(LogArquivo, novoLogSoDoDono)
{
    GravaLogArquivo("ERRO.LOG", "falha");
    const QFileDevice::Permissions p = QFile::permissions(arquivo("ERRO.LOG"));
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther));
}

struct CasoRotacao
{
    const char *nome;
    int linhasAntes;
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

// The lines are counted once and then kept: entries that follow are counted as they are
// written, not by reading the log again (an edit in place that keeps its size is not seen),
// while lines another process appends, and a log replaced by another, still count.
TEST_F(LogArquivo, contaAsLinhasUmaVezEAcompanhaOQueMudou)
{
    escreveLinhas("ERRO.LOG", 4990);
    GravaLogArquivo("ERRO.LOG", "primeira");
    {
        // Ten line breaks in place of "linha 1 | ": the file holds 5001 lines, same size.
        QFile f(arquivo("ERRO.LOG"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(10, '\n'));
    }
    for (int i = 0; i < 5; ++i)
        GravaLogArquivo("ERRO.LOG", "mais uma");
    EXPECT_FALSE(QFile::exists(arquivo(datado("ERRO.LOG")))); // 4996 counted, not re-read
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 5006);

    // Another writer appends: counted from where this process left off, so the next entry
    // moves the log aside first.
    {
        QFile outro(arquivo("ERRO.LOG"));
        ASSERT_TRUE(outro.open(QIODevice::Append));
        outro.write(QByteArray("de outro processo\r\n").repeated(5));
    }
    GravaLogArquivo("ERRO.LOG", "depois do limite");
    EXPECT_EQ(ContaLinhas(arquivo(datado("ERRO.LOG"))), 5011);
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 1);

    // Rewritten by hand, longer and with other contents: counted anew.
    escreveLinhas("ERRO.LOG", 5001);
    GravaLogArquivo("ERRO.LOG", "substituido");
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 5002); // the dated name is taken today
    escreveLinhas("ERRO.LOG", 3);
    GravaLogArquivo("ERRO.LOG", "curto");
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 4);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(LogArquivo, falhaMostraAvisoEVaiParaOErroLog)
{
    QDir().mkpath(arquivo("EXCLUSAO.LOG")); // a folder where the log should be
    GravaLogArquivo("EXCLUSAO.LOG", "Exclusão de RAS");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO NA GERAÇÃO/GRAVAÇÃO DO ARQUIVO DE LOG\r"
        "Por favor entre em contato com o suporte técnico\rERRO: "));
    const QString erro = QString::fromUtf8(le("ERRO.LOG"));
    EXPECT_TRUE(erro.startsWith("Erro na gravação do arquivo de LOG - Erro: "))
        << erro.toStdString();
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 1);
}

TEST_F(LogArquivo, falhaTambemNoErroLogMostraUmaVezENaoInsiste)
{
    QDir().mkpath(arquivo("EXCLUSAO.LOG"));
    QDir().mkpath(arquivo("ERRO.LOG"));
    GravaLogArquivo("EXCLUSAO.LOG", "Exclusão de RAS");
    // The same error twice is one box.
    EXPECT_EQ(roteiro.vistas.size(), 1);
    GravaLogArquivo("EXCLUSAO.LOG", "outra");
    GravaLogArquivo("ERRO.LOG", "mais uma");
    EXPECT_EQ(roteiro.vistas.size(), 1); // not insisted on
}

TEST_F(LogArquivo, pastaSemGravacaoAvisaUmaVezPorExecucao)
{
    QDir().mkpath(arquivo("ERRO.LOG")); // stands for a folder that refuses every write
    for (int i = 0; i < 5; ++i)
        GravaLogArquivo("ERRO.LOG", QStringLiteral("linha %1").arg(i));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, "Erro na gravação");
}

TEST_F(LogArquivo, registraOTextoComoMostradoComAsQuebrasDeLinha)
{
    GravaLogArquivo("ERRO.LOG", "Registro Duplicado\rPK_X\r\nlinha\nfim");
    const QString log = QString::fromUtf8(le("ERRO.LOG"));
    EXPECT_TRUE(log.startsWith("Registro Duplicado\r\nPK_X\r\nlinha\r\nfim | "))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\n"));
    EXPECT_EQ(log.count('\r'), 4); // no bare carriage return is left
    EXPECT_EQ(ContaLinhas(arquivo("ERRO.LOG")), 4);
}

} // namespace
