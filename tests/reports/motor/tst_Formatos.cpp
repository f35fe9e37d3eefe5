/*
 * Tests how report values are turned into display text. FormatoExibicao::le reads a pattern string
 * and decides its kind from a prefix or from the pattern's shape, and formata renders a QVariant
 * with the result. Each parameterized case reads its pattern first and then overwrites the two
 * null and zero flags, so those flags are tested apart from the parsing. Expected texts use the
 * dot as the thousands separator and the comma as the decimal separator. The cases are grouped
 * into suites for numbers, dates, masks and record numbers; two plain tests cover the pattern
 * kinds and textoSimples.
 */
#include "reports/motor/Formatos.h"

#include "tests/testsupport/Impressao.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Builds a null QVariant that still carries the given type, so a typed null (such as a null Double
// or QDate) can be tested apart from an invalid QVariant.
QVariant nuloDe(QMetaType::Type tipo)
{
    return QVariant(QMetaType(tipo));
}

// One formatting case. The flag defaults equal what FormatoExibicao::le gives (tipoSegueOPadrao
// checks this), so only the cases that change a flag spell it out.
struct Caso
{
    const char *nome;
    QVariant valor;
    QString padrao;
    QString esperado;
    // When false, a null is shown as zero in the pattern: "nuloComoZero" gives "0,00" instead of
    // "".
    bool brancoSeNulo = true;
    // When true, a value that rounds to zero in the pattern comes out empty: 0.001 under
    // "#,##0.00" is hidden, while 0.01 shows as "0,01".
    bool ocultaZeros = false;
};

class Exibicao : public testing::TestWithParam<Caso>
{
};

TEST_P(Exibicao, mostraComoOFormatoPede)
{
    const Caso &c = GetParam();
    FormatoExibicao f = FormatoExibicao::le(c.padrao);
    f.brancoSeNulo = c.brancoSeNulo;
    f.ocultaZeros = c.ocultaZeros;
    // The pattern is streamed into the failure message next to the case name.
    EXPECT_EQ(formata(c.valor, f), c.esperado) << c.padrao.toStdString();
}

// Name generator shared by every suite in this file. gtest requires each name to be unique within
// its suite and made only of letters, digits and underscores, so each nome must be too.
const auto nome = [](const auto &i) {
    return std::string(i.param.nome);
};

// Rounding goes half away from zero on the decimal as written: 1.005 gives "1,01" and -2.345 gives
// "-2,35". A negative that rounds to zero loses its sign. A pattern with ';' has positive,
// negative and zero sections, and quoted text is a literal. Numeric text is parsed, other text
// passes through unchanged, and an empty pattern gives plain text.
INSTANTIATE_TEST_SUITE_P(
    Numeros,
    Exibicao,
    testing::Values(Caso{"milhar", 1234.5, "#,##0.00", "1.234,50"},
                    Caso{"negativo", -1234.5, "#,##0.00", "-1.234,50"},
                    Caso{"milhoes", 1234567.891, "#,##0.###", "1.234.567,891"},
                    Caso{"decimaisOpcionais", 2.5, "#,##0.###", "2,5"},
                    Caso{"semInteiroObrigatorio", 0.5, "#.##", ",5"},
                    Caso{"arredondaParaCima", 0.005, "#,##0.00", "0,01"},
                    Caso{"arredondaODecimalEscrito", 1.005, "#,##0.00", "1,01"},
                    Caso{"negativoArredondaLonge", -2.345, "0.00", "-2,35"},
                    Caso{"negativoQueViraZero", -0.001, "0.00", "0,00"},
                    Caso{"zerosAEsquerda", qint64(42), "000000", "000042"},
                    Caso{"inteiroSemDecimais", 1234.56, "#,##0", "1.235"},
                    Caso{"secaoNegativa", -5, "0.00;(0.00);'zero'", "(5,00)"},
                    Caso{"secaoZero", 0, "0.00;(0.00);'zero'", "zero"},
                    Caso{"prefixoESufixo", 1234.5, "R$ #,##0.00 'líq.'", "R$ 1.234,50 líq."},
                    Caso{"grandeDemaisParaExato", 1e20, "#,##0", "100.000.000.000.000.000.000"},
                    Caso{"textoNumerico", QStringLiteral("1234.5"), "#,##0.00", "1.234,50"},
                    Caso{"textoQueNaoENumero", QStringLiteral("abc"), "#,##0.00", "abc"},
                    Caso{"nuloEmBranco", nuloDe(QMetaType::Double), "#,##0.00", ""},
                    Caso{"nuloComoZero", nuloDe(QMetaType::Double), "#,##0.00", "0,00", false},
                    Caso{"zeroOculto", 0, "#,##0.00", "", true, true},
                    Caso{"quaseZeroOculto", 0.001, "#,##0.00", "", true, true},
                    Caso{"centavoNaoOculto", 0.01, "#,##0.00", "0,01", true, true},
                    Caso{"zeroOcultoSemFormato", 0.0, "", "", true, true},
                    Caso{"zeroSemFormato", 0.0, "", "0"},
                    Caso{"realSemFormato", 1234.5, "", "1234,5"}),
    nome);

