/*
 * Tests PastaTrabalho, which opens an .xlsx, .xls or CSV workbook and exposes its active sheet as
 * 1-based rows and columns of display text. It also tests leCsv, the CSV splitter used for text
 * files. Cases cover choosing a sheet, and telling the type from the content when the extension
 * does not. Others cover the message for each way opening fails, an .xls reader process that
 * crashes, and CSV size limits. The Pasta tests use TestePasta's arquivo, escreve and pasta
 * helpers for the files they create.
 */
#include "platform/Erros.h"
#include "platform/planilha/PastaTrabalho.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>

namespace {

QString dados(const char *nome)
{
    // Path of a sample workbook in the folder named by PLANILHA_DADOS.
    return QStringLiteral(PLANILHA_DADOS "/") + QString::fromUtf8(nome);
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // A file that does not open yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same cells saved by three programs read as the same texts: leading zeros of text
// cells, accents, decimal comma, dates as dd/mm/yyyy, a separator inside a quoted CSV field.
class MesmaPasta : public testing::TestWithParam<const char *>
{
};

TEST_P(MesmaPasta, leOsMesmosTextos)
{
    PastaTrabalho p(dados(GetParam()));
    // abaAtiva is 1-based while abas() is a 0-based list, hence the -1. The CSV's single sheet is
    // named after its file; the other two formats open on "Dados".
    ASSERT_EQ(p.abas().value(p.abaAtiva() - 1),
              QString::fromUtf8(std::string(GetParam()) == "pasta.csv" ? "pasta" : "Dados"));
    EXPECT_EQ(p.linhas(), 4);
    EXPECT_EQ(p.colunas(), 5);
    // clang-format off
    const char *const esperado[4][5] = {
        {"Código", "Descrição",     "Valor",  "Data",       "Fração"},
        {"007",    "Ação e Açúcar", "1234,5", "31/12/2024", "0,5"},
        {"105",    "São Paulo",     "-7",     "29/02/2000", "0,3"},
        {"200",    "Rua A; nº 5",   "0",      "",           ""},
    };
    // clang-format on
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(p.texto(l + 1, c + 1), QString::fromUtf8(esperado[l][c]))
                << "linha " << l + 1 << " coluna " << c + 1;
    // Row 0, a row past the last, and column 16385 (one past the last spreadsheet column) all read
    // as empty text rather than failing.
    EXPECT_EQ(p.texto(0, 1), QString());
    EXPECT_EQ(p.texto(5, 1), QString());
    EXPECT_EQ(p.texto(1, 16385), QString());
}

INSTANTIATE_TEST_SUITE_P(Formatos,
                         MesmaPasta,
                         testing::Values("pasta.xlsx", "pasta.xls", "pasta.csv"),
                         [](const auto &i) {
                             // Names each instance by its extension, such as xlsx.
                             std::string n = i.param;
                             return n.substr(n.find('.') + 1);
                         });

class Pasta : public TestePasta
{
};

TEST_F(Pasta, xlsxAbreNaAbaSalvaComoAtivaEOutraPodeSerEscolhida)
{
    PastaTrabalho p(dados("pasta.xlsx"));
    EXPECT_EQ(p.abas(), (QStringList{QStringLiteral("Notas"), QStringLiteral("Dados")}));
    // The file was saved with its second sheet active.
    EXPECT_EQ(p.abaAtiva(), 2);
    // Sheet names are matched without case.
    ASSERT_TRUE(p.ativaAba(QStringLiteral("notas")));
    EXPECT_EQ(p.texto(1, 1), QStringLiteral("não é esta"));
    // An index past the sheet count is refused and leaves the active sheet where ativaAba("notas")
    // put it.
    EXPECT_FALSE(p.ativaAba(3));
    EXPECT_EQ(p.abaAtiva(), 1);
}

TEST_F(Pasta, tipoVemDoConteudoQuandoAExtensaoNaoDiz)
{
    // An .xls copied under a .dat name, and comma-separated text under .txt: tipo must come from
    // the bytes, not the extension.
    const QString copia = escreve(QStringLiteral("exportado.dat"), conteudo(dados("pasta.xls")));
    EXPECT_EQ(PastaTrabalho(copia).tipo(), PastaTrabalho::Tipo::Xls);
    const QString texto = escreve(QStringLiteral("lista.txt"), "a,b\n1,2\n");
    PastaTrabalho csv(texto);
    EXPECT_EQ(csv.tipo(), PastaTrabalho::Tipo::Csv);
    EXPECT_EQ(csv.texto(2, 2), QStringLiteral("2"));
}

// Every way a file can fail to open says so in words the user can act on.
TEST_F(Pasta, arquivosQueNaoAbremDaoErroClaro)
{
    const QByteArray xlsx = conteudo(dados("pasta.xlsx"));
    struct Caso
    {
        QString caminho;
        const char *trecho;
    };
    // Cases: an absent file, a zero-byte file, half an .xlsx, plain text named .xls, an .xls of a
    // signature followed by zeros, and a folder. Each expected fragment must appear in the
    // message.
    const QList<Caso> casos = {
        {arquivo(QStringLiteral("falta.xlsx")), "não foi encontrado"},
        {escreve(QStringLiteral("vazio.xlsx"), {}), "está vazio"},
        {escreve(QStringLiteral("cortado.xlsx"), xlsx.left(xlsx.size() / 2)), ".xlsx legível"},
        {escreve(QStringLiteral("falso.xls"), "isto não é uma planilha"), "não é uma planilha"},
        {escreve(QStringLiteral("ole.xls"),
                 QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0')),
         ".xls legível"},
        {pasta(), "não é um arquivo"},
    };
    for (const Caso &c : casos) {
        try {
            PastaTrabalho p(c.caminho);
            ADD_FAILURE() << c.caminho.toStdString() << " abriu";
        } catch (const ErroArquivo &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.trecho)))
                << c.caminho.toStdString() << ": " << e.what();
        }
    }
}

