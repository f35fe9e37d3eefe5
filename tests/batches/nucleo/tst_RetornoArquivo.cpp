/*
 * Tests the reading and writing of a batch return in XML, and the helpers built on it. `leRetorno`
 * turns the bytes into one `RegistroRetorno` per `ItemLote`, `escreveRetorno` writes such a list
 * back, and `leArquivoRetorno` reads the same from a file. Faults of the whole document throw
 * `ErroArquivo` with a reason; a fault in one entry's fields only fills that entry's `recusa`.
 * `textoErroLote`, `dataRetorno` and `numeroInvalido` format errors, parse dates and check
 * numbers. The limits `LarguraTextoRetorno`, `AtributosMaximosRetorno`, `TamanhoMaximoRetorno` and
 * `ProfundidadeMaximaRetorno` are exercised at and just past their edges.
 */
#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Erros.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wraps the given fields in a UTF-8 document with one `RetornoLote` root holding a single
// `ItemLote`, so a test lists only the fields it cares about.
QByteArray entrada(const QByteArray &campos)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RetornoLote><ItemLote>" + campos +
           "</ItemLote></RetornoLote>";
}

TEST(RetornoArquivo, leCamposDeCadaEntradaSemLigarParaCaixa)
{
    // Element names come in upper, lower and mixed case, values carry surrounding blanks, and a
    // comment, an unknown `outroCampo` and a `cabecalho` with its own `status` sit among the
    // entries. The expectations show that names match without regard to case, values are trimmed,
    // and only fields directly inside an entry count.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- resposta do registro -->\n"
        "<RETORNOLOTE>\n"
        " <ITEMLOTE>\n"
        "  <NOMEARQUIVOXML> RAS0001.xml </NOMEARQUIVOXML>\n"
        "  <numeroRas>12/34567890</numeroRas>\n"
        "  <dataGeracaoProtocolo>2015-03-27T14:05:00</dataGeracaoProtocolo>\n"
        "  <status> PS </status>\n"
        "  <outroCampo><qualquer>x</qualquer></outroCampo>\n"
        " </ITEMLOTE>\n"
        " <cabecalho><status>XX</status></cabecalho>\n"
        " <itemLote>\n"
        "  <nomeArquivoXML>RP1R1.xml</nomeArquivoXML>\n"
        "  <idPagamento>123.456.789-012</idPagamento><numeroRF/><numeroRVS></numeroRVS>\n"
        "  <dataGeracaoProtocolo>2015-03-27</dataGeracaoProtocolo>\n"
        "  <status>FA</status>\n"
        "  <erroLote><codigoErro>123</codigoErro>\n"
        "   <detalhamentoErro><itemErro> a </itemErro><itemErro>b &amp; c</itemErro>"
        "</detalhamentoErro></erroLote>\n"
        "  <erroLote><codigoErro>9</codigoErro></erroLote>\n"
        " </itemLote>\n"
        "</RETORNOLOTE>\n";
    // The `cabecalho` is not an entry, so only the two item elements produce records.
    const QList<RegistroRetorno> r = leRetorno(xml);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].nomeArquivo, QStringLiteral("RAS0001.xml"));
    // The slash in `12/34567890` is taken out, leaving `1234567890`; the dots and dash of
    // `idPagamento` go the same way below.
    EXPECT_EQ(r[0].numeroRAS, QStringLiteral("1234567890"));
    // A date followed by a time still gives just the date.
    EXPECT_EQ(r[0].dataGeracao, QDate(2015, 3, 27));
    EXPECT_EQ(r[0].status, QStringLiteral("PS"));
    EXPECT_TRUE(r[0].erros.isEmpty());
    // An entry without `erroLote` formats to an empty string.
    EXPECT_EQ(textoErroLote(r[0]), QString());
    EXPECT_EQ(r[1].idPagamento, QStringLiteral("123456789012"));
    // Both the self-closing `numeroRF` and the empty `numeroRVS` read as empty strings.
    EXPECT_EQ(r[1].numeroRF, QString());
    ASSERT_EQ(r[1].erros.size(), 2);
    // Traced: the first error has code 123 and items ` a ` and `b &amp; c`, giving `123 - a b & c`
    // once trimmed and unescaped. The second has only code 9, giving `9 -`. The two are joined
    // with `; `.
    EXPECT_EQ(textoErroLote(r[1]), QStringLiteral("123 - a b & c; 9 -"));
    // An empty `recusa` marks an entry whose fields were all accepted.
    EXPECT_EQ(r[0].recusa, QString());
    EXPECT_EQ(r[1].recusa, QString());
}

