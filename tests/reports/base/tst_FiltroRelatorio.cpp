// The filter decisions every report form shares: the three checks on "&Gerar", the file-name
// pieces, the party code as a number and the date order.
#include "reports/base/FiltroRelatorio.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using C = CampoFiltroRelatorio;

// Two fixed dates in January, with jan1 before jan31, that feed the period, single-date and order
// cases below.
const QDate jan1(2024, 1, 1);
const QDate jan31(2024, 1, 31);

// One row of the validation table: the four filter values, whether the form has a reference box,
// the field to focus when no criterion is given, and the expected message and focus.
struct CasoValidacao
{
    const char *nome;
    QString parte;
    QString referencia;
    // When false, the reference text is ignored, so "R1" alone does not count as a criterion.
    bool temReferencia;
    QDate inicial, final;
    // Passed unchanged as the third argument of validaFiltros; it decides the focus only when the
    // no-criterion message comes out.
    C focoSemCriterio;
    QString mensagem; // empty: passes
    // Compared only when a message is expected; on a pass the test demands C::Nenhum whatever this
    // holds.
    C foco;
};

// Lets gtest print a failing case by its name instead of the struct's raw bytes.
void PrintTo(const CasoValidacao &c, std::ostream *os)
{
    *os << c.nome;
}

class Validacao : public testing::TestWithParam<CasoValidacao>
{
};

TEST_P(Validacao, mensagemEFocoNaOrdemDasTresVerificacoes)
{
    const CasoValidacao &c = GetParam();
    // The braces fill the filter in the order party, reference, initial date, final date.
    const ValidacaoFiltro v = validaFiltros(
        {c.parte, c.referencia, c.inicial, c.final}, c.temReferencia, c.focoSemCriterio);
    EXPECT_EQ(v.mensagem, c.mensagem);
    // ok() must agree with the message: an empty message and only an empty message means the run
    // may go on.
    EXPECT_EQ(v.ok(), c.mensagem.isEmpty());
    EXPECT_EQ(v.foco, c.mensagem.isEmpty() ? C::Nenhum : c.foco);
}

// The cases pin the order of the checks. Blank-only texts count as empty. A single date counts as
// a criterion, so "soInicial" asks for the missing final date and not for a criterion, even when a
// party is given. The database zero date 1899-12-30 counts as no date. An inverted period passes
// here. The last argument turns each case's nome into the test name.
INSTANTIATE_TEST_SUITE_P(
    Filtros,
    Validacao,
    testing::Values(
        CasoValidacao{"nada", {}, {}, true, {}, {}, C::Parte, TextoSemCriterio, C::Parte},
        CasoValidacao{"nadaFocoNaReferencia",
                      {},
                      {},
                      true,
                      {},
                      {},
                      C::Referencia,
                      TextoSemCriterio,
                      C::Referencia},
        CasoValidacao{"soBrancos", "  ", "  ", true, {}, {}, C::Parte, TextoSemCriterio, C::Parte},
        // A form without reference box does not count a reference.
        CasoValidacao{
            "referenciaSemCaixa", {}, "R1", false, {}, {}, C::Parte, TextoSemCriterio, C::Parte},
        CasoValidacao{"soReferencia", {}, "R1", true, {}, {}, C::Referencia, {}, C::Nenhum},
        CasoValidacao{"soParte", "7", {}, false, {}, {}, C::Parte, {}, C::Nenhum},
        CasoValidacao{
            "soInicial", {}, {}, false, jan1, {}, C::Parte, TextoSemDataFinal, C::DataFinal},
        CasoValidacao{
            "soFinal", {}, {}, false, {}, jan31, C::Parte, TextoSemDataInicial, C::DataInicial},
        CasoValidacao{
            "parteESoInicial", "7", {}, false, jan1, {}, C::Parte, TextoSemDataFinal, C::DataFinal},
        // The zero date of the database is no date given.
        CasoValidacao{"dataZero",
                      {},
                      {},
                      false,
                      QDate(1899, 12, 30),
                      QDate(1899, 12, 30),
                      C::Parte,
                      TextoSemCriterio,
                      C::Parte},
        CasoValidacao{"periodo", {}, {}, false, jan1, jan31, C::Parte, {}, C::Nenhum},
        // Reported on leaving the date box, not here: the run goes on and finds nothing.
        CasoValidacao{"periodoInvertido", {}, {}, false, jan31, jan1, C::Parte, {}, C::Nenhum}),
    [](const testing::TestParamInfo<CasoValidacao> &i) { return std::string(i.param.nome); });

