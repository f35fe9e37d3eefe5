/*
 * Tests the freight sum of an RAS operation, read from a DBF process table inside a temporary Wine
 * prefix. The fixture points WINEPREFIX at a fresh directory with a c: drive link and a Quilom
 * folder. Each test writes the DRAVO.INI naming the folder and the qxproc table giving each DI's
 * freight currency and collect amount. Parameterised cases check the error text for each missing
 * piece, and a last test checks the DI number format.
 */
#include "acquisition/RAS_Dados_Frete.h"
#include "base/dados/uDM.h"
#include "platform/Erros.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A Wine prefix with the maker's INI naming C:\Quilom and the sibling product's process table
// there, written by a program using code page 850.
class FreteQuilom : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Unset in TearDown, so later tests see no prefix.
        qputenv("WINEPREFIX", m_prefixo.path().toLocal8Bit());
        QDir raiz(m_prefixo.path());
        raiz.mkpath("drive_c/windows");
        raiz.mkpath("drive_c/Quilom");
        raiz.mkpath("dosdevices");
        QFile::link("../drive_c", raiz.filePath("dosdevices/c:"));
        m_quilom = raiz.filePath("drive_c/Quilom");
    }
    void TearDown() override
    {
        qunsetenv("WINEPREFIX");
        TesteBanco::TearDown();
    }

    void escreveIni(const QByteArray &conteudo)
    {
        // Written as raw bytes, so each test chooses its own line endings.
        QFile f(QDir(m_prefixo.path()).filePath("drive_c/windows/DRAVO.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    void escreveQxproc()
    {
        // Three DIs use currency 220, the RAS's, and one uses 978.
        criaDbfTeste(QDir(m_quilom).filePath("qxproc.dbf"),
                     0x02,
                     {{"NR_DI", FTString, 10, 0},
                      {"MOEDA_FRT", FTString, 3, 0},
                      {"COLLECT", FTDouble, 15, 2}},
                     {{"2400000011", "220", "100.10"},
                      {"2400000022", "978", "55.00"},
                      {"2400000033", "220", "0.25"},
                      {"2400000044", "220", "1000"}});
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_prefixo;
    QString m_quilom;
};

TEST_F(FreteQuilom, somaDIsVivasNaMoedaDoRASEApontaAsDeOutraMoeda)
{
    escreveIni("[QUILOM]\r\nCAMINHO=C:\\Quilom\r\n");
    escreveQxproc();
    executa("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('R1', '220')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    // EXCLUSAO 1 still counts, since only -1 excludes. DI 99 is absent from the table.
    const char *dis[][2] = {{"2400000011", "NULL"},
                            {"2400000022", "NULL"},
                            {"2400000033", "1"},
                            {"2400000044", "-1"}, // excluded: never read
                            {"2400000099", "NULL"}};
    for (const auto &d : dis)
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, EXCLUSAO) "
                               "VALUES ('R1', 1, '%1', %2)")
                    .arg(QLatin1String(d[0]), QLatin1String(d[1])));

    const FreteDI f = freteDaOperacao(banco(), "R1", 1, "220");
    // In hundredths this is 100.10 (DI 11) + 0.25 (DI 33) = 10035. DI 22's 55.00 is left out for
    // its other currency, and DI 44's 1000 for its exclusion.
    EXPECT_EQ(f.soma, 10035);
    // The message shows the DI formatted as formataDI does and both currency codes.
    EXPECT_EQ(f.erros,
              QStringList{"Moeda do Frete da DI 24/0000002-2 (978)\r"
                          "diferente da Moeda informada no RAS (220)"});
    // A DI missing from the table is listed by its raw number.
    EXPECT_EQ(f.ausentes, QStringList{"2400000099"});
}

TEST_F(FreteQuilom, operacaoSemDINaoLeATabela)
{
    // This INI uses bare newlines and a trailing backslash, and no RAS, operation or DI rows
    // exist.
    escreveIni("[QUILOM]\nCAMINHO=C:\\Quilom\\\n");
    // No QXPROC.DBF at all: with no DI nothing is opened.
    const FreteDI f = freteDaOperacao(banco(), "R1", 1, "220");
    EXPECT_EQ(f.soma, 0);
    EXPECT_TRUE(f.erros.isEmpty());
}

struct CasoFalta
{
    const char *nome;
    QByteArray ini; // empty: no DRAVO.INI
    // Whether qxproc.dbf is written into the Quilom folder.
    bool tabela;
    const char *mensagem;
};

class FaltaQuilom : public FreteQuilom, public testing::WithParamInterface<CasoFalta>
{
};

TEST_P(FaltaQuilom, dizOQueFalta)
{
    if (!GetParam().ini.isEmpty())
        escreveIni(GetParam().ini);
    if (GetParam().tabela)
        escreveQxproc();
    executa("INSERT INTO RAS (ID_RAS) VALUES ('R1')");
    executa("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 1)");
    // One DI row means the sum needs the INI, the folder and the table.
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('R1', 1, '1')");
    try {
        freteDaOperacao(banco(), "R1", 1, "220");
        // Reaching this line means nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const Erro &e) {
        // Only the start of the text is compared, so anything after the expected message is
        // allowed.
        EXPECT_TRUE(e.texto().startsWith(QString::fromUtf8(GetParam().mensagem)))
            << e.texto().toStdString();
    }
}

// Each case lacks one piece: no INI, no CAMINHO, a folder on D: (only c: is linked in the prefix),
// or a missing table.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    FaltaQuilom,
    testing::Values(CasoFalta{"semIni", {}, true, "Arquivo DRAVO.INI não encontrado!"},
                    CasoFalta{"semCaminho", "[QUILOM]\n", true, "Pasta do QUILOM não informada"},
                    CasoFalta{"pastaInexistente",
                              "[QUILOM]\nCAMINHO=D:\\Nada\n",
                              true,
                              "Pasta do QUILOM não encontrada: D:\\Nada"},
                    CasoFalta{"semTabela",
                              "[QUILOM]\nCAMINHO=C:\\Quilom\n",
                              false,
                              "Arquivo QXPROC.DBF não encontrado"}),
    [](const auto &i) { return i.param.nome; });

TEST(FormatoDI, doisDigitosBarraSeteHifenVerificador)
{
    // Ten digits become two, a slash, seven, a hyphen and the last digit; other input is only
    // trimmed.
    EXPECT_EQ(formataDI("2412345678"), "24/1234567-8");
    EXPECT_EQ(formataDI(" 123 "), "123");
}

} // namespace
