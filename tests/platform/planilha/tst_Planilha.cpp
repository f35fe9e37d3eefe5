/*
 * Tests the spreadsheet writer and reader. It covers column letters and cell addresses, .xlsx
 * files written by EscritorPlanilha and read back by LeitorPlanilha, and LeitorPlanilha's refusal
 * of damaged or crafted workbooks. gravaZip and pastaDeTrabalho build minimal .xlsx files from
 * hand-written XML parts through libzip, so each case controls one sheet's XML or one added part.
 * Reduced LimitesPlanilha values passed to the reader let a case reach its byte, shared-text,
 * cell, sheet or grid boundary cheaply. LeitorPlanilha's sheet, row and column indexes are
 * 0-based.
 */
#include "platform/Erros.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>
#include <zip.h>

#include <ostream>

namespace {

struct CasoColuna
{
    const char *nome;
    int numero;
    const char *letras;
};

class ColunaLetras : public testing::TestWithParam<CasoColuna>
{
};

TEST_P(ColunaLetras, converte)
{
    // Column numbers are 1-based letters in bijective base 26: 26 is Z, 27 AA, 702 ZZ (26·26 + 26)
    // and 703 AAA. 0 gives empty text.
    EXPECT_EQ(ColunaPlanilha(GetParam().numero), QString::fromLatin1(GetParam().letras));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ColunaLetras,
                         testing::Values(CasoColuna{"primeira", 1, "A"},
                                         CasoColuna{"z", 26, "Z"},
                                         CasoColuna{"aa", 27, "AA"},
                                         CasoColuna{"az", 52, "AZ"},
                                         CasoColuna{"ba", 53, "BA"},
                                         CasoColuna{"zz", 702, "ZZ"},
                                         CasoColuna{"aaa", 703, "AAA"},
                                         CasoColuna{"zero", 0, ""}),
                         [](const auto &i) { return i.param.nome; });

struct CasoEndereco
{
    const char *nome;
    const char *texto;
    bool valido;
    int linha;
    int coluna;
};

class Endereco : public testing::TestWithParam<CasoEndereco>
{
};

TEST_P(Endereco, interpreta)
{
    int l = -1, c = -1;
    const auto &k = GetParam();
    // The address converts to a 0-based row and column, so H12 is row 11, column 7, and $ marks
    // are ignored. A missing part, row 0, or letters after the row number make it return false.
    ASSERT_EQ(enderecoCelula(QString::fromLatin1(k.texto), l, c), k.valido);
    if (k.valido) {
        EXPECT_EQ(l, k.linha);
        EXPECT_EQ(c, k.coluna);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Endereco,
                         testing::Values(CasoEndereco{"a1", "A1", true, 0, 0},
                                         CasoEndereco{"minusculas", "h12", true, 11, 7},
                                         CasoEndereco{"absoluto", "$AB$3", true, 2, 27},
                                         CasoEndereco{"semLinha", "AB", false, 0, 0},
                                         CasoEndereco{"semColuna", "12", false, 0, 0},
                                         CasoEndereco{"linhaZero", "A0", false, 0, 0},
                                         CasoEndereco{"lixo", "A1B", false, 0, 0}),
                         [](const auto &i) { return i.param.nome; });

class PlanilhaArquivo : public TestePasta
{
};

TEST_F(PlanilhaArquivo, textoNegritoELargurasVoltamComoForamEscritos)
{
    const QString caminho = arquivo(QStringLiteral("Planilha/TESTE.xlsx"));
    {
        // The inner scope destroys the writer before the reader opens the file.
        EscritorPlanilha p(caminho);
        p.novaAba(QStringLiteral("PAIS"));
        p.texto(0, 0, QStringLiteral("ID_PAIS"));
        p.texto(0, 1, QStringLiteral("DESCRICAO"));
        p.negrito(0, 0);
        p.negrito(0, 1);
        p.texto(1, 0, QStringLiteral("00123"));
        p.texto(1, 1, QStringLiteral("República Federativa do Brasil"));
        // A text that starts with '=' and, next, a text holding a control character.
        p.texto(2, 0, QStringLiteral("=1+1"));
        p.texto(2,
                1,
                QStringLiteral("com\x01"
                               "controle"));
        p.numero(3, 0, 1234.5, QStringLiteral("#,##0.00"));
        p.ajustaColunas();
        p.grava();
    }
    LeitorPlanilha l(caminho);
    ASSERT_EQ(l.abas(), QStringList{QStringLiteral("PAIS")});
    EXPECT_EQ(l.linhas(0), 4);
    EXPECT_EQ(l.texto(0, 0, 0), QStringLiteral("ID_PAIS"));
    EXPECT_TRUE(l.negrito(0, 0, 1));
    EXPECT_FALSE(l.negrito(0, 1, 1));
    // Leading zeros survive because the value was written as text.
    EXPECT_EQ(l.texto(0, 1, 0), QStringLiteral("00123"));
    EXPECT_EQ(l.texto(0, 1, 1), QStringLiteral("República Federativa do Brasil"));
    EXPECT_EQ(l.texto(0, 2, 0), QStringLiteral("=1+1")); // text, never a formula
    // The control character is dropped on writing.
    EXPECT_EQ(l.texto(0, 2, 1), QStringLiteral("comcontrole"));
    // A number cell reads back as its raw value with a period, not the #,##0.00 display.
    EXPECT_EQ(l.texto(0, 3, 0), QStringLiteral("1234.5"));
    // "República Federativa do Brasil" is 30 characters, so ajustaColunas must widen column 1 past
    // column 0 to at least 30.
    EXPECT_GT(l.larguraColuna(0, 1), l.larguraColuna(0, 0));
    EXPECT_GE(l.larguraColuna(0, 1), 30.0);
    // No file named with ".tmp" added to the path may remain after grava.
    EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".tmp")));
}

