/*
 * Tests the spreadsheet layer: colour values built from BGR numbers or palette indices, cell
 * ranges parsed from addresses, and a round trip in which EscritorPlanilha writes formatted cells
 * to an xlsx file in the test folder and LeitorPlanilha reads back sheets, merges, styles, number
 * formats, formulas and shown text. Each writer lives in its own block, and that block ends before
 * a reader opens the same path. grava() is the writer's last call. The last test builds a workbook
 * by hand with libzip, to check how palette-indexed colours and built-in format ids are read.
 */
#include "platform/Erros.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/TestePasta.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>

namespace {

// One colour case: the name becomes the test's suffix, the colour is built by the code under test,
// and the rgb is the expected 0xRRGGBB value.
struct CasoCor
{
    const char *nome;
    CorPlanilha cor;
    quint32 rgb;
};

class Cores : public testing::TestWithParam<CasoCor>
{
};

TEST_P(Cores, convertidasParaRgb)
{
    // deOle(255) is BGR 0x0000FF, with red in the low byte, so it must give 0xFF0000.
    EXPECT_EQ(GetParam().cor.rgb, GetParam().rgb);
}

// The program's colour numbers are BGR: 15773696 is hexadecimal F0B000, blue F0 and green B0.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Cores,
    testing::Values(CasoCor{"oleVermelho", CorPlanilha::deOle(255), 0xFF0000},
                    CasoCor{"oleAmarelo", CorPlanilha::deOle(65535), 0xFFFF00},
                    CasoCor{"oleAzul", CorPlanilha::deOle(15773696), 0x00B0F0},
                    CasoCor{"paletaCinza", CorPlanilha::daPaleta(15), 0xC0C0C0},
                    CasoCor{"paletaOuro", CorPlanilha::daPaleta(44), 0xFFCC00},
                    CasoCor{"paletaPreto", CorPlanilha::daPaleta(1), 0x000000},
                    CasoCor{"paletaUltima", CorPlanilha::daPaleta(56), 0x333333}),
    [](const auto &i) { return i.param.nome; });

// The cases above show that indices 1 and 56 are accepted; the indices just past them, 0 and 57,
// must throw.
TEST(CoresPaleta, indiceForaDaPaletaERecusado)
{
    EXPECT_THROW(CorPlanilha::daPaleta(0), Erro);
    EXPECT_THROW(CorPlanilha::daPaleta(57), Erro);
}

TEST(Intervalo, deEnderecosETexto)
{
    // The corners are given in reverse order, and texto() still gives the top-left corner first.
    const IntervaloPlanilha a(QStringLiteral("E3"), QStringLiteral("A3"));
    EXPECT_EQ(a.texto(), QStringLiteral("A3:E3"));
    // The numeric form is first row, first column, last row, last column, counted from zero: A3 is
    // (2, 0) and E3 is (2, 4).
    EXPECT_EQ(a, IntervaloPlanilha(2, 0, 2, 4));
    // Column 27 from zero is AB, because A to Z are 0 to 25 and AA is 26.
    EXPECT_EQ(IntervaloPlanilha::celula(0, 27).texto(), QStringLiteral("AB1"));
    // E1:E6 shares E3 with A3:E3, so the two cross; A4:E4 lies one row below and does not.
    EXPECT_TRUE(a.cruza(IntervaloPlanilha(0, 4, 5, 4)));
    EXPECT_FALSE(a.cruza(IntervaloPlanilha(3, 0, 3, 4)));
    // "A" has no row number, so the range cannot be built.
    EXPECT_THROW(IntervaloPlanilha(QStringLiteral("A"), QStringLiteral("B2")), Erro);
}

class PlanilhaFormatos : public TestePasta
{
protected:
    // Path of the workbook, taken from arquivo() after the base SetUp has run.
    QString caminho;
    void SetUp() override
    {
        TestePasta::SetUp();
        caminho = arquivo(QStringLiteral("Planilha/formatos.xlsx"));
    }
};