// The registry's own shape, with every element it may send: our keys, the operations and
// payment items of the entry, error descriptions.
TEST(RetornoArquivo, leOFormatoDoRegistro)
{
    // Besides the fields `RegistroRetorno` keeps, the entry carries company keys, operation and
    // payment-item blocks and a namespace declaration on the root. None of these stops the entry
    // from being read.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<RetornoLote xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        " <ItemLote>\n"
        "  <NumeroRASEmpresa>RAS0001</NumeroRASEmpresa>\n"
        "  <NumeroRAS>1400000012</NumeroRAS>\n"
        "  <IdPagamentoEmpresa>P1</IdPagamentoEmpresa>\n"
        "  <IdPagamento>123456789012</IdPagamento>\n"
        "  <NomeArquivoXML>RPP1RAS0001.xml</NomeArquivoXML>\n"
        "  <DataGeracaoProtocolo>2016-07-01T09:30:15</DataGeracaoProtocolo>\n"
        "  <RetornoOperacao><NumeroOperacaoEmpresa>1</NumeroOperacaoEmpresa></RetornoOperacao>\n"
        "  <RetornoOperacao><NumeroOperacaoEmpresa>2</NumeroOperacaoEmpresa></RetornoOperacao>\n"
        "  <RetornoItemPagamento><IdItemPagamentoEmpresa>7</IdItemPagamentoEmpresa>"
        "<NumeroOperacaoEmpresa>1</NumeroOperacaoEmpresa></RetornoItemPagamento>\n"
        "  <Status>FA</Status>\n"
        "  <ErroLote>\n"
        "   <CodigoErro>E0123</CodigoErro>\n"
        "   <DescricaoErro> Valor pago maior que o valor da operação </DescricaoErro>\n"
        "   <DetalhamentoErro><ItemErro>Operação 1</ItemErro><ItemErro>Item 7</ItemErro>"
        "</DetalhamentoErro>\n"
        "  </ErroLote>\n"
        "  <ErroLote>\n"
        "   <CodigoErro>E0200</CodigoErro>\n"
        "   <DescricaoErro>Data de pagamento anterior ao início da operação</DescricaoErro>\n"
        "  </ErroLote>\n"
        " </ItemLote>\n"
        "</RetornoLote>\n";
    const QList<RegistroRetorno> r = leRetorno(xml);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].nomeArquivo, QStringLiteral("RPP1RAS0001.xml"));
    EXPECT_EQ(r[0].numeroRAS, QStringLiteral("1400000012"));
    EXPECT_EQ(r[0].idPagamento, QStringLiteral("123456789012"));
    EXPECT_EQ(r[0].dataGeracao, QDate(2016, 7, 1));
    EXPECT_EQ(r[0].status, QStringLiteral("FA"));
    EXPECT_EQ(r[0].recusa, QString());
    ASSERT_EQ(r[0].erros.size(), 2);
    // The blanks around `DescricaoErro` are trimmed.
    EXPECT_EQ(r[0].erros[0].descricao,
              QString::fromUtf8("Valor pago maior que o valor da operação"));
    // Each error formats as code, ` - `, description, then `: ` and its items joined by single
    // spaces. Errors are joined by `; `, and the second has no items, so it ends at its
    // description.
    EXPECT_EQ(textoErroLote(r[0]),
              QString::fromUtf8("E0123 - Valor pago maior que o valor da operação: Operação 1 "
                                "Item 7; E0200 - Data de pagamento anterior ao início da "
                                "operação"));
}