TEST_F(PlanilhaArquivo, nomesDeAbaInvalidosERepetidosSaoCorrigidos)
{
    const QString caminho = arquivo(QStringLiteral("abas.xlsx"));
    EscritorPlanilha p(caminho);
    // '/' and ':' become '_'. The second name equals the first without case, so it gets " (2)". 40
    // letters are cut to 31.
    p.novaAba(QStringLiteral("A/B:C"));
    p.novaAba(QStringLiteral("a/b:c"));
    p.novaAba(QString(40, 'X'));
    p.grava();
    LeitorPlanilha l(caminho);
    EXPECT_EQ(
        l.abas(),
        (QStringList{QStringLiteral("A_B_C"), QStringLiteral("a_b_c (2)"), QString(31, 'X')}));
}

TEST_F(PlanilhaArquivo, gravarDeNovoSubstituiOArquivo)
{
    const QString caminho = arquivo(QStringLiteral("x.xlsx"));
    // Each pass writes a new workbook to the same path; only the second value may be read back.
    for (const QString &valor : {QStringLiteral("primeiro"), QStringLiteral("segundo")}) {
        EscritorPlanilha p(caminho);
        p.texto(0, 0, valor);
        p.grava();
    }
    EXPECT_EQ(LeitorPlanilha(caminho).texto(0, 0, 0), QStringLiteral("segundo"));
}

TEST_F(PlanilhaArquivo, bordasDeIntervaloNaoApagamOConteudo)
{
    const QString caminho = arquivo(QStringLiteral("b.xlsx"));
    EscritorPlanilha p(caminho);
    p.texto(0, 0, QStringLiteral("a"));
    p.negrito(0, 0);
    // Borders over A1:C2 and then A1:C1 must keep A1's text and bold. They also stretch the used
    // range to exactly 2 rows by 3 columns.
    p.borda(QStringLiteral("A1"), QStringLiteral("C2"), BordaPlanilhaCodigo::Todas, 4);
    p.borda(QStringLiteral("A1"), QStringLiteral("C1"), BordaPlanilhaCodigo::Inferior, 2);
    // An end address with no row number is rejected with Erro.
    EXPECT_THROW(p.borda(QStringLiteral("A1"), QStringLiteral("C"), 9, 2), Erro);
    p.grava();
    LeitorPlanilha l(caminho);
    EXPECT_EQ(l.texto(0, 0, 0), QStringLiteral("a"));
    EXPECT_TRUE(l.negrito(0, 0, 0));
    EXPECT_EQ(l.linhas(0), 2);
    EXPECT_EQ(l.colunas(0), 3);
}

