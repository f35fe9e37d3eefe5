/*
 * Checks that textoExibido renders a number under a spreadsheet format code as a Portuguese-locale
 * spreadsheet shows it. That means a decimal comma, a period for thousands, and Portuguese month
 * and weekday names. Serials follow the 1900 date system, in which serial 60 shows as 29/02/1900,
 * with an optional 1904 system. One table of cases runs through a single parameterised test. Two
 * plain tests cover dataDeSerial, formatoEmbutido and formatoDeData.
 */
#include "platform/planilha/FormatoNumero.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Declared where QString lives so that googletest finds PrintTo by argument-dependent lookup and
// prints a failing QString as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// One format case: the value, the format code and the exact expected text, both as UTF-8 literals
// so accented names and "R$" survive.
struct CasoFormato
{
    const char *nome;
    double valor;
    const char *codigo;
    const char *esperado;
};

class Exibicao : public testing::TestWithParam<CasoFormato>
{
};

// Worked serials in the table: 45657 is 31/12/2024, and 45657.5 adds half a day, giving 12:00.
// 0.75 + 5/1440 is 18:05, shown as 6:05 PM. 1.5 days under [h] is 36 hours. A negative serial
// shows as a row of '#'.
TEST_P(Exibicao, mostraComoAPlanilhaEmPortugues)
{
    const CasoFormato &c = GetParam();
    EXPECT_EQ(textoExibido(c.valor, QString::fromUtf8(c.codigo)), QString::fromUtf8(c.esperado));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Exibicao, testing::Values(
    CasoFormato{"geralInteiro",          1234,               "General",                    "1234"},
    CasoFormato{"geralDecimal",          1234.5,             "General",                    "1234,5"},
    CasoFormato{"geralOnzeCaracteres",   1234567.891234,     "General",                    "1234567,891"},
    CasoFormato{"geralDizima",           1.0 / 3,            "General",                    "0,333333333"},
    CasoFormato{"geralSomaBinaria",      0.1 + 0.2,          "General",                    "0,3"},
    CasoFormato{"geralNegativo",         -7,                 "General",                    "-7"},
    CasoFormato{"geralGrande",           1e12,               "General",                    "1E+12"},
    CasoFormato{"milharDuasCasas",       1234.5,             "#,##0.00",                   "1.234,50"},
    CasoFormato{"milharNegativo",        -1234567.5,         "#,##0.00",                   "-1.234.567,50"},
    CasoFormato{"secaoNegativa",         -1234.5,            "#,##0.00;(#,##0.00)",        "(1.234,50)"},
    CasoFormato{"secaoZero",             0,                  "#,##0.00;-#,##0.00;\"-\"",   "-"},
    CasoFormato{"arredondaMeioParaCima", 2.675,              "0.00",                       "2,68"},
    CasoFormato{"zerosAEsquerda",        123,                "00000",                      "00123"},
    CasoFormato{"cnpjComoNumero",        12345678000195.0,   "00\\.000\\.000\\/0000\\-00", "12.345.678/0001-95"},
    CasoFormato{"cpfComZeroInicial",     1234567890,         "000\\.000\\.000\\-00",       "012.345.678-90"},
    CasoFormato{"moedaReal",             1234.5,             "[$R$-416] #,##0.00",         "R$ 1.234,50"},
    CasoFormato{"porcento",              0.256,              "0.0%",                       "25,6%"},
    CasoFormato{"casasOpcionais",        0.5,                "0.0#",                       "0,5"},
    CasoFormato{"cientifico",            12,                 "0.00E+00",                   "1,20E+01"},
    CasoFormato{"textoLiteral",          5,                  "0\" un\"",                   "5 un"},
    CasoFormato{"arroba",                1234.5,             "@",                          "1234,5"},
    CasoFormato{"dataCurta",             45657,              "dd/mm/yyyy",                 "31/12/2024"},
    CasoFormato{"dataMaiusculas",        45657,              "DD/MM/YYYY",                 "31/12/2024"},
    CasoFormato{"dataHora",              45657.5,            "dd/mm/yyyy hh:mm",           "31/12/2024 12:00"},
    CasoFormato{"mesAbreviado",          45657,              "d-mmm-yy",                   "31-dez-24"},
    CasoFormato{"porExtenso",            45657,              "dddd, d \"de\" mmmm \"de\" yyyy",
                                                                                           "terça-feira, 31 de dezembro de 2024"},
    CasoFormato{"minutosNaoSaoMes",      0.75 + 5.0 / 1440,  "h:mm AM/PM",                 "6:05 PM"},
    CasoFormato{"horasCorridas",         1.5,                "[h]:mm",                     "36:00"},
    CasoFormato{"diaQueNaoExistiu",      60,                 "dd/mm/yyyy",                 "29/02/1900"},
    CasoFormato{"dataAnteriorAoSistema", 59,                 "dd/mm/yyyy",                 "28/02/1900"},
    CasoFormato{"marcoDe1900",           61,                 "dd/mm/yyyy",                 "01/03/1900"},
    CasoFormato{"dataNegativa",          -1,                 "dd/mm/yyyy",                 "########"}),
    [](const auto &i) { return std::string(i.param.nome); });
// clang-format on

TEST(Exibicao, sistemaDe1904ComecaQuatroAnosDepois)
{
    // With the third argument true, serial 0 is 01/01/1904 instead of a 1900-based date.
    EXPECT_EQ(textoExibido(0, QStringLiteral("dd/mm/yyyy"), true), QStringLiteral("01/01/1904"));
    EXPECT_EQ(dataDeSerial(45657).date(), QDate(2024, 12, 31));
    // Serial 60 has no real date, so dataDeSerial returns an invalid value even though
    // textoExibido shows it as 29/02/1900.
    EXPECT_FALSE(dataDeSerial(60).isValid());
}

TEST(Exibicao, formatosEmbutidosEmPortugues)
{
    // Built-in format id 14 is the Portuguese dd/mm/yyyy, and an unknown id falls back to General.
    EXPECT_EQ(formatoEmbutido(14), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(formatoEmbutido(999), QStringLiteral("General"));
    EXPECT_TRUE(formatoDeData(formatoEmbutido(22)));
    // Quoted text such as "dias" and a colour tag like [Red] contain d, s and y letters that must
    // not be taken as date parts.
    EXPECT_FALSE(formatoDeData(QStringLiteral("#,##0.00 \"dias\"")));
    EXPECT_FALSE(formatoDeData(QStringLiteral("[Red]General")));
    // NaN is shown as the Portuguese error text #NÚM!.
    EXPECT_EQ(textoExibido(std::nan(""), QStringLiteral("General")), QStringLiteral("#NÚM!"));
}

} // namespace
