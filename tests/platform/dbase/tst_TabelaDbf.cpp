/*
 * Exercises TabelaDbf and OrdemDbf against small dBase tables that criaDbfTeste builds in
 * temporary folders. It covers text decoded by the header's language byte, field lookup that
 * ignores case, and the typed readers for date, number, decimal and logical fields. It also covers
 * lookups that skip deleted records, and damaged files refused with an ErroArquivo that names the
 * file. arquivoSemCaixa and arquivoQuilom are checked finding a file in a folder whatever its
 * case. An OrdemDbf is built from an open TabelaDbf and a list of key fields; its positions lead
 * back to record numbers through registro, so each test reads values from the table after locating
 * a position.
 */
#include "platform/Erros.h"
#include "platform/dbase/TabelaDbf.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

// Shared layout for most tests: two text fields and a number field of width 15 with two decimals,
// wide enough for "1234567890.07".
const QList<CampoDbfTeste> campos{
    {"NR_DI", FTString, 10, 0}, {"NOME", FTString, 20, 0}, {"COLLECT", FTDouble, 15, 2}};

// One code-page case: the language byte written to the header, the raw bytes stored in NOME, the
// text TabelaDbf must decode them to, and the code-page name it must report; nome becomes the
// instance's name in the test output.
struct CasoPagina
{
    const char *nome;
    int idioma;
    QByteArray bytes;
    QString texto;
    QString pagina;
};

class PaginaDbf : public testing::TestWithParam<CasoPagina>
{
};

// The same word stored by programs of different code pages reads the same.
TEST_P(PaginaDbf, textoDecodificadoPeloByteDeIdioma)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("t.dbf");
    // A single row; NR_DI and COLLECT are filler, and only NOME carries the case's bytes.
    criaDbfTeste(arq, GetParam().idioma, campos, {{"1", GetParam().bytes, "0"}});
    const TabelaDbf t(arq);
    EXPECT_EQ(t.paginaDeCodigo(), GetParam().pagina);
    // The field is looked up as "nome" although it was created as "NOME", so this also checks that
    // indiceCampo ignores case.
    EXPECT_EQ(t.texto(0, t.indiceCampo("nome")), GetParam().texto);
}

// The lambda returns each case's nome as its test name. The 0 and 0x7F cases show the fallback: an
// unset or unlisted language byte is reported as CP1252.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    PaginaDbf,
    testing::Values(
        CasoPagina{"cp850", 0x02, "A\x80\xC7O", QStringLiteral("AÇÃO"), "CP850"},
        CasoPagina{"cp437", 0x01, "\x80\x82", QStringLiteral("Çé"), "CP437"},
        CasoPagina{"cp860", 0x24, "\x84\x94", QStringLiteral("ãõ"), "CP860"},
        CasoPagina{"ansi", 0x57, "A\xC7\xC3O", QStringLiteral("AÇÃO"), "CP1252"},
        // A byte not set (or not known) reads Windows-1252, even bytes that would
        // be valid UTF-8.
        CasoPagina{"semIdiomaNaoLeUtf8", 0, "A\xC3\x87", QStringLiteral("A\u00C3\u2021"), "CP1252"},
        CasoPagina{"semIdioma1252", 0, "A\xC7\xC3O", QStringLiteral("AÇÃO"), "CP1252"},
        CasoPagina{"idiomaDesconhecido1252", 0x7F, "\xE9\xE7", QStringLiteral("éç"), "CP1252"}),
    [](const auto &i) { return i.param.nome; });