TEST_F(PlanilhaArquivo, arquivoQueNaoEPlanilhaFalhaComErroDeArquivo)
{
    const QString falso = escreve(QStringLiteral("falso.xlsx"), "isto nao e um zip");
    EXPECT_THROW(LeitorPlanilha{falso}, ErroArquivo);
    EXPECT_THROW(LeitorPlanilha{arquivo(QStringLiteral("inexistente.xlsx"))}, ErroArquivo);
}

TEST_F(PlanilhaArquivo, pastaImpossivelFalhaSemDeixarArquivo)
{
    // A plain file takes the place of the folder "ocupado", so the path below it cannot be
    // created.
    escreve(QStringLiteral("ocupado"), "um arquivo no lugar da pasta");
    EscritorPlanilha p(arquivo(QStringLiteral("ocupado/x.xlsx")));
    p.texto(0, 0, QStringLiteral("a"));
    EXPECT_THROW(p.grava(), ErroArquivo);
}

// --- damaged and crafted workbooks ------------------------------------------------------------

// A workbook of hand-written parts: one sheet, and whatever else a case adds or replaces.
QString gravaZip(const QString &caminho, const QMap<QString, QByteArray> &partes)
{
    int erro = 0;
    // ZIP_TRUNCATE replaces any earlier file at the same path.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z) {
        ADD_FAILURE() << "cannot create " << caminho.toStdString();
        return caminho;
    }
    for (auto it = partes.cbegin(); it != partes.cend(); ++it) {
        // libzip keeps the buffer until zip_close; the map outlives it.
        zip_source_t *fonte = zip_source_buffer(z, it.value().constData(), it.value().size(), 0);
        // When zip_file_add fails, the source still belongs to the caller, hence the free.
        if (zip_file_add(z, it.key().toUtf8().constData(), fonte, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(fonte);
            ADD_FAILURE() << "cannot add " << it.key().toStdString();
        }
    }
    // If zip_close fails the archive stays open, and zip_discard releases it.
    if (zip_close(z) != 0) {
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
        zip_discard(z);
    }
    // The path is returned even after a failure, so the test goes on and fails where it reads.
    return caminho;
}

// Smallest workbook the reader accepts here: one sheet named A, tied through rId1 to
// worksheets/sheet1.xml, whose body is the given XML.
QMap<QString, QByteArray> pastaDeTrabalho(const QByteArray &linhasDaAba)
{
    return {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet>" + linhasDaAba + "</worksheet>"},
    };
}

TEST_F(PlanilhaArquivo, ultimaCelulaPossivelCustaUmaCelula)
{
    // One cell at row 1048576, column XFD. The reader reports the full 1048576 by 16384 extent yet
    // holds a single cell.
    const QString caminho =
        gravaZip(arquivo("ultima.xlsx"),
                 pastaDeTrabalho("<sheetData><row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c>"
                                 "</row></sheetData>"));
    LeitorPlanilha l(caminho);
    EXPECT_EQ(l.linhas(0), LimitesPlanilha::linhas);
    EXPECT_EQ(l.colunas(0), LimitesPlanilha::colunas);
    // The same cell by 0-based indexes.
    EXPECT_EQ(l.texto(0, 1048575, 16383), QStringLiteral("7"));
    EXPECT_EQ(l.texto(0, 0, 0), QString());
    // The whole grid would be 17 billion cells: refused, not attempted.
    EXPECT_THROW(l.tabela(0), ErroArquivo);
}

// A sheet's XML and whether LeitorPlanilha must accept it.
struct CasoAba
{
    const char *nome;
    QByteArray xml;
    bool aceita;
};

class AbaForaDosLimites : public PlanilhaArquivo, public testing::WithParamInterface<CasoAba>
{
};