TEST(RetornoArquivo, escreveOFormatoDoRegistro)
{
    // Only some fields are filled, to show that empty ones are left out of the output.
    RegistroRetorno a;
    a.nomeArquivo = QStringLiteral("RAS1.xml");
    a.numeroRAS = QStringLiteral("1400000012");
    a.dataGeracao = QDate(2016, 7, 1);
    a.status = QStringLiteral("PS");
    RegistroRetorno b;
    b.nomeArquivo = QStringLiteral("RAS2.xml");
    b.status = QStringLiteral("FA");
    // The initializer order is code, items, description, as also used by the parameterised cases
    // below.
    b.erros = {ErroRetorno{QStringLiteral("E1"), {}, QStringLiteral("Campo inválido")}};
    // The output is bytes; decoding as UTF-8 lets the accented description be compared as text.
    const QString xml = QString::fromUtf8(escreveRetorno({a, b}));
    // Elements come out with no whitespace between them, in the order `NumeroRAS`,
    // `NomeArquivoXML`, `DataGeracaoProtocolo`, `Status`. A date is written with a midnight time.
    // Only a substring is checked, so the prolog before the root is left free.
    EXPECT_TRUE(xml.contains(QStringLiteral("<RetornoLote><ItemLote><NumeroRAS>1400000012"
                                            "</NumeroRAS><NomeArquivoXML>RAS1.xml"
                                            "</NomeArquivoXML><DataGeracaoProtocolo>2016-07-01"
                                            "T00:00:00</DataGeracaoProtocolo><Status>PS</Status>"
                                            "</ItemLote>")))
        << xml.toStdString();
    // A failed file has no number and no date; an error without items no details.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ItemLote><NomeArquivoXML>RAS2.xml</NomeArquivoXML>"
                                            "<Status>FA</Status><ErroLote><CodigoErro>E1"
                                            "</CodigoErro><DescricaoErro>Campo inválido"
                                            "</DescricaoErro></ErroLote></ItemLote>"
                                            "</RetornoLote>")))
        << xml.toStdString();
}

TEST(RetornoArquivo, erroSemItensPerdeOBrancoFinal)
{
    // Only the code is set, which gives the shortest form of an error line.
    RegistroRetorno r;
    r.erros = {ErroRetorno{QStringLiteral("77"), {}}};
    // The text is `77 -`, with no space after the dash, because there is neither a description nor
    // items to follow it.
    EXPECT_EQ(textoErroLote(r), QStringLiteral("77 -"));
}

TEST(RetornoArquivo, textosLongosSaoCortadosNaLarguraDaColuna)
{
    // The code is 5000 characters, far beyond any column width.
    const QByteArray longo(5000, 'x');
    const QList<RegistroRetorno> r = leRetorno(
        entrada("<nomeArquivoXML>a.xml</nomeArquivoXML><status>FA</status><erroLote><codigoErro>" +
                longo + "</codigoErro></erroLote>"));
    ASSERT_EQ(r.size(), 1);
    // The code is cut to exactly `LarguraTextoRetorno` characters rather than refused, and the
    // entry still counts as one record.
    EXPECT_EQ(r[0].erros[0].codigo.size(), LarguraTextoRetorno);
}

TEST(RetornoArquivo, escritoELidoDevolveAsMesmasEntradas)
{
    RegistroRetorno a;
    // The `<` and `&` in the name must be escaped on writing and restored on reading for the
    // comparison below to hold.
    a.nomeArquivo = QStringLiteral("RVS<1>&.xml");
    a.numeroRVS = QStringLiteral("0123456789");
    a.dataGeracao = QDate(2026, 12, 11);
    a.status = QStringLiteral("PR");
    RegistroRetorno b;
    b.nomeArquivo = QStringLiteral("RF1V1.xml");
    b.status = QStringLiteral("EX");
    b.erros = {ErroRetorno{QStringLiteral("5"), {QStringLiteral("um"), QStringLiteral("dois")}}};
    // Writes both records and reads the bytes back, so both directions must agree on element names
    // and escaping.
    const QList<RegistroRetorno> lidos = leRetorno(escreveRetorno({a, b}));
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[0].nomeArquivo, a.nomeArquivo);
    EXPECT_EQ(lidos[0].numeroRVS, a.numeroRVS);
    EXPECT_EQ(lidos[0].dataGeracao, a.dataGeracao);
    // A record written without a date reads back as a null `QDate`.
    EXPECT_EQ(lidos[1].dataGeracao, QDate());
    // The error had items `um` and `dois` and no description, giving `5 - um dois`.
    EXPECT_EQ(textoErroLote(lidos[1]), QStringLiteral("5 - um dois"));
}

// One case of the error text. `nome` becomes the test's name suffix, `erros` is assigned to a
// fresh record, and `texto` is the expected UTF-8 result.
struct CasoTextoErro
{
    const char *nome;
    QList<ErroRetorno> erros;
    const char *texto;
};

