#include "platform/Erros.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {

struct CasoJson
{
    const char *nome;
    QString texto;
    QString esperado; // the first array element's text, when the text is valid
    QString erro;     // part of the error text, when it is not
};

class Json : public testing::TestWithParam<CasoJson>
{
};

TEST_P(Json, le)
{
    const CasoJson &c = GetParam();
    if (c.erro.isEmpty()) {
        const ValorJson v = leJson(c.texto);
        ASSERT_EQ(v.tipo, ValorJson::Tipo::Vetor);
        ASSERT_FALSE(v.itens.empty());
        EXPECT_EQ(v.itens.front().texto, c.esperado);
        return;
    }
    try {
        leJson(c.texto);
        ADD_FAILURE() << "accepted: " << c.texto.toStdString();
    } catch (const Erro &e) {
        EXPECT_TRUE(e.texto().contains(c.erro)) << e.texto().toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Json, testing::Values(
    CasoJson{"numeroCompleto", "[-0.5e+3]", "-0.5e+3", {}},
    CasoJson{"zero", "[0]", "0", {}},
    CasoJson{"zeroAEsquerda", "[01]", {}, "esperado"},
    CasoJson{"soSinal", "[-]", {}, "valor inesperado"},
    CasoJson{"pontoSemCasas", "[1.]", {}, "sem casas decimais"},
    CasoJson{"expoenteVazio", "[1e]", {}, "expoente sem dígitos"},
    CasoJson{"escapeSimples", R"(["a\u00e7b"])", QStringLiteral("açb"), {}},
    CasoJson{"parDeSurrogates", R"(["\ud83d\ude00"])", QString::fromUtf8("\xF0\x9F\x98\x80"), {}},
    CasoJson{"escapeCurto", R"(["\u12"])", {}, "escape \\u"},
    CasoJson{"escapeComSinal", R"(["\u+123"])", {}, "escape \\u inválido"},
    CasoJson{"escapeComBranco", R"(["\u 123"])", {}, "escape \\u inválido"},
    CasoJson{"escapeNaoHexa", R"(["\u12g4"])", {}, "escape \\u inválido"},
    CasoJson{"altoSozinho", R"(["\ud83d"])", {}, "surrogate alto sem par"},
    CasoJson{"altoComLetra", R"(["\ud83dA"])", {}, "surrogate alto sem par"},
    CasoJson{"altoComOutroAlto", R"(["\ud83d\ud83d"])", {}, "surrogate alto sem par"},
    CasoJson{"baixoSozinho", R"(["\ude00"])", {}, "surrogate baixo sem par"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

// A long list of numbers is read in one pass (it took half a minute at 640 KB when each number
// rescanned the rest of the text); this only checks the result, the time is in bench/.
TEST(JsonGrande, listaLongaDeNumeros)
{
    QString texto = QStringLiteral("[");
    for (int i = 0; i < 50000; ++i)
        texto += QString::number(i) + QLatin1Char(',');
    texto += QStringLiteral("1]");
    const ValorJson v = leJson(texto);
    ASSERT_EQ(v.itens.size(), 50001u);
    EXPECT_EQ(v.itens[49999].texto, QStringLiteral("49999"));
}

} // namespace