// In these cases, rows and cells without an r attribute follow the previous one. So an unnumbered
// row after row 1048576, or after int's maximum, falls outside the grid. The same holds for an
// unaddressed cell after XFD. Explicit row 0, a row or column past the format's limit, and more
// col entries than columns are refused too.
TEST_P(AbaForaDosLimites, recusadaComErroDeArquivo)
{
    const QString caminho = gravaZip(arquivo("x.xlsx"), pastaDeTrabalho(GetParam().xml));
    if (GetParam().aceita) {
        LeitorPlanilha l(caminho);
        EXPECT_EQ(l.texto(0, 0, 0), QStringLiteral("a"));
    } else {
        EXPECT_THROW(LeitorPlanilha{caminho}, ErroArquivo);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, AbaForaDosLimites, testing::Values(
    CasoAba{"linhaMaximaDoInt", "<sheetData><row r=\"2147483647\"/><row><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"linhaAlemDoInt", "<sheetData><row r=\"99999999999\"><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"linhaAlemDoFormato", "<sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"linhaSemNumeroAposAUltima", "<sheetData><row r=\"1048576\"/><row><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"linhaZero", "<sheetData><row r=\"0\"><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"celulaSemEnderecoAposAUltima", "<sheetData><row r=\"1\"><c r=\"XFD1\"/><c><v>1</v></c></row></sheetData>", false},
    CasoAba{"enderecoAlemDoFormato", "<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>", false},
    CasoAba{"larguraRepetidaAlemDasColunas", "<cols>" + QByteArray("<col min=\"1\" max=\"1\" width=\"9\"/>").repeated(16385)
                                             + "</cols><sheetData/>", false},
    // Column widths out of range are ignored; the cell is read.
    CasoAba{"larguraAlemDoInt", "<cols><col min=\"2147483647\" max=\"2147483647\" width=\"9\"/>"
                                "<col min=\"-5\" max=\"99999999999\" width=\"8\"/></cols>"
                                "<sheetData><row><c t=\"inlineStr\"><is><t>a</t></is></c></row></sheetData>", true}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// Small limits stand for the real ones: the cases show where each count stops, cheaply.
struct CasoLimite
{
    const char *nome;
    QByteArray aba;
    QByteArray textos; // xl/sharedStrings.xml, empty for none
    LimitesPlanilha limites;
    bool aceita;
};

// Limits with the given bytes read, shared texts and cells, and 1024 sheets unless told otherwise;
// other fields keep LimitesPlanilha's defaults.
LimitesPlanilha limites(qint64 bytes, qint64 textos, qint64 celulas, qint64 abas = 1024)
{
    LimitesPlanilha l;
    l.bytesLidos = bytes;
    l.textosCompartilhados = textos;
    l.celulas = celulas;
    l.abas = abas;
    return l;
}

class LimiteDaPasta : public PlanilhaArquivo, public testing::WithParamInterface<CasoLimite>
{
};

TEST_P(LimiteDaPasta, recusaAlemDoLimite)
{
    auto partes = pastaDeTrabalho(GetParam().aba);
    if (!GetParam().textos.isEmpty())
        partes["xl/sharedStrings.xml"] = GetParam().textos;
    const QString caminho = gravaZip(arquivo("x.xlsx"), partes);
    // Each pair sits at a limit and just past it: 100 shared texts against limits of 100 and 99,
    // and 3 cells against 3 and 2. The inflated text, over a megabyte once decompressed, is
    // refused at 1 MB of bytes read and accepted at 2 MB. So bytesLidos counts inflated bytes, not
    // compressed ones.
    if (GetParam().aceita)
        EXPECT_NO_THROW(LeitorPlanilha(caminho, GetParam().limites));
    else
        EXPECT_THROW(LeitorPlanilha(caminho, GetParam().limites), ErroArquivo);
}

// One row of three number cells.
const QByteArray tresCelulas = "<sheetData><row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c>"
                               "</row></sheetData>";
// One hundred empty shared strings.
const QByteArray cemTextos = "<sst>" + QByteArray("<si/>").repeated(100) + "</sst>";
// About a kilobyte compressed, a megabyte once inflated: the shape of a zip bomb.
const QByteArray textoInflado = "<sst><si><t>" + QByteArray(1024 * 1024, ' ') + "</t></si></sst>";
const qint64 mega = 1024 * 1024;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, LimiteDaPasta, testing::Values(
    CasoLimite{"textosNoLimite", "<sheetData/>", cemTextos, limites(mega, 100, 10), true},
    CasoLimite{"textosAlemDoLimite", "<sheetData/>", cemTextos, limites(mega, 99, 10), false},
    CasoLimite{"celulasNoLimite", tresCelulas, {}, limites(mega, 10, 3), true},
    CasoLimite{"celulasAlemDoLimite", tresCelulas, {}, limites(mega, 10, 2), false},
    CasoLimite{"bombaDeCompressao", "<sheetData/>", textoInflado, limites(mega, 10, 10), false},
    CasoLimite{"bombaCabeNoLimite", "<sheetData/>", textoInflado, limites(2 * mega, 10, 10), true}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

TEST_F(PlanilhaArquivo, tabelaAteOLimiteDaGrade)
{
    const QString caminho = gravaZip(arquivo("x.xlsx"), pastaDeTrabalho(tresCelulas));
    LimitesPlanilha l;
    l.celulasTabela = 3;
    // celulasTabela caps the grid that tabela builds: the 1 by 3 grid fits a cap of 3 but not a
    // cap of 2.
    EXPECT_EQ(LeitorPlanilha(caminho, l).tabela(0), (QVector<QStringList>{{"1", "2", "3"}}));
    l.celulasTabela = 2;
    EXPECT_THROW(LeitorPlanilha(caminho, l).tabela(0), ErroArquivo);
}

// One small part named by many sheets is read once per sheet: every read counts.
TEST_F(PlanilhaArquivo, parteRepetidaContaACadaLeitura)
{
    auto partes = pastaDeTrabalho("<sheetData><row><c><v>" + QByteArray(1000, '1') +
                                  "</v></c></row></sheetData>");
    // Fifty sheets all point at rId1, so the same part of just over 1 KB is read fifty times. That
    // is about 50 KB in total, over the 40 KB limit below even though the file is small.
    QByteArray folhas;
    for (int i = 0; i < 50; ++i)
        folhas += "<sheet name=\"A" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    partes["xl/workbook.xml"] =
        "<workbook xmlns:r=\"r\"><sheets>" + folhas + "</sheets></workbook>";
    const QString caminho = gravaZip(arquivo("x.xlsx"), partes);
    EXPECT_EQ(LeitorPlanilha(caminho, limites(mega, 10, 100)).abas().size(), 50);
    EXPECT_THROW(LeitorPlanilha(caminho, limites(40 * 1024, 10, 100)), ErroArquivo);
    // A sheet limit of 49 refuses the 50 sheets.
    EXPECT_THROW(LeitorPlanilha(caminho, limites(mega, 10, 100, 49)), ErroArquivo);
}

// The size in the zip directory is only a claim: a tiny file claiming a huge member is refused
// before anything is reserved for it.
TEST_F(PlanilhaArquivo, membroQueSeDizEnormeERecusado)
{
    auto partes = pastaDeTrabalho("<sheetData/>");
    partes["xl/sharedStrings.xml"] = "<sst><si><t>a</t></si></sst>";
    const QString caminho = gravaZip(arquivo("grande.xlsx"), partes);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    // Central directory entry: uncompressed size at 24, name length at 28, name at 46.
    const QByteArray nome = "xl/sharedStrings.xml";
    // Walks the central directory entries until one carries the shared-strings name at offset 46.
    qsizetype i = zip.indexOf("PK\x01\x02");
    while (i >= 0 && zip.mid(i + 46, nome.size()) != nome)
        i = zip.indexOf("PK\x01\x02", i + 4);
    ASSERT_GE(i, 0);
    // 400 MB, written little-endian over the entry's declared uncompressed size.
    const quint32 declarado = 400u * 1024 * 1024;
    for (int b = 0; b < 4; ++b)
        zip[i + 24 + b] = char((declarado >> (8 * b)) & 0xFF);
    f.seek(0);
    ASSERT_EQ(f.write(zip), zip.size());
    f.close();
    // The file stays under 2 KB, so only the claimed size can cause the refusal.
    EXPECT_LT(zip.size(), 2048);
    try {
        LeitorPlanilha l(caminho);
        ADD_FAILURE() << "read a member claiming 400 MB";
    } catch (const ErroArquivo &e) {
        // The message must say the part is too large.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("grande demais"))) << e.texto().toStdString();
    }
}

} // namespace