class TextoErroLote : public testing::TestWithParam<CasoTextoErro>
{
};

TEST_P(TextoErroLote, cadaErroComCodigoDescricaoEItens)
{
    RegistroRetorno r;
    // Only `erros` is set, so the result depends on nothing else in the record.
    r.erros = GetParam().erros;
    EXPECT_EQ(textoErroLote(r), QString::fromUtf8(GetParam().texto));
}

// The cases show that items are trimmed, empty items are skipped, the description is trimmed and
// followed by a colon only when items follow, and no errors give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    TextoErroLote,
    testing::Values(CasoTextoErro{"nenhum", {}, ""},
                    CasoTextoErro{"codigoEItens", {ErroRetorno{"123", {" a ", "b"}}}, "123 - a b"},
                    CasoTextoErro{"codigoEDescricao",
                                  {ErroRetorno{"E1", {}, " Campo inválido "}},
                                  "E1 - Campo inválido"},
                    CasoTextoErro{"tudo",
                                  {ErroRetorno{"E1", {"x"}, "Campo inválido"}},
                                  "E1 - Campo inválido: x"},
                    CasoTextoErro{"itemVazio", {ErroRetorno{"E1", {"", "x"}}}, "E1 - x"},
                    CasoTextoErro{"dois",
                                  {ErroRetorno{"E1", {"x"}, "Um"}, ErroRetorno{"E2", {"y", "z"}}},
                                  "E1 - Um: x; E2 - y z"}),
    [](const auto &i) { return std::string(i.param.nome); });

// One date case. `texto` is parsed as Latin-1, and a null `QDate` in `data` means the text must be
// refused.
struct CasoData
{
    const char *nome;
    const char *texto;
    QDate data;
};

class DataRetorno : public testing::TestWithParam<CasoData>
{
};

TEST_P(DataRetorno, montaADataPelosNumeros)
{
    // `dataRetorno` takes the date from the digits and returns a null `QDate` when it cannot build
    // a valid one.
    EXPECT_EQ(dataRetorno(QString::fromLatin1(GetParam().texto)), GetParam().data);
}

// Accepted: year, month and day with four, two and two digits separated by dashes, optionally
// followed by a time or a zone offset. Refused: impossible calendar days, another field order,
// single-digit fields, a letter O instead of zero, a leading sign, a digit right after the day,
// and a missing day.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    DataRetorno,
    testing::Values(CasoData{"soData", "2015-03-27", QDate(2015, 3, 27)},
                    CasoData{"comHora", "2015-03-27T23:59:59", QDate(2015, 3, 27)},
                    CasoData{"comFuso", "2015-03-27-03:00", QDate(2015, 3, 27)},
                    CasoData{"bissexto", "2016-02-29", QDate(2016, 2, 29)},
                    CasoData{"naoBissexto", "2015-02-29", QDate()},
                    CasoData{"mes13", "2015-13-01", QDate()},
                    CasoData{"dia0", "2015-03-00", QDate()},
                    CasoData{"ordemBrasileira", "27/03/2015", QDate()},
                    CasoData{"semZeros", "2015-3-27", QDate()},
                    CasoData{"letras", "2015-O3-27", QDate()},
                    CasoData{"sinal", "+015-03-27", QDate()},
                    CasoData{"digitoAposODia", "2015-03-271", QDate()},
                    CasoData{"curta", "2015-03", QDate()}),
    [](const auto &i) { return std::string(i.param.nome); });

// One document-level refusal. `trecho` must appear in the `ErroArquivo` text, compared without
// regard to case.
struct CasoRecusa
{
    const char *nome;
    QByteArray xml;
    const char *trecho; // part of the error text
};

class RetornoRecusado : public testing::TestWithParam<CasoRecusa>
{
};

TEST_P(RetornoRecusado, recusaComOMotivo)
{
    // `leRetorno` must throw `ErroArquivo`. Returning normally fails the test, and any other
    // exception type escapes the handler and also fails it.
    try {
        leRetorno(GetParam().xml);
        FAIL() << "accepted";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(QString::fromUtf8(GetParam().trecho), Qt::CaseInsensitive))
            << e.texto().toStdString();
    }
}

// The fewest fields that make an accepted entry: a file name and a known status.
const QByteArray valido = "<nomeArquivoXML>a.xml</nomeArquivoXML><status>PS</status>";

