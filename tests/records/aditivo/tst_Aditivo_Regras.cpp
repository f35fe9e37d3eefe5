/*
 * Checks the pure rules behind the amendment editor without a window or a database: the lock an
 * operation gets from its kind and mode, the start and conclusion date warnings, and the decision
 * whether a typed record reference loads. Each rule is a free function called directly, with its
 * result compared field by field or against the exact warning text.
 */
#include "records/nucleo/Aditivo_Regras.h"

#include <gtest/gtest.h>

namespace {

// The lock table of the amendment editor: by operation kind and mode.
struct CasoTrava
{
    const char *nome;
    bool aditivo;
    bool registrado;
    bool retificacao;
    // Braced in the table as {editavel, incluir, excluir}, in that order.
    TravaOperacao esperado;
};

class Trava : public testing::TestWithParam<CasoTrava>
{
};

TEST_P(Trava, segueOTipoEOModo)
{
    const CasoTrava &c = GetParam();
    // The argument order is kind (amendment or not), registered, then rectification mode, matching
    // the field order of CasoTrava.
    const TravaOperacao t = travaOperacao(c.aditivo, c.registrado, c.retificacao);
    EXPECT_EQ(t.editavel, c.esperado.editavel);
    EXPECT_EQ(t.incluir, c.esperado.incluir);
    EXPECT_EQ(t.excluir, c.esperado.excluir);
}

// In inclusion mode incluir is true for every kind and only a new amendment is editable and
// deletable. In rectification mode nothing can be added or deleted, and only a registered
// amendment is editable.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Trava,
    testing::Values(
        CasoTrava{"inclusaoAditivoNovo", true, false, false, {true, true, true}},
        CasoTrava{"inclusaoAditivoRegistrado", true, true, false, {false, true, false}},
        CasoTrava{"inclusaoOperacaoDoRegistro", false, false, false, {false, true, false}},
        CasoTrava{"retificacaoAditivoNovo", true, false, true, {false, false, false}},
        CasoTrava{"retificacaoAditivoRegistrado", true, true, true, {true, false, false}},
        CasoTrava{"retificacaoOperacaoDoRegistro", false, true, true, {false, false, false}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(DatasAditivo, conclusaoVaziaPassaEAnteriorAoInicioERecusada)
{
    const QDate inicio(2024, 3, 10);
    const QString recusa =
        QStringLiteral("Data de Conclusão deve ser MAIOR ou IGUAL à Data de Início!");
    // An empty conclusion gives an empty warning, and a conclusion equal to the start passes.
    EXPECT_EQ(avisoConclusaoAditivo(inicio, QDate()), QString());
    EXPECT_EQ(avisoConclusaoAditivo(inicio, inicio), QString());
    // With no start date there is nothing to compare, so any conclusion passes.
    EXPECT_EQ(avisoConclusaoAditivo(QDate(), QDate(2024, 1, 1)), QString());
    // A conclusion one day before the start is the first value refused.
    EXPECT_EQ(avisoConclusaoAditivo(inicio, inicio.addDays(-1)), recusa);

    const QDate hoje(2024, 5, 1);
    // The start is checked against the given today: the same day or no date passes, and one day
    // later is refused.
    EXPECT_EQ(avisoInicioAditivo(hoje, hoje), QString());
    EXPECT_EQ(avisoInicioAditivo(QDate(), hoje), QString());
    EXPECT_EQ(avisoInicioAditivo(hoje.addDays(1), hoje),
              QStringLiteral("Data de Início deve ser MENOR ou IGUAL à data de hoje!"));
}

TEST(CargaAditivo, soRegistroRegistradoCarrega)
{
    RegistroAditivo r;
    // A reference of only spaces counts as empty before the record is looked at.
    EXPECT_EQ(decideCargaAditivo(QStringLiteral("  "), r), CargaAditivo::Vazio);
    // The rule advances one step per field: not found, then found without a number (not
    // registered), then found with a number (loads).
    EXPECT_EQ(decideCargaAditivo(QStringLiteral("R1"), r), CargaAditivo::NaoCadastrado);
    r.encontrado = true;
    EXPECT_EQ(decideCargaAditivo(QStringLiteral("R1"), r), CargaAditivo::NaoRegistrado);
    r.numero = QStringLiteral("2400000001");
    EXPECT_EQ(decideCargaAditivo(QStringLiteral("R1"), r), CargaAditivo::Carrega);
}

} // namespace