// One workbook with every look the writer offers, read back cell by cell.
TEST_F(PlanilhaFormatos, cadaAparenciaVoltaNaLeitura)
{
    {
        EscritorPlanilha p(caminho);
        p.novaAba(QStringLiteral("Comissão Março"));
        p.texto(0, 0, QStringLiteral("TOTAL RECEBIDO EM MARCO:"));
        p.mescla({QStringLiteral("A1"), QStringLiteral("F1")});
        p.negrito({QStringLiteral("A1"), QStringLiteral("F1")});
        p.tamanhoFonte({QStringLiteral("A1"), QStringLiteral("F1")}, 18);
        p.preenchimento({QStringLiteral("A1"), QStringLiteral("F1")}, CorPlanilha::deOle(65535));
        // The alignment is set only on A1, the top-left cell of the merge.
        p.alinhamento(IntervaloPlanilha::celula(0, 0), AlinhamentoPlanilha::Centro);
        // Format first, value after: the value takes the range's format.
        p.formatoNumero({QStringLiteral("G1"), QStringLiteral("G1")}, FormatoMoedaPlanilha);
        p.numero(0, 6, 1234.5);
        // The alignment is set after the number, and the reader still sees it on G1.
        p.alinhamento(IntervaloPlanilha::celula(0, 6), AlinhamentoPlanilha::Esquerda);

        p.texto(2, 0, QStringLiteral("Total"));
        p.corFonte(IntervaloPlanilha::celula(2, 0), CorPlanilha::deOle(255));
        p.preenchimento(IntervaloPlanilha::celula(2, 1), CorPlanilha::daPaleta(44));
        // A box of width 4 around A3:B5 (rows 2 to 4, columns 0 to 1) sets only the outer edges,
        // so A3 gets a left and a top edge but no bottom or right edge.
        p.caixa({2, 0, 4, 1}, 4);
        // Only the left edge of B3:B5 is set, to width 2; B3 keeps the right edge that the box
        // gave it.
        p.borda({2, 1, 4, 1}, BordaPlanilhaCodigo::Esquerda, 2);
        p.numero(2, 1, 10);
        p.numero(3, 1, 20.25);
        // The formula is stored with its result, 30.25, so the reader can show a value without
        // calculating.
        p.formula(4, 1, QStringLiteral("=SUM(B3:B4)"), 30.25, FormatoMoedaPlanilha);
        p.alinhamento(IntervaloPlanilha::celula(4, 1), AlinhamentoPlanilha::Direita);
        // This formula has no leading '=' and a text result; the reader gives it back with the '='
        // added.
        p.formula(5, 1, QStringLiteral("B3&\"x\""), QStringLiteral("10x"));

        // Grid over A7:B8, which is rows 6 to 7 and columns 0 to 1.
        p.grade({6, 0, 7, 1});
        // A second sheet, so the sheet list has two names and its merge list can be checked empty.
        p.novaAba(QStringLiteral("Matriz"));
        p.texto(0, 0, QStringLiteral("b"));
        p.grava();
    }
    LeitorPlanilha l(caminho);
    ASSERT_EQ(l.abas(), (QStringList{QStringLiteral("Comissão Março"), QStringLiteral("Matriz")}));
    // abaInicial was never called, so the first sheet is active.
    EXPECT_EQ(l.abaAtiva(), 0);
    // A1:F1 comes back as row 0, columns 0 to 5.
    EXPECT_EQ(l.mesclas(0), QList<IntervaloPlanilha>{IntervaloPlanilha(0, 0, 0, 5)});
    EXPECT_TRUE(l.mesclas(1).isEmpty());

    const EstiloLido titulo = l.estilo(0, 0, 0);
    EXPECT_TRUE(titulo.negrito);
    EXPECT_EQ(titulo.tamanhoFonte, 18);
    // deOle(65535) is yellow, and it reads back equal to deRgb(0xFFFF00).
    EXPECT_EQ(titulo.preenchimento, CorPlanilha::deRgb(0xFFFF00));
    EXPECT_EQ(titulo.alinhamento, AlinhamentoPlanilha::Centro);
    // The rest of the merged range carries the range's look too.
    EXPECT_EQ(l.estilo(0, 0, 5).tamanhoFonte, 18);
    EXPECT_EQ(l.preenchimento(0, 0, 5), CorPlanilha::deRgb(0xFFFF00));
    // The text of A1 does not spread into F1.
    EXPECT_EQ(l.texto(0, 0, 5), QString());

    // texto() gives the stored value with a dot. formatoNumero() gives the format code. exibido()
    // applies that code with a comma for decimals and a dot for thousands: 1234.5 becomes
    // 1.234,50.
    EXPECT_EQ(l.texto(0, 0, 6), QStringLiteral("1234.5"));
    EXPECT_EQ(l.formatoNumero(0, 0, 6), QStringLiteral("#,##0.00"));
    EXPECT_EQ(l.exibido(0, 0, 6), QStringLiteral("1.234,50"));
    EXPECT_EQ(l.estilo(0, 0, 6).alinhamento, AlinhamentoPlanilha::Esquerda);

    const EstiloLido total = l.estilo(0, 2, 0);
    EXPECT_EQ(total.corFonte, CorPlanilha::deRgb(0xFF0000));
    EXPECT_EQ(total.esquerda, 4);
    EXPECT_EQ(total.superior, 4);
    EXPECT_EQ(total.inferior, 0);
    EXPECT_EQ(total.direita, 0);
    EXPECT_EQ(l.preenchimento(0, 2, 1), CorPlanilha::deRgb(0xFFCC00));
    EXPECT_EQ(l.estilo(0, 2, 1).esquerda, 2); // the single edge replaced nothing else
    // The right edge of B3 still comes from the box of width 4.
    EXPECT_EQ(l.estilo(0, 2, 1).direita, 4);
    EXPECT_EQ(l.estilo(0, 4, 1).inferior, 4);
    // B3 had a fill but no number format, so the format reads empty.
    EXPECT_EQ(l.formatoNumero(0, 2, 1), QString());
    // B4 had nothing filled, so no colour is returned at all.
    EXPECT_FALSE(l.preenchimento(0, 3, 1).has_value());

    EXPECT_EQ(l.formula(0, 4, 1), QStringLiteral("=SUM(B3:B4)"));
    EXPECT_EQ(l.texto(0, 4, 1), QStringLiteral("30.25"));
    EXPECT_EQ(l.exibido(0, 4, 1), QStringLiteral("30,25"));
    EXPECT_EQ(l.estilo(0, 4, 1).alinhamento, AlinhamentoPlanilha::Direita);
    EXPECT_EQ(l.formula(0, 5, 1), QStringLiteral("=B3&\"x\""));
    EXPECT_EQ(l.texto(0, 5, 1), QStringLiteral("10x"));
    // A plain number cell has no formula.
    EXPECT_EQ(l.formula(0, 3, 1), QString());

    // A grid: the outer edges, and the inner lines as the bottom and right edges of the cells
    // before them.
    for (int linha : {6, 7})
        for (int coluna : {0, 1}) {
            const EstiloLido e = l.estilo(0, linha, coluna);
            EXPECT_EQ(e.inferior, 2) << linha << coluna;
            EXPECT_EQ(e.direita, 2) << linha << coluna;
        }
    // Outer top edge of the grid on its top-right cell.
    EXPECT_EQ(l.estilo(0, 6, 1).superior, 2);
    // Outer left edge on its bottom-left cell.
    EXPECT_EQ(l.estilo(0, 7, 0).esquerda, 2);
}

