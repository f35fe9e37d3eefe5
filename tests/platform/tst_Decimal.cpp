/*
 * Table-driven tests for fixed-point decimals held as 64-bit integers scaled by a power of ten.
 * leDecimal reads text at a scale with a point or comma separator, rounding half up on the
 * magnitude and returning an empty optional for anything malformed or beyond 18 digits.
 * formataDecimal and formataDecimalAgrupado write values back, and each format case is read again
 * to check the round trip. decimalDoValor applies the same conversion to a QVariant holding
 * nothing, an integer, a double or text, and every parameterised suite names its instances by the
 * case's nome field.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr auto Ponto = SeparadorDecimal::Ponto;
constexpr auto Virgula = SeparadorDecimal::Virgula;
// Expected result for a refused input: leDecimal and decimalDoValor then give an empty optional,
// which compares equal to nullopt.
constexpr std::nullopt_t recusa = std::nullopt;

} // namespace

// One reading case: texto read at escala fractional digits with separador as the decimal mark must
// give esperado, the value times ten to the scale, e.g. "12.34" at 2 gives 1234 and "1.995" at 2
// rounds up and carries to 200.
struct CasoLeitura
{
    const char *nome;
    const char *texto;
    int escala;
    SeparadorDecimal separador;
    std::optional<qint64> esperado;
};

class LeituraDecimal : public testing::TestWithParam<CasoLeitura>
{
};

TEST_P(LeituraDecimal, le)
{
    const CasoLeitura &c = GetParam();
    // The optional is compared whole, so a refused case passes only when leDecimal also refuses,
    // and an accepted one only on the exact scaled integer.
    EXPECT_EQ(leDecimal(QString::fromUtf8(c.texto), c.escala, c.separador), c.esperado);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraDecimal,
    testing::Values(
        CasoLeitura{"positivo",              "12.34",     2, Ponto, 1234},
        CasoLeitura{"negativo",              "-12.34",    2, Ponto, -1234},
        CasoLeitura{"sinalMais",             "+5",        2, Ponto, 500},
        CasoLeitura{"brancosEmVolta",        " 7.1 ",     2, Ponto, 710},
        CasoLeitura{"soFracao",              ".5",        2, Ponto, 50},
        CasoLeitura{"pontoNoFim",            "5.",        2, Ponto, 500},
        CasoLeitura{"zerosAEsquerda",        "000123.4",  2, Ponto, 12340},
        // Half up on the magnitude: exactly half goes up, negatives away from zero.
        CasoLeitura{"meioSobe",              "0.005",     2, Ponto, 1},
        CasoLeitura{"abaixoDoMeioDesce",     "0.00499",   2, Ponto, 0},
        CasoLeitura{"meioNegativoAfasta",    "-0.005",    2, Ponto, -1},
        CasoLeitura{"negativoQueZera",       "-0.004",    2, Ponto, 0},
        CasoLeitura{"vaiUmAteOsInteiros",    "1.995",     2, Ponto, 200},
        CasoLeitura{"escala4Sobe",           "5.12345",   4, Ponto, 51235},
        CasoLeitura{"escala4NegativaDesce",  "-5.12344",  4, Ponto, -51234},
        CasoLeitura{"escala8Sobe",           "0.123456785", 8, Ponto, 12345679},
        CasoLeitura{"escala8Completa",       "4.9",       8, Ponto, 490000000},
        CasoLeitura{"escalaZero",            "2.5",       0, Ponto, 3},
        // 18 digits at the scale fit; the carry of rounding may reach a 19th.
        CasoLeitura{"dezoitoDigitos",        "1234567890.12345678", 8, Ponto, 123456789012345678},
        CasoLeitura{"carregaAlemDeDezoito",  "9999999999999999.995", 2, Ponto, 1000000000000000000},
        CasoLeitura{"dezenoveDigitos",       "12345678901.0", 8, Ponto, recusa},
        CasoLeitura{"dezenoveInteiros",      "1234567890123456789", 0, Ponto, recusa},
        CasoLeitura{"alemDe64Bits",          "99999999999999999999", 0, Ponto, recusa},
        CasoLeitura{"vazio",                 "",          2, Ponto, recusa},
        CasoLeitura{"soBrancos",             "   ",       2, Ponto, recusa},
        CasoLeitura{"soSinal",               "-",         2, Ponto, recusa},
        CasoLeitura{"soPonto",               ".",         2, Ponto, recusa},
        CasoLeitura{"doisPontos",            "1.2.3",     2, Ponto, recusa},
        CasoLeitura{"virgulaComPonto",       "1,5",       2, Ponto, recusa},
        CasoLeitura{"letraNoFim",            "12a",       2, Ponto, recusa},
        CasoLeitura{"letras",                "abc",       2, Ponto, recusa},
        CasoLeitura{"expoente",              "1e5",       2, Ponto, recusa},
        CasoLeitura{"doisSinais",            "--1",       2, Ponto, recusa},
        CasoLeitura{"brancoAposSinal",       "- 1",       2, Ponto, recusa},
        CasoLeitura{"digitoArabe",           "\u0661",    2, Ponto, recusa},
        CasoLeitura{"escalaForaDaFaixa",     "1",        19, Ponto, recusa},
        // What a user types in Brazil.
        CasoLeitura{"milhar",                "1.234,56",  2, Virgula, 123456},
        CasoLeitura{"semMilhar",             "1234,5",    2, Virgula, 123450},
        CasoLeitura{"milhares",              "1.234.567,891", 2, Virgula, 123456789},
        CasoLeitura{"virgulaNegativoAfasta", "-0,005",    2, Virgula, -1},
        CasoLeitura{"grupoCurto",            "1.23,4",    2, Virgula, recusa},
        CasoLeitura{"primeiroGrupoLongo",    "1234.567,8", 2, Virgula, recusa},
        CasoLeitura{"pontoNoInicio",         ".123,4",    2, Virgula, recusa},
        CasoLeitura{"duasVirgulas",          "1,2,3",     2, Virgula, recusa},
        CasoLeitura{"pontoDecimal",          "1234.56",   2, Virgula, recusa}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

struct CasoFormato
{
    // One formatting case: valor scaled by escala must print exactly as texto, with zeros padded
    // before short values, e.g. 5 at scale 2 is "0.05" and 1 at scale 8 is "0.00000001".
    const char *nome;
    qint64 valor;
    int escala;
    SeparadorDecimal separador;
    const char *texto;
};

class FormatoDecimal : public testing::TestWithParam<CasoFormato>
{
};

TEST_P(FormatoDecimal, formataEVolta)
{
    const CasoFormato &c = GetParam();
    const QString texto = formataDecimal(c.valor, c.escala, c.separador);
    EXPECT_EQ(texto, QString::fromUtf8(c.texto));
    // The most negative value has 19 digits: it can be written, not read back.
    if (c.valor != std::numeric_limits<qint64>::min()) {
        // Reading the printed text with the same scale and separator must give the value back,
        // e.g. "12,3456" with Virgula at scale 4 gives 123456.
        EXPECT_EQ(leDecimal(texto, c.escala, c.separador), c.valor);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoDecimal,
    testing::Values(
        CasoFormato{"negativo",        -123,   2, Ponto,   "-1.23"},
        CasoFormato{"centavos",        5,      2, Ponto,   "0.05"},
        CasoFormato{"centavosNegativo", -5,    2, Ponto,   "-0.05"},
        CasoFormato{"zero",            0,      2, Ponto,   "0.00"},
        CasoFormato{"escala4Virgula",  123456, 4, Virgula, "12,3456"},
        CasoFormato{"escala8",         1,      8, Ponto,   "0.00000001"},
        CasoFormato{"semCasas",        42,     0, Ponto,   "42"},
        CasoFormato{"menorDe64Bits",   std::numeric_limits<qint64>::min(), 2, Ponto,
                    "-92233720368547758.08"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// The grouped form reads back with the comma separator.
TEST(FormatoDecimalAgrupado, agrupaMilharesEVolta)
{
    // Each tuple is value, scale and grouped text, which puts a dot every three integer digits and
    // a comma before the fraction, e.g. 100000 at scale 2 is "1.000,00" while 99999 stays
    // ungrouped as "999,99".
    const QList<std::tuple<qint64, int, const char *>> casos{
        {0, 2, "0,00"},
        {5, 2, "0,05"},
        {-5, 2, "-0,05"},
        {99999, 2, "999,99"},
        {100000, 2, "1.000,00"},
        {-123456, 2, "-1.234,56"},
        {123456789012, 2, "1.234.567.890,12"},
        {-100000000, 0, "-100.000.000"},
        {12345678, 4, "1.234,5678"},
    };
    for (const auto &[valor, escala, texto] : casos) {
        // Labels any failure in this iteration with the expected text, since the loop runs every
        // case inside one test.
        SCOPED_TRACE(texto);
        EXPECT_EQ(formataDecimalAgrupado(valor, escala), QString::fromUtf8(texto));
        // The grouped text must read back through leDecimal with Virgula, which accepts groups of
        // exactly three digits between the dots.
        EXPECT_EQ(leDecimal(QString::fromUtf8(texto), escala, SeparadorDecimal::Virgula), valor);
    }
    // A null variant gives empty text, a double is formatted at the scale with grouping, and text
    // that is not a number is returned as it stands.
    EXPECT_EQ(textoDecimalAgrupado(QVariant(), 2), "");
    EXPECT_EQ(textoDecimalAgrupado(QVariant(1234.5), 2), "1.234,50");
    EXPECT_EQ(textoDecimalAgrupado(QVariant(QStringLiteral("abc")), 2), "abc");
}

// One QVariant case: decimalDoValor must give esperado at escala, a null variant counting as zero;
// an integer of 1e17 at scale 2 would need 1e19, beyond the qint64 maximum of about 9.22e18, so it
// is refused.
struct CasoValor
{
    const char *nome;
    QVariant valor;
    int escala;
    std::optional<qint64> esperado;
};

class ValorDecimal : public testing::TestWithParam<CasoValor>
{
};

TEST_P(ValorDecimal, le)
{
    const CasoValor &c = GetParam();
    // Text goes through the same half-up rounding, so "3.14159" at scale 4 becomes 31416, and text
    // with an exponent such as "1.5E+06" is accepted here though leDecimal refuses "1e5".
    EXPECT_EQ(decimalDoValor(c.valor, c.escala), c.esperado);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorDecimal,
    testing::Values(
        CasoValor{"nuloEZero",          QVariant(),                      2, 0},
        CasoValor{"inteiro",            QVariant(7),                     2, 700},
        CasoValor{"inteiroQueEstoura",  QVariant(qlonglong(1e17)),       2, recusa},
        // A double counts as the decimal it prints as, not its binary neighbour.
        CasoValor{"doubleNoMeio",       QVariant(1.005),                 2, 101},
        CasoValor{"doubleAbaixoDoMeio", QVariant(0.124999),              2, 12},
        CasoValor{"doubleNegativo",     QVariant(-2.5),                  0, -3},
        CasoValor{"doubleNaoNumero",    QVariant(std::nan("")),          2, recusa},
        CasoValor{"textoExato",         QVariant(QStringLiteral("3.14159")), 4, 31416},
        CasoValor{"textoRuim",          QVariant(QStringLiteral("x")),   2, recusa},
        // A double column read at high precision comes as text, with an exponent when round.
        CasoValor{"textoComExpoente",   QVariant(QStringLiteral("1e+05")), 2, 10000000},
        CasoValor{"textoComExpoente2",  QVariant(QStringLiteral("1.5E+06")), 2, 150000000},
        CasoValor{"expoenteRuim",       QVariant(QStringLiteral("1e+")), 2, recusa}),
    [](const auto &i) { return i.param.nome; });
// clang-format on