// "mm" right after "hh" is read as minutes ("hh:mm" gives 14:07), otherwise as month; "nn" is
// always minutes and "mmmm" is the month's name. ISO text is parsed, and other text passes
// through. With no pattern, the time is shown only when it is not midnight.
INSTANTIATE_TEST_SUITE_P(
    Datas,
    Exibicao,
    testing::Values(
        Caso{"dia", QDate(2024, 3, 5), "dd/mm/yyyy", "05/03/2024"},
        Caso{"diaCurto", QDate(2024, 3, 5), "d/m/yy", "5/3/24"},
        Caso{"horaMinuto",
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
             "dd/mm/yyyy hh:nn:ss",
             "05/03/2024 14:07:09"},
        Caso{"mDepoisDeHoraEMinuto",
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
             "hh:mm dd/mm",
             "14:07 05/03"},
        Caso{"mesPorExtenso", QDate(2024, 3, 5), "d 'de' mmmm 'de' yyyy", "5 de março de 2024"},
        Caso{"textoIso", QStringLiteral("2024-03-05"), "dd/mm/yyyy", "05/03/2024"},
        Caso{"textoQueNaoEData", QStringLiteral("amanhã"), "dd/mm/yyyy", "amanhã"},
        Caso{"nula", nuloDe(QMetaType::QDate), "dd/mm/yyyy", ""},
        Caso{"semFormatoMeiaNoite", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "05/03/2024"},
        Caso{"semFormatoComHora",
             QDateTime(QDate(2024, 3, 5), QTime(8, 1, 2)),
             "",
             "05/03/2024 08:01:02"}),
    nome);

// Digits are taken from the input, ignoring literals already in it and trailing blanks, and poured
// into the 9/0 positions. Short input stops after its last digit ("24/1234"), and extra digits are
// appended ("-89"). A ";0;_" tail is ignored, '>' upper-cases, '\' escapes the next character, and
// L takes a letter.
INSTANTIATE_TEST_SUITE_P(
    Mascaras,
    Exibicao,
    testing::Values(
        Caso{"conhecimento", QStringLiteral("0112345678"), "99/99999999", "01/12345678"},
        Caso{"declaracao", qint64(2412345678), "99/9999999-9", "24/1234567-8"},
        Caso{"jaFormatada", QStringLiteral("24/1234567-8"), "99/9999999-9", "24/1234567-8"},
        Caso{"comBrancosDoChar", QStringLiteral("2412345678   "), "99/9999999-9", "24/1234567-8"},
        Caso{"cnpj", QStringLiteral("12345678000195"), "00.000.000/0000-00", "12.345.678/0001-95"},
        Caso{"cpf", QStringLiteral("12345678909"), "000.000.000-00", "123.456.789-09"},
        Caso{"curta", QStringLiteral("241234"), "99/9999999-9", "24/1234"},
        Caso{"longaNaoPerdeNada", QStringLiteral("24123456789"), "99/9999999-9", "24/1234567-89"},
        Caso{"literaisForaDoLugar", QStringLiteral("24-1234567/8"), "99/9999999-9", "24/1234567-8"},
        Caso{"caudaDelphi", QStringLiteral("2412345678"), "99/9999999-9;0;_", "24/1234567-8"},
        Caso{"escapeEMaiusculas", QStringLiteral("ab12"), ">LL\\-00", "AB-12"},
        Caso{"vazia", QStringLiteral(""), "99/99999999", ""},
        Caso{"nula", QVariant(), "99/99999999", ""},
        Caso{"zeroOculto", 0, "99/99999999", "", true, true}),
    nome);