TEST_F(PlanilhaFormatos, abaInicialEscolhida)
{
    {
        EscritorPlanilha p(caminho);
        p.novaAba(QStringLiteral("RAS"));
        p.novaAba(QStringLiteral("RP"));
        // Sheet indices count from zero, so with two sheets 2 is out of range.
        EXPECT_THROW(p.abaInicial(2), Erro);
        p.abaInicial(1);
        p.grava();
    }
    EXPECT_EQ(LeitorPlanilha(caminho).abaAtiva(), 1);
}

TEST_F(PlanilhaFormatos, mesclasQueSeSobrepoemSaoRecusadas)
{
    EscritorPlanilha p(caminho);
    // The merge and its exact repeat are both accepted.
    p.mescla({0, 0, 0, 4});
    p.mescla({0, 0, 0, 4}); // the same range again changes nothing
    // E1:F2 overlaps A1:E1 at E1, so it is refused.
    EXPECT_THROW(p.mescla({0, 4, 1, 5}), Erro);
    p.mescla({1, 0, 1, 4});
    p.mescla(IntervaloPlanilha::celula(3, 3)); // a single cell is no merge
    p.grava();
    // Merges come back in the order they were added, without the repeat or the single cell.
    EXPECT_EQ(LeitorPlanilha(caminho).mesclas(0),
              (QList<IntervaloPlanilha>{{0, 0, 0, 4}, {1, 0, 1, 4}}));
}