// Builds a document whose `ItemLote` has `n` attributes named `a0`, `a1` and so on. `antes` is
// placed before that element, which lets a case move it to a later line.
QByteArray muitosAtributos(int n, const QByteArray &antes = {})
{
    QByteArray a;
    // For `n` = 2 this appends ` a0="1" a1="1"`.
    for (int i = 0; i < n; ++i)
        a += " a" + QByteArray::number(i) + "=\"1\"";
    return "<RetornoLote>" + antes + "<ItemLote" + a + ">" + valido + "</ItemLote></RetornoLote>";
}

// The text in a wide encoding: each character in `largura` bytes, in the order asked, after
// its byte-order mark when asked.
QByteArray largo(const QByteArray &xml, int largura, bool grandeEndian, bool marca)
{
    QByteArray saida;
    // When a mark is asked for, U+FEFF comes first, so it is encoded like any other character.
    const QString texto = (marca ? QStringLiteral("\uFEFF") : QString()) + QString::fromUtf8(xml);
    for (QChar c : texto) {
        QByteArray bytes(largura, '\0');
        // The low byte goes to the last slot in big-endian order and to the first slot otherwise;
        // the high byte sits next to it. For `<` (0x3C) at width 2 this gives 00 3C big-endian and
        // 3C 00 little-endian. At width 4 the two remaining bytes stay zero.
        bytes[grandeEndian ? largura - 1 : 0] = char(c.unicode() & 0xFF);
        bytes[grandeEndian ? largura - 2 : 1] = char(c.unicode() >> 8);
        saida += bytes;
    }
    return saida;
}

// Declares UTF-16 so the declaration agrees with the wide bytes `largo` makes of it.
const QByteArray documento = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><RetornoLote><ItemLote>" +
                             valido + "</ItemLote></RetornoLote>";

INSTANTIATE_TEST_SUITE_P(
    Casos,
    RetornoRecusado,
    testing::Values(
        // A file saved in UTF-16 (or UTF-32) is refused by its encoding, with or without its
        // byte-order mark.
        CasoRecusa{"utf16ComMarca", largo(documento, 2, false, true), "está em UTF-16"},
        CasoRecusa{"utf16GrandeSemMarca", largo(documento, 2, true, false), "está em UTF-16"},
        CasoRecusa{"utf16GrandeComMarca", largo(documento, 2, true, true), "está em UTF-16"},
        CasoRecusa{"utf32ComMarca", largo(documento, 4, false, true), "está em UTF-32"},
        CasoRecusa{
            "dtdInterna",
            "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><RetornoLote><ItemLote>" +
                valido + "</ItemLote></RetornoLote>",
            "DTD"},
        CasoRecusa{"entidadeExterna",
                   "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><RetornoLote>"
                   "<ItemLote>" +
                       valido + "</ItemLote></RetornoLote>",
                   "DTD"},
        CasoRecusa{"entidadeNaoDeclarada",
                   entrada("<nomeArquivoXML>&e;</nomeArquivoXML><status>PS</status>"),
                   "e"},
        CasoRecusa{"malFormado", "<RetornoLote><ItemLote>" + valido + "</RetornoLote>", "linha"},
        CasoRecusa{"vazio", "", "linha"},
        CasoRecusa{"segundaRaiz", "<RetornoLote/><s/>", "linha"},
        // Another XML file picked by mistake (a batch's data file) reads as no entry at all.
        CasoRecusa{"outraRaiz",
                   "<incluir_RAS><arquivo>" + valido + "</arquivo></incluir_RAS>",
                   "raiz não é RetornoLote"},
        CasoRecusa{"atributosDemais", muitosAtributos(AtributosMaximosRetorno + 1), "atributos"},
        // The shape that kept the XML reader busy for minutes: each attribute is checked
        // against all the earlier ones.
        CasoRecusa{"milharesDeAtributos", muitosAtributos(100000), "atributos"},
        CasoRecusa{"atributosDemaisNaLinha3",
                   muitosAtributos(AtributosMaximosRetorno + 1, "\n<!-- a=1 -->\n"),
                   "linha 3"},
        CasoRecusa{"grandeDemais",
                   entrada(valido) + QByteArray(TamanhoMaximoRetorno, ' '),
                   "grande demais"},
        CasoRecusa{"aninhadoUmNivelAlem",
                   "<RetornoLote><ItemLote>" + valido +
                       QByteArray("<x>").repeated(ProfundidadeMaximaRetorno - 1) +
                       QByteArray("</x>").repeated(ProfundidadeMaximaRetorno - 1) +
                       "</ItemLote></RetornoLote>",
                   "aninhados em mais de"},
        // Millions of levels within the size cap: refused at the first level too many, before
        // the XML reader stacks them.
        CasoRecusa{"milhoesDeNiveis",
                   "<RetornoLote>\n<ItemLote>" + QByteArray("<x a='>'>").repeated(1'300'000),
                   "níveis (linha 2)"}),
    [](const auto &i) { return std::string(i.param.nome); });

