/*
 * Exercises the system helpers: version formatting and reading, line counting, deleting files by
 * mask, finding a window by title, running external programs, and the user and computer names.
 * Parameterized suites feed case structs whose nome becomes the test name. TestePasta fixtures
 * supply a scratch folder through escreve and arquivo, and each file test creates what it needs
 * there. Program-running tests check ResultadoPrograma's iniciou, terminou, codigoSaida and erro
 * fields separately, because ok() alone cannot tell a launch failure from a bad exit.
 */
#include "base/funcoes/FuncoesSistema.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Erros.h"
#include "tests/testsupport/TestePasta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

// One FormataVersao case: the four version parts and the text they should give.
struct CasoVersao
{
    const char *nome;
    int a, b, c, d;
    QString esperado;
};
class Versao : public testing::TestWithParam<CasoVersao>
{
};
TEST_P(Versao, partesComAteDoisDigitos)
{
    const auto &v = GetParam();
    EXPECT_EQ(FormataVersao(v.a, v.b, v.c, v.d), v.esperado);
}
// The "acimaDe99" case shows that a part longer than two digits keeps only its first two: 123
// gives 12 and 2024 gives 20, while 10 and 99 stay whole.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Versao,
                         testing::Values(CasoVersao{"simples", 4, 5, 8, 0, "4.5.8.0"},
                                         CasoVersao{"acimaDe99", 1, 123, 2024, 7, "1.12.20.7"},
                                         CasoVersao{"doisDigitos", 10, 99, 0, 1, "10.99.0.1"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(VersaoArquivo, doProgramaEmExecucao)
{
    // With no argument it reads the running program, so it must match the explicit path to the
    // executable on the check below.
    const QString v = VersaoArquivo();
    EXPECT_EQ(v.count('.'), 3) << v.toStdString();
    EXPECT_EQ(v, VersaoArquivo(QCoreApplication::applicationFilePath()));
    // Only the first five characters are compared, so the resource and the macro must agree on the
    // leading parts while later parts may differ.
    EXPECT_TRUE(QString(PRAVENTUM_VERSAO).startsWith(v.left(5)));
    EXPECT_EQ(VersaoArquivo("/etc/hostname"), ""); // no version resource here
}

class Arquivos : public TestePasta
{
};

// The bytes written to the file and the line count ContaLinhas should report.
struct CasoLinhas
{
    const char *nome;
    QByteArray conteudo;
    int linhas;
};
class Linhas : public TestePasta, public testing::WithParamInterface<CasoLinhas>
{
};
TEST_P(Linhas, contaAUltimaSemQuebra)
{
    EXPECT_EQ(ContaLinhas(escreve("a.txt", GetParam().conteudo)), GetParam().linhas);
}
// A final line without a break still counts and empty content gives 0. Blank lines count, so
// "\r\n\r\n" gives 2, and a bare LF breaks a line just as CRLF does.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Linhas,
                         testing::Values(CasoLinhas{"vazio", "", 0},
                                         CasoLinhas{"umaSemQuebra", "a", 1},
                                         CasoLinhas{"umaComQuebra", "a\r\n", 1},
                                         CasoLinhas{"ultimaSemQuebra", "a\r\nb", 2},
                                         CasoLinhas{"duas", "a\r\nb\r\n", 2},
                                         CasoLinhas{"brancas", "\r\n\r\n", 2},
                                         CasoLinhas{"soLF", "a\nb\nc", 3}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Arquivos, contaLinhasDeArquivoAusenteFalha)
{
    // A missing file throws ErroArquivo instead of returning 0, so callers cannot mistake it for
    // an empty file.
    EXPECT_THROW(ContaLinhas(arquivo("nao_existe.txt")), ErroArquivo);
}

// 20000 lines of about 50 bytes each, roughly 1 MB, plus a last "fim" without a break must give
// 20001.
TEST_F(Arquivos, contaLinhasDeArquivoGrande)
{
    QByteArray muitas;
    for (int i = 0; i < 20000; ++i)
        muitas += "linha de log com algum texto | 11/12/2026 07:35:02\r\n";
    EXPECT_EQ(ContaLinhas(escreve("grande.log", muitas + "fim")), 20001);
}

// ApagaArquivos returns how many files it deleted. Only files directly in the folder match,
// ignoring case, and a subfolder whose own name fits the mask is neither deleted nor searched.
TEST_F(Arquivos, apagaArquivosDaMascaraNaPasta)
{
    escreve("RAS/a.xml", "x");
    escreve("RAS/B.XML", "x");
    escreve("RAS/c.txt", "x");
    escreve("RAS/sub.xml/d.xml", "x");
    escreve("outra.xml", "x");
    // A mask with a leading backslash and a folder without a final one.
    EXPECT_EQ(ApagaArquivos("\\*.xml", arquivo("RAS")), 2);
    EXPECT_FALSE(QFile::exists(arquivo("RAS/a.xml")));
    EXPECT_FALSE(QFile::exists(arquivo("RAS/B.XML")));
    EXPECT_TRUE(QFile::exists(arquivo("RAS/c.txt")));
    EXPECT_TRUE(QFile::exists(arquivo("RAS/sub.xml/d.xml")));
    EXPECT_TRUE(QFile::exists(arquivo("outra.xml")));
    // With a trailing slash and no backslash the same folder is found, and only the newly written
    // e.xml is left to delete.
    escreve("RAS/e.xml", "x");
    EXPECT_EQ(ApagaArquivos("*.xml", arquivo("RAS") + "/"), 1);
}

// AchaJanela matches any part of a window title ignoring case, returns the first such widget, and
// returns nullptr when no title contains the text.
TEST(AchaJanela, primeiraCujaLegendaContemOTexto)
{
    QWidget download;
    download.setWindowTitle("Download de Arquivos");
    QWidget outra;
    outra.setWindowTitle("Mensagem da página da web");
    EXPECT_EQ(AchaJanela("DOWNLOAD DE"), &download);
    EXPECT_EQ(AchaJanela("mensagem DA"), &outra);
    EXPECT_EQ(AchaJanela("Salvar como"), nullptr);
}

class Execucao : public TestePasta
{
};

// ok() is true only when the program started, finished and exited with 0. A nonzero exit leaves
// iniciou and terminou true and puts the code into erro.
TEST_F(Execucao, codigoDeSaidaRelatado)
{
    const ResultadoPrograma ok = ExecutaEsperando("/bin/sh", {"-c", "exit 0"});
    EXPECT_TRUE(ok.ok());
    const ResultadoPrograma r = ExecutaEsperando("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(r.iniciou);
    EXPECT_TRUE(r.terminou);
    EXPECT_EQ(r.codigoSaida, 3);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.erro.contains("3"));
}

TEST_F(Execucao, programaAusenteNaoInicia)
{
    // A path that does not exist leaves iniciou false with a nonempty message, which is how
    // callers tell a missing tool from one that failed.
    const ResultadoPrograma r = ExecutaEsperando(arquivo("openssl_inexistente"), {"version"});
    EXPECT_FALSE(r.iniciou);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.erro.isEmpty());
}

TEST_F(Execucao, argumentosNuncaPassamPorShell)
{
    // Through a shell this would touch "a" and "b" and run "echo".
    const QString nome = arquivo("a b;echo $(id)");
    // The name with a blank, a semicolon and $( ) goes to touch as one argument, so exactly one
    // file with that whole name must appear.
    const ResultadoPrograma r = ExecutaEsperando("touch", {nome});
    EXPECT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_TRUE(QFile::exists(nome));
    EXPECT_FALSE(QFile::exists(arquivo("a")));
}

// The script writes its working directory next to itself. Comparing canonical paths shows that
// ExecutaEsperando runs a program in the program's own folder, whatever the test's current
// directory is.
TEST_F(Execucao, rodaNaPastaDoProprioPrograma)
{
    const QString script = escreve("OpenSSL/ferramenta.sh", "#!/bin/sh\npwd > saida.txt\n");
    // Without the owner-execute bit the script could not be launched at all.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ExecutaEsperando(script, {}).ok());
    QFile saida(arquivo("OpenSSL/saida.txt"));
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString(saida.readAll()).trimmed()).canonicalPath(),
              QDir(arquivo("OpenSSL")).canonicalPath());
}

TEST_F(Execucao, ferramentaQueNaoTerminaEInterrompida)
{
    // The third argument bounds the wait, and sleep 60 outlives it, so the process counts as
    // started but not finished, and ok() is false with a message.
    const ResultadoPrograma r = ExecutaEsperando("/bin/sleep", {"60"}, 200);
    EXPECT_TRUE(r.iniciou);
    EXPECT_FALSE(r.terminou);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.erro.isEmpty());
}

TEST(NomesDoSistema, usuarioEComputador)
{
    const RestauraAmbiente restaura;
    MensagensRoteiro roteiro;
    // Messages go to the roteiro, so any box UsuarioWindows showed would be recorded; none is
    // expected.
    ambiente().mensagens = &roteiro;
    const QString usuario = UsuarioWindows();
    EXPECT_FALSE(usuario.isEmpty());
    // The bounds checked are 20 characters for the user name and 255 for the computer name.
    EXPECT_LE(usuario.size(), 20);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_LE(NomeComputador().size(), 255);
}

} // namespace