// A record's number named by its column: the shape every screen and workbook gives it.
INSTANTIATE_TEST_SUITE_P(
    NumerosDosRegistros,
    Exibicao,
    testing::Values(
        Caso{"registroComZeros", QStringLiteral("0000004001"), "registro:NR_RAS", "00/00004001"},
        Caso{"registroDaVenda", QStringLiteral("2400000001  "), "registro:NR_RVS", "24/00000001"},
        Caso{"pagamento", QStringLiteral("240000000012"), "registro:NR_RP", "24/0000000012"},
        Caso{"faturamento", QStringLiteral("240000000012"), "registro:nr_rf", "24/0000000012"},
        Caso{"di", QStringLiteral("2400000011"), "registro:NR_DI", "24/0000001-1"},
        Caso{"re", QStringLiteral("240000000011"), "registro:NR_RE", "24/0000000011"},
        Caso{"nbs", QStringLiteral("101011100"), "registro:ID_NBS", "1.0101.11.00"},
        Caso{"outroTamanhoComoGuardado", QStringLiteral("24000001"), "registro:NR_RAS", "24000001"},
        Caso{"jaComMascara", QStringLiteral("24/00000001"), "registro:NR_RAS", "24/00000001"},
        Caso{"nulo", QVariant(), "registro:NR_RAS", ""}),
    nome);

// A prefix forces the kind and is stripped from padrao, whatever its case ("Data:").
// "numero:00/00" becomes a number even though "00/00" alone has the shape of a mask. Without a
// prefix, the kind follows the pattern's shape, and an empty pattern gives Nenhum.
TEST(FormatoExibicao, tipoSegueOPadrao)
{
    using Tipo = FormatoExibicao::Tipo;
    const struct
    {
        QString padrao;
        Tipo tipo;
        QString semPrefixo;
    } casos[] = {
        {"", Tipo::Nenhum, ""},
        {"#,##0.00", Tipo::Numero, "#,##0.00"},
        {"0.00;(0.00);-", Tipo::Numero, "0.00;(0.00);-"},
        {"R$ #,##0.00", Tipo::Numero, "R$ #,##0.00"},
        {"dd/mm/yyyy", Tipo::Data, "dd/mm/yyyy"},
        {"mmmm/yyyy", Tipo::Data, "mmmm/yyyy"},
        {"hh:nn", Tipo::Data, "hh:nn"},
        {"99/99999999", Tipo::Mascara, "99/99999999"},
        {"99/9999999-9", Tipo::Mascara, "99/9999999-9"},
        {"00.000.000/0000-00", Tipo::Mascara, "00.000.000/0000-00"},
        {"000.000.000-00", Tipo::Mascara, "000.000.000-00"},
        {"numero:00/00", Tipo::Numero, "00/00"},
        {"Data:yyyy", Tipo::Data, "yyyy"},
        {"mascara:00000-000", Tipo::Mascara, "00000-000"},
        {">LL-0000", Tipo::Mascara, ">LL-0000"},
        {"registro:NR_RAS", Tipo::Numeracao, "NR_RAS"},
    };
    // Each case also checks that reading a pattern never changes the default null and zero flags.
    for (const auto &c : casos) {
        const FormatoExibicao f = FormatoExibicao::le(c.padrao);
        EXPECT_EQ(int(f.tipo), int(c.tipo)) << c.padrao.toStdString();
        EXPECT_EQ(f.padrao, c.semPrefixo);
        EXPECT_TRUE(f.brancoSeNulo);
        EXPECT_FALSE(f.ocultaZeros);
    }
}

// A double gets its shortest round-trip text with a decimal comma, so 0.1 + 0.2 shows all 17
// digits and 1e-20 keeps its exponent. A null gives an empty QString, a bool gives "True", and a
// QByteArray is decoded as UTF-8 ("ç").
TEST(FormatoExibicao, textoSimplesDeCadaTipo)
{
    EXPECT_EQ(textoSimples(QVariant()), QString());
    EXPECT_EQ(textoSimples(true), QStringLiteral("True"));
    EXPECT_EQ(textoSimples(qint64(-12)), QStringLiteral("-12"));
    EXPECT_EQ(textoSimples(0.1 + 0.2), QStringLiteral("0,30000000000000004"));
    EXPECT_EQ(textoSimples(1e-20), QStringLiteral("1e-20"));
    EXPECT_EQ(textoSimples(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
    EXPECT_EQ(textoSimples(QByteArray("memo ç")), QStringLiteral("memo ç"));
}

} // namespace