TEST_F(PlanilhaFormatos, textoMescladoNaoAlargaAColuna)
{
    {
        EscritorPlanilha p(caminho);
        p.texto(0, 0, QStringLiteral("Observações / Inconsistências de um texto bem comprido"));
        p.mescla({0, 0, 0, 4});
        p.texto(1, 0, QStringLiteral("curto"));
        p.ajustaColunas();
        p.grava();
    }
    // ajustaColunas sizes column A by the short unmerged "curto" only, so the width stays below
    // 12.
    EXPECT_LT(LeitorPlanilha(caminho).larguraColuna(0, 0), 12);
}

TEST_F(PlanilhaFormatos, tamanhoDeFonteInvalidoRecusado)
{
    EscritorPlanilha p(caminho);
    // A size of 0 is refused before anything is written.
    EXPECT_THROW(p.tamanhoFonte({0, 0, 0, 0}, 0), Erro);
}

// Workbooks of other programs name colours by palette index and formats by built-in id.
TEST_F(PlanilhaFormatos, coresIndexadasEFormatosEmbutidosDeOutrosProgramas)
{
    // Style 1 uses font 1 (bold, 14, indexed colour 10), fill 2 (solid, foreground indexed 13) and
    // built-in format 4. Style 0 uses a theme-coloured font and the "none" fill.
    const QByteArray estilos =
        "<styleSheet><fonts count=\"2\"><font><sz val=\"11\"/><color theme=\"1\"/></font>"
        "<font><b/><sz val=\"14\"/><color indexed=\"10\"/></font></fonts>"
        "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"13\"/>"
        "<bgColor indexed=\"64\"/></patternFill></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/></border></borders>"
        "<cellXfs count=\"2\"><xf fontId=\"0\" fillId=\"0\" borderId=\"0\" numFmtId=\"0\"/>"
        "<xf fontId=\"1\" fillId=\"2\" borderId=\"0\" numFmtId=\"4\"/></cellXfs></styleSheet>";
    // Workbook naming sheet A through rId1, the relationship from rId1 to sheet1.xml, the styles,
    // and the sheet: A1 in style 1 holds a formula whose stored result is 3, B1 is plain, and
    // C1:D2 is merged.
    const QMap<QString, QByteArray> partes{
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/styles.xml", estilos},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><f>SUM(B1:B2)</f><v>3</v></c>"
         "<c r=\"B1\"><v>1</v></c></row></sheetData>"
         "<mergeCells count=\"1\"><mergeCell ref=\"C1:D2\"/></mergeCells></worksheet>"},
    };
    // A separate path, so this file never mixes with the fixture's workbook.
    caminho = arquivo(QStringLiteral("outro.xlsx"));
    int erro = 0;
    // ZIP_TRUNCATE replaces any file already at the path.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_TRUE(z);
    // zip_source_buffer is passed 0 for freep, so it borrows each buffer; partes must outlive
    // zip_close.
    for (auto it = partes.cbegin(); it != partes.cend(); ++it)
        zip_file_add(z,
                     it.key().toUtf8().constData(),
                     zip_source_buffer(z, it.value().constData(), it.value().size(), 0),
                     0);
    // The archive is written only here, and 0 means success.
    ASSERT_EQ(zip_close(z), 0);

    LeitorPlanilha l(caminho);
    const EstiloLido e = l.estilo(0, 0, 0);
    EXPECT_TRUE(e.negrito);
    EXPECT_EQ(e.tamanhoFonte, 14);
    EXPECT_EQ(e.corFonte, CorPlanilha::deRgb(0xFF0000));      // indexed 10: palette 3
    EXPECT_EQ(e.preenchimento, CorPlanilha::deRgb(0xFFFF00)); // indexed 13: palette 6
    EXPECT_EQ(e.formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(l.formula(0, 0, 0), QStringLiteral("=SUM(B1:B2)"));
    // Built-in format 4 applied to the stored 3 gives 3,00.
    EXPECT_EQ(l.exibido(0, 0, 0), QStringLiteral("3,00"));
    const EstiloLido simples = l.estilo(0, 0, 1);
    EXPECT_FALSE(simples.corFonte.has_value()); // a theme colour reads as automatic
    EXPECT_FALSE(simples.preenchimento.has_value());
    EXPECT_EQ(simples.formato, QString());
    // C1:D2 is rows 0 to 1, columns 2 to 3.
    EXPECT_EQ(l.mesclas(0), QList<IntervaloPlanilha>{IntervaloPlanilha(0, 2, 1, 3)});
}

} // namespace