// What looks like an attribute but is not one is not counted: '=' in values, comments, CDATA
// sections, processing instructions and texts.
TEST(RetornoArquivo, contaSoOsAtributosDeVerdade)
{
    // Exactly `AtributosMaximosRetorno` attributes on the root, each value holding `=` and double
    // quotes inside single quotes. The document is accepted, so the limit itself is allowed. The
    // hundred `=` signs sit in a comment, a processing instruction, element text and CDATA.
    QByteArray atributos;
    for (int i = 0; i < AtributosMaximosRetorno; ++i)
        atributos += " a" + QByteArray::number(i) + "='x=y=\"z\"'";
    const QByteArray igual(100, '=');
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- <x " + igual +
                           "> --><RetornoLote" + atributos + "><?pi " + igual +
                           "?><ItemLote><nomeArquivoXML>a" + igual +
                           "</nomeArquivoXML><status><![CDATA[PS]]><![CDATA[" + igual +
                           "]]></status></ItemLote></RetornoLote>";
    const QList<RegistroRetorno> r = leRetorno(xml);
    ASSERT_EQ(r.size(), 1);
    // Only the entry count and the name are checked; the name keeps its hundred `=` signs as plain
    // text.
    EXPECT_EQ(r[0].nomeArquivo, QStringLiteral("a") + QString(100, QLatin1Char('=')));
}

// As deep as the limit, in an element passed over, and closed tags that open nothing.
TEST(RetornoArquivo, aceitaAProfundidadeDoLimite)
{
    // A chain of nested `x` elements, each holding a self-closing `y`, sits inside the first entry
    // as content no field reads. A second entry follows, so the whole chain must close correctly
    // for both to be read.
    const QByteArray xml = "<RetornoLote><ItemLote>" + valido +
                           QByteArray("<x><y/>").repeated(ProfundidadeMaximaRetorno - 2) +
                           QByteArray("</x>").repeated(ProfundidadeMaximaRetorno - 2) +
                           "</ItemLote><ItemLote>" + valido + "</ItemLote></RetornoLote>";
    EXPECT_EQ(leRetorno(xml).size(), 2);
}

TEST(RetornoArquivo, arquivoGrandeDemaisNemELido)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The file is written in a temporary directory that is removed when `pasta` goes out of scope.
    QFile f(pasta.filePath(QStringLiteral("r.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(entrada(valido));
    // Adding the cap's worth of blanks after a valid entry makes the file larger than
    // `TamanhoMaximoRetorno`.
    f.write(QByteArray(TamanhoMaximoRetorno, ' '));
    f.close();
    try {
        // `leArquivoRetorno` takes a path and must refuse this file with the same size reason as
        // `leRetorno` gives for bytes.
        leArquivoRetorno(f.fileName());
        FAIL() << "accepted";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("grande demais"))) << e.texto().toStdString();
    }
}

// A fault of one entry's fields stays on that entry; the entries around it are read.
struct CasoEntradaRecusada
{
    // One faulty entry. `campos` fills the middle `ItemLote`, and `trecho` must appear in that
    // entry's `recusa`.
    const char *nome;
    QByteArray campos;
    const char *trecho; // part of the reason
};

class EntradaRecusada : public testing::TestWithParam<CasoEntradaRecusada>
{
};