TEST(TabelaDbf, localizaSemCaixaPulaExcluidosELeDecimalExato)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("t.dbf");
    // Record 0 ("ab1") is marked deleted, and record 1 ("AB1") differs from it only in case. A
    // match on " Ab1 " therefore proves three things at once: case is ignored, surrounding blanks
    // are ignored, and deleted records are skipped. Record 2's null COLLECT exercises the empty
    // decimal.
    criaDbfTeste(
        arq,
        0x03,
        campos,
        {{"ab1", "velho", "9.99"}, {"AB1", "novo", "1234567890.07"}, {"X", "vazio", QByteArray()}},
        {0});
    const TabelaDbf t(arq);
    const int di = t.indiceCampo("NR_DI");
    const int v = t.indiceCampo("collect");
    EXPECT_EQ(t.localiza(di, " Ab1 "), 1); // the deleted first record is passed over
    // decimal(record, field, 2) gives the value scaled by 10^2 as an integer, so 1234567890.07
    // must come back as exactly 123456789007. A null field gives std::nullopt rather than zero.
    EXPECT_EQ(t.decimal(1, v, 2), std::optional<qint64>(123456789007));
    EXPECT_EQ(t.decimal(2, v, 2), std::nullopt);
    EXPECT_EQ(t.localiza(di, "nada"), -1);
    // A missing field is -1 for indiceCampo, while campoObrigatorio throws ErroArquivo for the
    // same name.
    EXPECT_EQ(t.indiceCampo("FALTA"), -1);
    EXPECT_THROW(t.campoObrigatorio("FALTA"), ErroArquivo);
}

TEST(TabelaDbf, arquivoAusenteOuInvalidoEErroDeArquivo)
{
    QTemporaryDir dir;
    // A path with no file fails in the constructor, not on a later read.
    EXPECT_THROW(TabelaDbf(dir.filePath("nao.dbf")), ErroArquivo);
    QFile lixo(dir.filePath("lixo.dbf"));
    // A file of plain text that cannot parse as a table fails the same way.
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é uma tabela");
    lixo.close();
    EXPECT_THROW(TabelaDbf(dir.filePath("lixo.dbf")), ErroArquivo);
}

TEST(TabelaDbf, nomeDoArquivoSemCaixa)
{
    QTemporaryDir dir;
    // An empty table whose name on disk is in mixed case.
    criaDbfTeste(dir.filePath("QxProc.dbf"), 0x02, campos, {});
    // arquivoSemCaixa must find the file by an upper-case name and return the name as it exists on
    // disk.
    EXPECT_EQ(arquivoSemCaixa(dir.path(), "QXPROC.DBF"), dir.filePath("QxProc.dbf"));
    // No match gives an empty QString.
    EXPECT_EQ(arquivoSemCaixa(dir.path(), "OUTRO.DBF"), QString());
}

// The types the sibling product's tables use, one row per case: each row's stored bytes and what
// each reader gives for them.
TEST(TabelaDbf, leDataNumeroELogico)
{
    // One row per case: the bytes stored in DATA, VALOR and OK, and what data, numero, decimal and
    // logico must return for them. An invalid QDate or an empty optional means the reader gives
    // nothing.
    struct Caso
    {
        QByteArray data, valor, logico;
        QDate esperadaData;
        std::optional<double> esperadoNumero;
        std::optional<qint64> esperadoCentavos;
        std::optional<bool> esperadoLogico;
    };
    // Rows 0 and 1 are well-formed: 12.5 at two decimals is 1250 and -0.07 is -7, and lower-case
    // "y" counts as true. Row 2 has blank values, and row 3 a zero date and the overflow mark
    // "*****". Row 4 has a 13th month, a number cut at its exponent and a "?" logical. Row 5 has
    // null fields and a blank logical. Only "T", "y", "F" and "n" give a logical value.
    const QList<Caso> casos{
        {"20240131", "12.5", "T", QDate(2024, 1, 31), 12.5, 1250, true},
        {"19991231", "-0.07", "y", QDate(1999, 12, 31), -0.07, -7, true},
        {"", "", "F", QDate(), std::nullopt, std::nullopt, false},
        {"00000000", "*****", "n", QDate(), std::nullopt, std::nullopt, false},
        {"20241340", "1e", "?", QDate(), std::nullopt, std::nullopt, std::nullopt},
        {QByteArray(), QByteArray(), " ", QDate(), std::nullopt, std::nullopt, std::nullopt},
    };
    QTemporaryDir dir;
    const QString arq = dir.filePath("tipos.dbf");
    QList<QList<QByteArray>> linhas;
    for (const Caso &c : casos)
        linhas << QList<QByteArray>{c.data, c.valor, c.logico};
    // Language byte 0x57 makes the table CP1252 (see the ansi code-page case). criaDbfTeste writes
    // every non-number value here byte for byte.
    criaDbfTeste(arq,
                 0x57,
                 {{"DATA", FTDate, 8, 0}, {"VALOR", FTDouble, 12, 2}, {"OK", FTLogical, 1, 0}},
                 linhas);
    const TabelaDbf t(arq);
    EXPECT_EQ(t.tipoCampo(0), 'D');
    EXPECT_EQ(t.tipoCampo(1), 'N');
    EXPECT_EQ(t.tipoCampo(2), 'L');
    // Asking the type of a field past the last one (index 3 of 3) gives '\0' rather than failing.
    EXPECT_EQ(t.tipoCampo(3), '\0');
    for (int r = 0; r < casos.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(t.data(r, 0), casos[r].esperadaData);
        const std::optional<double> n = t.numero(r, 1);
        // ASSERT ends this record's checks when presence differs, so the dereference below only
        // runs when both sides hold a value.
        ASSERT_EQ(n.has_value(), casos[r].esperadoNumero.has_value());
        if (n) {
            EXPECT_DOUBLE_EQ(*n, *casos[r].esperadoNumero);
        }
        EXPECT_EQ(t.decimal(r, 1, 2), casos[r].esperadoCentavos);
        EXPECT_EQ(t.logico(r, 2), casos[r].esperadoLogico);
    }
    // Any field reads as text, a date as stored.
    EXPECT_EQ(t.texto(0, 0), "20240131");
    // Past the last record or field: nothing, no crash.
    EXPECT_EQ(t.texto(casos.size(), 0), QString());
    EXPECT_EQ(t.data(0, 9), QDate());
}

