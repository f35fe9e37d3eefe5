/*
 * Checks podeFechar's close decision. With no changes it closes without asking; otherwise it asks
 * once with TextoFechamentoPadrao. Sim runs the save callback and closes only if that returns
 * true, Nao runs the discard callback and closes, and Cancelar keeps the form open with neither
 * callback run.
 */
#include "base/janelas/FechamentoForm.h"
#include "tests/testsupport/MensagensRoteiro.h"
#include "tests/testsupport/TestePasta.h"

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Scripted answers, what the save callback returns, and the expected decision, callback counts and
// number of questions.
struct CasoFechamento
{
    const char *nome;
    bool modificado;
    QList<QVariant> respostas;
    bool salvaAceita;
    bool fecha;
    int salvou;
    int descartou;
    int perguntas;
};

class Fechamento : public TestePasta, public ::testing::WithParamInterface<CasoFechamento>
{
};

TEST_P(Fechamento, cadaRespostaFazOQueDiz)
{
    const CasoFechamento &c = GetParam();
    // Each question asked takes its reply from these scripted answers.
    roteiro.respostas = c.respostas;
    int salvou = 0, descartou = 0;
    const bool fecha = podeFechar(
        c.modificado,
        [&] {
            ++salvou;
            return c.salvaAceita;
        },
        [&] { ++descartou; });
    EXPECT_EQ(fecha, c.fecha);
    EXPECT_EQ(salvou, c.salvou);
    EXPECT_EQ(descartou, c.descartou);
    // Asserted rather than expected, so vistas[0] is read only when a question was shown.
    ASSERT_EQ(roteiro.vistas.size(), c.perguntas);
    if (c.perguntas) {
        EXPECT_EQ(roteiro.vistas[0].texto, TextoFechamentoPadrao);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Respostas, Fechamento,
    ::testing::Values(
        CasoFechamento{"semAlteracao",      false, {},                                 true,  true,  0, 0, 0},
        CasoFechamento{"salva",             true,  {QVariant::fromValue(R::Sim)},      true,  true,  1, 0, 1},
        CasoFechamento{"salvaRecusada",     true,  {QVariant::fromValue(R::Sim)},      false, false, 1, 0, 1},
        CasoFechamento{"descarta",          true,  {QVariant::fromValue(R::Nao)},      true,  true,  0, 1, 1},
        CasoFechamento{"cancela",           true,  {QVariant::fromValue(R::Cancelar)}, true,  false, 0, 0, 1}),
    [](const auto &info) { return std::string(info.param.nome); });
// clang-format on

} // namespace