TEST_P(EntradaRecusada, ficaNaEntradaEAsOutrasSaoLidas)
{
    const QByteArray bom = "<ItemLote>" + valido + "</ItemLote>";
    // The faulty entry sits between two good ones, so the test can see that the fault neither
    // stops reading nor spreads to a neighbour.
    const QList<RegistroRetorno> r =
        leRetorno("<RetornoLote>" + bom + "<ItemLote>" + GetParam().campos + "</ItemLote>" + bom +
                  "</RetornoLote>");
    // Three records come back, so a refused entry stays in the list carrying its reason instead of
    // being dropped.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].recusa, QString());
    EXPECT_EQ(r[2].recusa, QString());
    EXPECT_TRUE(r[1].recusa.contains(QString::fromUtf8(GetParam().trecho)))
        << r[1].recusa.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    EntradaRecusada,
    testing::Values(
        CasoEntradaRecusada{"dataInvalida",
                            valido + "<dataGeracaoProtocolo>2015-02-30</dataGeracaoProtocolo>",
                            "DATAGERACAOPROTOCOLO"},
        CasoEntradaRecusada{"dataBrasileira",
                            valido + "<dataGeracaoProtocolo>27/03/2015</dataGeracaoProtocolo>",
                            "DATAGERACAOPROTOCOLO"},
        CasoEntradaRecusada{"statusDesconhecido",
                            "<nomeArquivoXML>a.xml</nomeArquivoXML><status>OK</status>",
                            "STATUS desconhecido"},
        CasoEntradaRecusada{"semStatus", "<nomeArquivoXML>a.xml</nomeArquivoXML>", "sem STATUS"},
        CasoEntradaRecusada{"semNome", "<status>PS</status>", "sem NOMEARQUIVOXML"},
        CasoEntradaRecusada{
            "elementoNoCampo", valido + "<numeroRAS><b>1</b></numeroRAS>", "dentro de NUMERORAS"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Numbers are read as sent, punctuation taken out; the import checks the one it stores.
TEST(RetornoArquivo, numerosSaoLidosComoVieram)
{
    // A letter, an inner blank and thirteen digits are all kept as sent. Only punctuation is taken
    // out on reading, and checking is left to `numeroInvalido`.
    const QList<RegistroRetorno> r =
        leRetorno(entrada(valido + "<numeroRAS>12A</numeroRAS><numeroRVS>12 34</numeroRVS>"
                                   "<idPagamento>1234567890123</idPagamento>"));
    ASSERT_EQ(r.size(), 1);
    // None of these values makes the entry refused.
    EXPECT_EQ(r[0].recusa, QString());
    EXPECT_EQ(r[0].numeroRAS, QStringLiteral("12A"));
    EXPECT_EQ(r[0].numeroRVS, QStringLiteral("12 34"));
    EXPECT_EQ(r[0].idPagamento, QStringLiteral("1234567890123"));
}

// One number check. `largura` is the allowed digit count; an empty `motivo` means `numeroInvalido`
// must return an empty string, and otherwise its reason must contain `motivo`.
struct CasoNumero
{
    const char *nome;
    const char *numero;
    int largura;
    const char *motivo; // part of the reason; empty: stored
};

class NumeroInvalido : public testing::TestWithParam<CasoNumero>
{
};

TEST_P(NumeroInvalido, soDigitosNaLarguraDaColuna)
{
    const QString m = numeroInvalido(QString::fromUtf8(GetParam().numero), GetParam().largura);
    // Testing the first character for zero is how an empty `motivo` is detected.
    if (!*GetParam().motivo)
        EXPECT_EQ(m, QString());
    else
        EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().motivo))) << m.toStdString();
}

// Only ASCII digits pass; letters, blanks and digits of other scripts give `não numérico`. A
// number longer than `largura` is refused with a reason naming the width, as in `10 dígitos` for
// an eleven-digit registry number and `3 dígitos` for `1234` at width 3. A number shorter than the
// width, such as `12` at width 3, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NumeroInvalido,
    testing::Values(CasoNumero{"registro", "1234567890", LarguraNumeroRegistro, ""},
                    CasoNumero{"aditivo", "12", 3, ""},
                    CasoNumero{"comLetra", "12A", LarguraNumeroRegistro, "não numérico"},
                    CasoNumero{"comBranco", "12 34", LarguraNumeroRegistro, "não numérico"},
                    CasoNumero{"digitoArabe", "١٢", LarguraNumeroRegistro, "não numérico"},
                    CasoNumero{"longo", "12345678901", LarguraNumeroRegistro, "10 dígitos"},
                    CasoNumero{
                        "pagamentoLongo", "1234567890123", LarguraNumeroPagamento, "12 dígitos"},
                    CasoNumero{"aditivoLongo", "1234", 3, "3 dígitos"}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