// The sibling product's folder comes from a setting typed on Windows: with or without a final
// separator, either separator, and its files in any case.
TEST(TabelaDbf, arquivoQuilomSemCaixaComOuSemSeparadorFinal)
{
    QTemporaryDir dir;
    criaDbfTeste(dir.filePath("qxproc.dbf"), 0x02, campos, {});
    // An empty file with an executable-style name in mixed case, showing that arquivoQuilom finds
    // any file, not just tables.
    QFile exe(dir.filePath("Quilom.Exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    const QString p = dir.path();
    struct Caso
    {
        QString pasta, nome, esperado;
    };
    // Folder spellings cover: no final separator, a final '/' or '\', surrounding blanks, and
    // backslashes throughout. Expected paths are the names as they exist on disk. The last four
    // rows show that an unknown name, a missing subfolder, an empty folder and an empty name each
    // give an empty result.
    const QList<Caso> casos{
        {p, "QXPROC.DBF", dir.filePath("qxproc.dbf")},
        {p + "/", "QXPROC.DBF", dir.filePath("qxproc.dbf")},
        {p + "\\", "QXPROC.DBF", dir.filePath("qxproc.dbf")},
        {" " + p + "/ ", "qxproc.dbf", dir.filePath("qxproc.dbf")},
        {QString(p).replace('/', '\\') + "\\", "QXPROC.DBF", dir.filePath("qxproc.dbf")},
        {p, "QUILOM.EXE", dir.filePath("Quilom.Exe")},
        {p, "QXIMPT.DBF", ""},
        {p + "/nada", "QXPROC.DBF", ""},
        {"", "QXPROC.DBF", ""},
        {p, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pasta.toStdString() + " " + c.nome.toStdString());
        // cleanPath on both sides lets the returned path carry a doubled or trailing separator.
        // The second check states the empty or non-empty outcome on its own.
        EXPECT_EQ(QDir::cleanPath(arquivoQuilom(c.pasta, c.nome)), QDir::cleanPath(c.esperado));
        EXPECT_EQ(arquivoQuilom(c.pasta, c.nome).isEmpty(), c.esperado.isEmpty());
    }
}

// QXDOCS: several rows per process, the file in no order, other processes before, between and
// after; keys differing in case and blanks are the same owner.
TEST(OrdemDbf, corridaDoDonoPegaSoSuasLinhasNaOrdemDoArquivo)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("QXDOCS.DBF");
    // Rows in file order: 0 IMP0002/x1, 1 imp0001/a1, 2 IMP0003/y1, 3 " IMP0001"/a2, 4 deleted, 5
    // IMP00011/z1, 6 IMP0001/a3, 7 IMP0002/x2. Owner IMP0001 is thus rows 1, 3 and 6, with other
    // owners between them, and IMP00011 shares its prefix.
    criaDbfTeste(
        arq,
        0x02,
        {{"REGISTRO", FTString, 12, 0}, {"TIPO", FTString, 3, 0}, {"NUMERO", FTString, 10, 0}},
        {{"IMP0002", "BL", "x1"},
         {"imp0001", "BL", "a1"},
         {"IMP0003", "BL", "y1"},
         {" IMP0001", "FAT", "a2"},
         {"IMP0001", "OUT", "apagado"},
         {"IMP00011", "BL", "z1"},
         {"IMP0001", "PL", "a3"},
         {"IMP0002", "FAT", "x2"}},
        {4});
    const TabelaDbf t(arq);
    // The key field is named in lower case. The 7 live records are sorted by REGISTRO ignoring
    // case and blanks, keeping file order among equal keys.
    const OrdemDbf o(t, {"registro"});
    EXPECT_EQ(o.tamanho(), 7); // the deleted row is not in the order
    const int numero = t.campoObrigatorio("NUMERO");
    const auto numeros = [&](const QList<int> &regs) {
        QStringList r;
        for (int reg : regs)
            r << t.texto(reg, numero);
        return r;
    };
    // corrida gives the record numbers of every row whose key equals the argument, after the same
    // trimming and case folding, in file order: rows 1, 3 and 6 here.
    EXPECT_EQ(numeros(o.corrida("Imp0001 ")), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(numeros(o.corrida("IMP0002")), (QStringList{"x1", "x2"}));
    EXPECT_EQ(numeros(o.corrida("IMP0003")), (QStringList{"y1"})); // up to the table's end
    EXPECT_TRUE(o.corrida("IMP0009").isEmpty());
    EXPECT_TRUE(o.corrida("IMP").isEmpty()); // a prefix is not the owner
    // The order itself: by the key, equal keys in file order.
    QStringList todos;
    for (int p = 0; p < o.tamanho(); ++p)
        todos << t.texto(o.registro(p), numero);
    // IMP00011 sorts after IMP0001 and before IMP0002, which puts z1 between the two owners' runs.
    EXPECT_EQ(todos, (QStringList{"a1", "a2", "a3", "z1", "x1", "x2", "y1"}));
    // registro gives -1 for any position outside 0 to tamanho()-1.
    EXPECT_EQ(o.registro(-1), -1);
    EXPECT_EQ(o.registro(7), -1);
}

// QXMAPA is searched by IMPORTADOR;TABELA;CODAUXIL, QXRATE by CODIGO;DATA (a date field);
// values without case and blanks, a partial key of the first fields.
TEST(OrdemDbf, localizaPorVariosCampos)
{
    QTemporaryDir dir;
    const QString mapa = dir.filePath("qxmapa.dbf");
    // The FRETIV/Pais rows hold CODAUXIL "249", "105" and "10", so text order is "10", "105",
    // "249". A row of another importer and a Moeda row sit among them in the file.
    criaDbfTeste(mapa,
                 0x02,
                 {{"IMPORTADOR", FTString, 6, 0},
                  {"TABELA", FTString, 10, 0},
                  {"CODAUXIL", FTString, 5, 0},
                  {"CODDRAVO", FTString, 5, 0}},
                 {{"FRETIV", "Pais", "249", "US"},
                  {"000123", "Pais", "105", "XX"},
                  {"FRETIV", "Moeda", "105", "YY"},
                  {"FRETIV", "Pais", "105", "BR"},
                  {"FRETIV", "Pais", "10", "ZZ"}});
    const TabelaDbf m(mapa);
    const OrdemDbf om(m, {"IMPORTADOR", "TABELA", "CODAUXIL"});
    const int dravo = m.campoObrigatorio("CODDRAVO");
    const auto achado = [&](const QStringList &chave) {
        // localiza returns a position in the order, not a record number, or -1 when nothing
        // matches; values are compared trimmed and without case.
        const int p = om.localiza(chave);
        return p < 0 ? QString("-") : m.texto(om.registro(p), dravo);
    };
    EXPECT_EQ(achado({"fretiv", "PAIS", " 105 "}), "BR");
    EXPECT_EQ(achado({"FRETIV", "Pais", "10"}), "ZZ");
    // "1" is a prefix of "10" and "105" but equals neither, so no match.
    EXPECT_EQ(achado({"FRETIV", "Pais", "1"}), "-");
    EXPECT_EQ(achado({"FRETIV", "Pais", "999"}), "-");
    EXPECT_EQ(achado({"FRETIV", "Pais"}), "ZZ"); // the first of the partial key, "10" < "105"
    EXPECT_EQ(achado({"FRETIV"}), "YY");         // "moeda" < "pais"
    EXPECT_EQ(achado({"NINGUEM"}), "-");

    const QString rate = dir.filePath("QXRATE.DBF");
    // DATA is a date field. The cases below show a searched date accepted as yyyymmdd, yyyy-MM-dd
    // or dd/MM/yyyy, and text that is no date matching nothing.
    criaDbfTeste(rate,
                 0x02,
                 {{"CODIGO", FTString, 3, 0}, {"DATA", FTDate, 8, 0}, {"TX_REAL", FTDouble, 12, 4}},
                 {{"220", "20240201", "4.9500"},
                  {"220", "20240131", "4.9000"},
                  {"978", "20240131", "5.3000"},
                  {"220", "", "1.0000"}});
    const TabelaDbf r(rate);
    const OrdemDbf orr(r, {"CODIGO", "DATA"});
    const int taxa = r.campoObrigatorio("TX_REAL");
    const auto taxaEm = [&](const QString &moeda, const QString &data) {
        const int p = orr.localiza({moeda, data});
        // -1 marks no match, -2 a match whose rate reads as empty.
        return p < 0 ? -1.0 : r.numero(orr.registro(p), taxa).value_or(-2);
    };
    EXPECT_DOUBLE_EQ(taxaEm("220", "20240131"), 4.9);
    EXPECT_DOUBLE_EQ(taxaEm("220", "2024-02-01"), 4.95);
    EXPECT_DOUBLE_EQ(taxaEm("978", "31/01/2024"), 5.3);
    EXPECT_DOUBLE_EQ(taxaEm("978", "20240201"), -1);
    EXPECT_DOUBLE_EQ(taxaEm("220", "não é data"), -1);
    // Dates order by date, a blank date first.
    QStringList ordem;
    for (int p = 0; p < orr.tamanho(); ++p)
        ordem << r.texto(orr.registro(p), taxa);
    // The blank date sorts first among code 220, then its two dates in time order, then code 978.
    EXPECT_EQ(ordem, (QStringList{"1.0000", "4.9000", "4.9500", "5.3000"}));

    try {
        // Naming a field the table lacks makes the OrdemDbf constructor throw; the message must
        // name both the field and the table's path.
        const OrdemDbf falta(r, {"CODIGO", "NAO_HA"});
        ADD_FAILURE() << "campo inexistente aceito";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains("NAO_HA"));
        EXPECT_TRUE(e.texto().contains(rate));
    }
}

// Numbers order by value, not by their digits.
TEST(OrdemDbf, numerosPorValor)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("n.dbf");
    // Values 10, 9.5, -1, blank and 100. Text order would put "100" before "9.5"; by value the
    // blank comes first, then -1, 9.5, 10, 100.
    criaDbfTeste(arq,
                 0x02,
                 {{"VALOR", FTDouble, 10, 2}, {"NOME", FTString, 5, 0}},
                 {{"10", "dez"}, {"9.5", "nove"}, {"-1", "menos"}, {"", "nulo"}, {"100", "cem"}});
    const TabelaDbf t(arq);
    const OrdemDbf o(t, {"VALOR"});
    QStringList nomes;
    for (int p = 0; p < o.tamanho(); ++p)
        nomes << t.texto(o.registro(p), 1);
    EXPECT_EQ(nomes, (QStringList{"nulo", "menos", "nove", "dez", "cem"}));
    // "9.50" is matched as a number, so it finds the stored 9.5, while "9.4" finds nothing.
    EXPECT_EQ(t.texto(o.registro(o.localiza({"9.50"})), 1), "nove");
    EXPECT_EQ(o.localiza({"9.4"}), -1);
}

