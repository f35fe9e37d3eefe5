// The typed switches of PRAVENTO.INI as the forms and flows read them: each one over a missing
// file, a missing key, every spelling that turns it on, and values that leave it off.
#include "platform/Ajustes.h"
#include "tests/testsupport/TestePasta.h"

#include <functional>

namespace {

// One switch case: the test name, the INI content, the call that reads the switch, and the
// expected result.
struct CasoAjuste
{
    const char *nome;
    QByteArray ini; // empty: no PRAVENTO.INI at all
    // The reading is wrapped in a call, so it happens only after the test has written the file.
    std::function<bool()> le;
    bool ligado;
};

// Adds the case parameter to the test folder fixture, so every case starts from its own folder.
class Ajuste : public TestePasta, public testing::WithParamInterface<CasoAjuste>
{
};

TEST_P(Ajuste, leOValorComoOsFormulariosLeem)
{
    const CasoAjuste &c = GetParam();
    // An empty ini leaves the file unwritten, which covers the case of a missing PRAVENTO.INI.
    if (!c.ini.isEmpty())
        escreve("PRAVENTO.INI", c.ini);
    // The result must match exactly; any value not listed as turning the switch on must leave it
    // off.
    EXPECT_EQ(c.le(), c.ligado);
}

// Each lambda fixes the section argument, so the case table can hold every switch as the same
// std::function type.
const auto caixa = [] {
    return Ajustes::mantemCaixaReferencia();
};
const auto limiteRAS = [] {
    return Ajustes::limitaDataPagamento("RAS");
};
// The same key read under RVS. Together with limiteDeOutroLado, it shows that a TRUE in one
// section does not turn on the other.
const auto limiteRVS = [] {
    return Ajustes::limitaDataPagamento("RVS");
};
const auto copiaRP = [] {
    return Ajustes::copiaDocumento("RP");
};
// Pairs with copiaDeOutroLado, so a key set under RP is shown to leave RF off.
const auto copiaRF = [] {
    return Ajustes::copiaDocumento("RF");
};
const auto semEstado = [] {
    return Ajustes::semEstadoNoEndereco();
};
const auto operador = [] {
    return Ajustes::operadorGestor();
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Ajuste,
    testing::Values(
        // GERAL/NO_UPPER: "TRUE" trimmed, compared as written (not upper-cased).
        CasoAjuste{"noUpperSemArquivo",        {},                                caixa, false},
        CasoAjuste{"noUpperSemChave",          "[GERAL]\nOPER_GEST=TRUE\n",       caixa, false},
        CasoAjuste{"noUpperTrueAparado",       "[GERAL]\nNO_UPPER= TRUE \n",      caixa, true},
        CasoAjuste{"noUpperMinusculaNaoLiga",  "[GERAL]\nNO_UPPER=true\n",        caixa, false},
        CasoAjuste{"noUpperVazio",             "[GERAL]\nNO_UPPER=\n",            caixa, false},
        CasoAjuste{"noUpperOutroValor",        "[GERAL]\nNO_UPPER=SIM\n",         caixa, false},
        // <side>/LIMDTPG: trimmed and upper-cased, read in the side's own section.
        CasoAjuste{"limiteSemArquivo",         {},                                limiteRAS, false},
        CasoAjuste{"limiteMinusculaAparada",   "[RAS]\nLIMDTPG= true \n",         limiteRAS, true},
        CasoAjuste{"limiteVazio",              "[RAS]\nLIMDTPG=\n",               limiteRAS, false},
        CasoAjuste{"limiteNumeroNaoLiga",      "[RAS]\nLIMDTPG=1\n",              limiteRAS, false},
        CasoAjuste{"limiteDeOutroLado",        "[RVS]\nLIMDTPG=TRUE\n",           limiteRAS, false},
        CasoAjuste{"limiteVenda",              "[RVS]\nLIMDTPG=TRUE\n",           limiteRVS, true},
        // <payment side>/COPIADOCTO.
        CasoAjuste{"copiaMinusculaAparada",    "[RP]\nCOPIADOCTO= true \n",       copiaRP, true},
        CasoAjuste{"copiaFalse",               "[RP]\nCOPIADOCTO=FALSE\n",        copiaRP, false},
        CasoAjuste{"copiaVazio",               "[RP]\nCOPIADOCTO=\n",             copiaRP, false},
        CasoAjuste{"copiaDeOutroLado",         "[RP]\nCOPIADOCTO=TRUE\n",         copiaRF, false},
        CasoAjuste{"copiaFaturamento",         "[RF]\nCOPIADOCTO=True\n",         copiaRF, true},
        // GERAL/EXSEMESTADO and GERAL/OPER_GEST.
        CasoAjuste{"semEstadoSemChave",        "[GERAL]\nNO_UPPER=TRUE\n",        semEstado, false},
        CasoAjuste{"semEstadoMinusculaAparada","[GERAL]\nEXSEMESTADO= true \n",   semEstado, true},
        CasoAjuste{"semEstadoOutroValor",      "[GERAL]\nEXSEMESTADO=yes\n",      semEstado, false},
        CasoAjuste{"operadorSemArquivo",       {},                                operador, false},
        CasoAjuste{"operadorMinuscula",        "[GERAL]\nOPER_GEST=true \n",      operador, true},
        CasoAjuste{"operadorFalse",            "[GERAL]\nOPER_GEST=FALSE\n",      operador, false}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

} // namespace