// The .xls library runs in a process of its own: when a file makes it fall over, the caller
// gets an unreadable-workbook error and goes on.
TEST_F(Pasta, leitorXlsQueCaiViraErroDeArquivo)
{
    // A shell script that kills itself with SIGSEGV. PRAVENTUM_LEITOR_XLS makes PastaTrabalho run
    // it as the .xls reader.
    const QString leitor = escreve(QStringLiteral("leitor_que_cai"), "#!/bin/sh\nkill -SEGV $$\n");
    QFile::setPermissions(leitor, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PRAVENTUM_LEITOR_XLS", QFile::encodeName(leitor));
    try {
        PastaTrabalho p(dados("pasta.xls"));
        ADD_FAILURE() << "abriu";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral(".xls legível")))
            << e.what();
    }
    // With the variable unset, the same file opens through the usual reader, so a later open is
    // unaffected by the crash.
    qunsetenv("PRAVENTUM_LEITOR_XLS");
    EXPECT_EQ(PastaTrabalho(dados("pasta.xls")).texto(2, 1), QStringLiteral("007"));
}

// A workbook that cannot be read, in ways that hold for every account (root reads a file
// without read permission, so that case counts only for others).
TEST_F(Pasta, arquivoQueNaoSeLe)
{
    QList<QPair<const char *, QString>> casos;
    const QString link = arquivo(QStringLiteral("sumido.csv"));
    // A symbolic link whose target does not exist.
    ASSERT_TRUE(QFile::link(arquivo(QStringLiteral("nao_existe.csv")), link));
    casos.append({"linkParaNada", link});
    const QString pasta = arquivo(QStringLiteral("pasta.csv"));
    // A folder whose name looks like a CSV file.
    ASSERT_TRUE(QDir().mkpath(pasta));
    casos.append({"pastaComNomeDePlanilha", pasta});
    if (geteuid() != 0) {
        const QString trancado = escreve(QStringLiteral("trancado.csv"), "a;b\n");
        // Write-only for the owner, so a non-root owner cannot read it.
        QFile::setPermissions(trancado, QFile::WriteOwner);
        casos.append({"semPermissaoDeLeitura", trancado});
    }
    for (const auto &[nome, caminho] : casos)
        EXPECT_THROW(PastaTrabalho{caminho}, ErroArquivo) << nome;
}

struct CasoCsv
{
    const char *nome;
    const char *texto;
    QList<QStringList> linhas;
};

class Csv : public testing::TestWithParam<CasoCsv>
{
};

TEST_P(Csv, separaCampos)
{
    // The cases show how leCsv splits text. ';' is the separator when present, including a tie of
    // two ';' against two ','; otherwise ',' is used. Inside quotes, a doubled quote becomes one
    // and a line break stays. A quote in mid-field is literal, and empty input gives no rows.
    EXPECT_EQ(leCsv(QString::fromUtf8(GetParam().texto)), GetParam().linhas);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Csv, testing::Values(
    CasoCsv{"pontoEVirgula",     "a;b,c\r\n1;2,5\r\n",  {{"a", "b,c"}, {"1", "2,5"}}},
    CasoCsv{"virgula",           "a,b,c\n1,2,3",        {{"a", "b", "c"}, {"1", "2", "3"}}},
    CasoCsv{"empatePontoVirgula","a;b,c;d,e",            {{"a", "b,c", "d,e"}}},
    CasoCsv{"aspasDobradas",     "\"diz \"\"oi\"\"\";x", {{"diz \"oi\"", "x"}}},
    CasoCsv{"quebraDentroDeAspas","\"l1\nl2\";x\ny;z",   {{"l1\nl2", "x"}, {"y", "z"}}},
    CasoCsv{"camposVazios",      ";;\n",                 {{"", "", ""}}},
    CasoCsv{"aspasNoMeio",       "ab\"c;d",              {{"ab\"c", "d"}}},
    CasoCsv{"vazio",             "",                     {}}),
    [](const auto &i) { return std::string(i.param.nome); });
// clang-format on

TEST(CsvLimites, linhasDemaisSaoRecusadas)
{
    LimitesPlanilha limites;
    limites.celulas = 10;
    // Under a 10-cell limit, four rows of three cells (12 cells) are refused.
    EXPECT_THROW(leCsv(QStringLiteral("a;b;c\n").repeated(4), limites), ErroArquivo);
    // colunas + 1 separators make colunas + 2 fields, one past the default column limit.
    EXPECT_THROW(leCsv(QStringLiteral(";").repeated(LimitesPlanilha::colunas + 1)), ErroArquivo);
}

} // namespace
