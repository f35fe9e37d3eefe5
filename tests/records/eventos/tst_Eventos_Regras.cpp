/*
 * Checks the table-free rules behind the event chains. They decide when "Registrar" is enabled,
 * which window an operation move serves, which fields close after a payment row, and how a missing
 * operation is reported.
 */
#include "records/nucleo/Eventos_Regras.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameter table; `nome` becomes the test's name through the lambda at the end of
// the instantiation.
struct CasoRegistrar
{
    const char *nome;
    QVariant aditivo;
    QVariant nrAditivo;
    bool habilitado;
};

class Registrar : public testing::TestWithParam<CasoRegistrar>
{
};

TEST_P(Registrar, soAditivoAindaSemNumero)
{
    // Enabled only when the amendment mark is -1, as a number or as the text "-1", and the
    // amendment number is null or blank.
    EXPECT_EQ(registrarHabilitado(GetParam().aditivo, GetParam().nrAditivo), GetParam().habilitado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Registrar,
    testing::Values(CasoRegistrar{"aditivoSemNumero", -1, QVariant(), true},
                    CasoRegistrar{"numeroEmBranco", -1, QStringLiteral("   "), true},
                    CasoRegistrar{"marcaComoTexto", QStringLiteral("-1"), QString(), true},
                    CasoRegistrar{"aditivoRegistrado", -1, QStringLiteral("001"), false},
                    CasoRegistrar{"operacaoPropria", 0, QVariant(), false},
                    CasoRegistrar{"marcaNula", QVariant(), QVariant(), false},
                    CasoRegistrar{"semLinha", QVariant(), QString(), false}),
    [](const auto &i) { return i.param.nome; });

TEST(AlvoOperacao, editorAditivoTemPrecedencia)
{
    // An open amendment editor wins whatever the second flag says.
    EXPECT_EQ(alvoOperacao(true, true), AlvoOperacao::EditorAditivo);
    EXPECT_EQ(alvoOperacao(true, false), AlvoOperacao::EditorAditivo);
    EXPECT_EQ(alvoOperacao(false, true), AlvoOperacao::RegistroAditivo);
    EXPECT_EQ(alvoOperacao(false, false), AlvoOperacao::Nenhum);
}

// A row being typed keeps its fields open even before its operation is chosen.
TEST(FechadosAposLinha, soLinhaSemOperacaoForaDeInclusao)
{
    // On the sale side, a blank operation outside inclusion closes these six fields.
    EXPECT_EQ(fechadosAposLinha(ladoRVS(), QStringLiteral(" "), false),
              QStringList({"dbeID_Operacao_RF",
                           "dbeVr_Fatura",
                           "dbeVr_Exterior",
                           "dbgRF_Dados",
                           "btnSalvar_Fatura",
                           "btnExcluir_Fatura"}));
    // In inclusion, or once an operation is given, nothing is closed.
    EXPECT_TRUE(fechadosAposLinha(ladoRVS(), QString(), true).isEmpty());
    EXPECT_TRUE(fechadosAposLinha(ladoRAS(), QStringLiteral("2"), false).isEmpty());
    // The operation id is trimmed before it is placed in the message.
    EXPECT_EQ(erroOperacaoNaoEncontrada(QStringLiteral(" 9 ")), "Operação 9 não encontrada!");
}

} // namespace