// Pins the exact Portuguese texts shown to the user, so any change of wording fails here first.
TEST(TextosValidacao, saoOsDoSistema)
{
    EXPECT_EQ(TextoSemCriterio,
              QStringLiteral("Por favor preencha um dos critérios para geração do Relatório!"));
    EXPECT_EQ(TextoSemDataFinal, QStringLiteral("Por favor preencha a Data Final do Relatório!"));
    EXPECT_EQ(TextoSemDataInicial,
              QStringLiteral("Por favor preencha a Data Inicial do Relatório!"));
    EXPECT_EQ(TextoOrdemDatas,
              QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!"));
}

// datasForaDeOrdem is true only when both dates are valid and the initial one is later. Equal
// dates are in order, and an empty date on either side is never out of order.
TEST(OrdemDatas, soComAsDuasDatasEAInicialDepois)
{
    EXPECT_TRUE(datasForaDeOrdem(jan31, jan1));
    EXPECT_FALSE(datasForaDeOrdem(jan1, jan31));
    EXPECT_FALSE(datasForaDeOrdem(jan1, jan1));
    EXPECT_FALSE(datasForaDeOrdem(jan31, {})); // the final date left empty: no message
    EXPECT_FALSE(datasForaDeOrdem({}, jan1));
}

// One input text for semPontuacaoArquivo and the file-name piece it must return.
struct CasoNome
{
    QString texto;
    QString esperado;
};

TEST(NomeArquivo, pontuacaoRetiradaEBrancosMantidos)
{
    const CasoNome casos[] = {
        {QStringLiteral("RAS000001/24"), QStringLiteral("RAS00000124")},
        {QStringLiteral("a-b.c/d,e\\f_g(h)i[j]k{l}m"), QStringLiteral("abcdefghijklm")},
        {QStringLiteral("PROC 12-A"), QStringLiteral("PROC 12A")},
        {QStringLiteral("Ação: 5"), QStringLiteral("Ação: 5")},
        {QString(), QString()},
    };
    for (const CasoNome &c : casos)
        EXPECT_EQ(semPontuacaoArquivo(c.texto), c.esperado) << c.texto.toStdString();
}

// Each date becomes ddMMyyyy and the two are joined: 01/02/2024 and 31/12/2024 give "01022024" +
// "31122024". Year 999 is padded to "0999". When either date is invalid the result is empty, not
// half a period.
TEST(NomeArquivo, periodoComOitoDigitosPorData)
{
    EXPECT_EQ(digitosPeriodo(QDate(2024, 2, 1), QDate(2024, 12, 31)),
              QStringLiteral("0102202431122024"));
    EXPECT_EQ(digitosPeriodo(QDate(999, 3, 4), QDate(2024, 1, 1)),
              QStringLiteral("0403099901012024"));
    EXPECT_EQ(digitosPeriodo(jan1, {}), QString());
    EXPECT_EQ(digitosPeriodo({}, jan1), QString());
}

// std::nullopt in esperado means the text is not taken as a party code.
struct CasoCodigo
{
    QString texto;
    std::optional<qint64> esperado;
};

// codigoParte trims outer blanks, accepts leading zeros and a minus sign. It rejects empty text,
// letters, decimals, inner blanks, quotes, values beyond qint64 and non-ASCII digits.
TEST(CodigoParte, soNumeroInteiro)
{
    const CasoCodigo casos[] = {
        {QStringLiteral("12"), 12},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("007"), 7},
        {QString(), std::nullopt},
        {QStringLiteral("1a"), std::nullopt},
        {QStringLiteral("1.5"), std::nullopt},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("1 2"), std::nullopt},
        {QStringLiteral("'1'"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt}, // beyond 64 bits
        {QStringLiteral("１２"), std::nullopt},                 // full-width digits
    };
    for (const CasoCodigo &c : casos)
        EXPECT_EQ(codigoParte(c.texto), c.esperado) << c.texto.toStdString();
}

} // namespace