// A damaged or cut file is refused when opened, with a message naming it; shapelib alone would
// trust the header's record count and size.
TEST(TabelaDbf, arquivoDanificadoEErroNomeandoOArquivo)
{
    QTemporaryDir dir;
    const QString bom = dir.filePath("bom.dbf");
    // A valid four-record table; the cases below damage copies of its bytes.
    criaDbfTeste(bom,
                 0x02,
                 campos,
                 {{"1", "um", "1"}, {"2", "dois", "2"}, {"3", "tres", "3"}, {"4", "quatro", "4"}});
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    // Header length, the little-endian 16-bit value at bytes 8 and 9 of a dBase header;
    // cortadoNosCampos cuts the file 10 bytes before the header ends, inside the field
    // descriptors.
    const int cabecalho = quint8(original[8]) | quint8(original[9]) << 8;

    struct Caso
    {
        const char *nome;
        std::function<QByteArray(QByteArray)> dano;
    };
    // Each case breaks one header value or the file's length. The record count at bytes 4-7
    // becomes a huge 32-bit number. The header length at 8-9 becomes 65535, past the file's end.
    // The record length at 10-11 becomes zero. Other cases cut the file inside the records, cut it
    // at 20 bytes, or leave it empty.
    const QList<Caso> casos{
        {"cortadoNosRegistros",
         [](QByteArray b) {
             return b.left(b.size() - 30);
         }},
        {"soMeioCabecalho",
         [](QByteArray b) {
             return b.left(20);
         }},
        {"cortadoNosCampos",
         [&](QByteArray b) {
             return b.left(cabecalho - 10);
         }},
        {"muitosRegistros",
         [](QByteArray b) {
             b[4] = char(0xFF);
             b[5] = char(0xFF);
             b[6] = char(0xFF);
             b[7] = char(0x7F);
             return b;
         }},
        {"cabecalhoAlemDoArquivo",
         [](QByteArray b) {
             b[8] = char(0xFF);
             b[9] = char(0xFF);
             return b;
         }},
        {"registroDeTamanhoZero",
         [](QByteArray b) {
             b[10] = 0;
             b[11] = 0;
             return b;
         }},
        // The first field claims 200 characters: past the end of the record.
        {"campoAlemDoRegistro",
         [](QByteArray b) {
             b[32 + 16] = char(200);
             return b;
         }},
        {"vazio",
         [](QByteArray) {
             return QByteArray();
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arq = dir.filePath(QString("%1.dbf").arg(c.nome));
        QFile g(arq);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(c.dano(original));
        g.close();
        // Every damaged copy must fail in the constructor, and the error text must include that
        // copy's file name.
        try {
            const TabelaDbf t(arq);
            ADD_FAILURE() << "aberto";
        } catch (const ErroArquivo &e) {
            EXPECT_TRUE(e.texto().contains(QString("%1.dbf").arg(c.nome)))
                << e.texto().toStdString();
        }
    }
    // The undamaged file still opens, with no final end-of-file byte too.
    const QString semFim = dir.filePath("semFim.dbf");
    QFile g(semFim);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(original.endsWith('\x1A') ? original.chopped(1) : original);
    g.close();
    const TabelaDbf t(semFim);
    // All four records are still counted and readable without the end mark.
    EXPECT_EQ(t.registros(), 4);
    EXPECT_EQ(t.texto(3, 1), "quatro");
}

} // namespace
