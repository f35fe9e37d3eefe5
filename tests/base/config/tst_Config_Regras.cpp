/*
 * Checks the rules in Config_Regras: the two document-number validators, the message problemaCNPJ
 * gives for a typed CNPJ, and the starting folder pastaInicial picks. A parameterised suite passes
 * every number to both cnpjValido and cpfValido, so each case states the answer expected from
 * each. The folder test works in TestePasta's temporary folder, which the expectations show
 * doubles as the folder pastaPrograma() returns.
 */
#include "base/config/Config_Regras.h"
#include "platform/PastaPrograma.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One input number and the answer expected from each validator; nome becomes the gtest case name,
// so it must be a unique identifier.
struct CasoDocumento
{
    const char *nome;
    QString numero;
    bool cnpj;
    bool cpf;
};

class Documento : public testing::TestWithParam<CasoDocumento>
{
};

TEST_P(Documento, digitosVerificadores)
{
    // Both validators run on every case, so a valid CNPJ must fail the CPF check and the reverse,
    // and masked input is expected to pass like bare digits.
    EXPECT_EQ(cnpjValido(GetParam().numero), GetParam().cnpj);
    EXPECT_EQ(cpfValido(GetParam().numero), GetParam().cpf);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Documento,
    testing::Values(CasoDocumento{"cnpjValido", "11222333000181", true, false},
                    CasoDocumento{"cnpjComMascara", "11.444.777/0001-61", true, false},
                    CasoDocumento{"cnpjPrimeiroDigitoErrado", "11222333000191", false, false},
                    CasoDocumento{"cnpjSegundoDigitoErrado", "11222333000182", false, false},
                    CasoDocumento{"cnpjRepetido", "00000000000000", false, false},
                    CasoDocumento{"cpfValido", "529.982.247-25", false, true},
                    CasoDocumento{"cpfDigitoErrado", "52998224726", false, false},
                    CasoDocumento{"cpfRepetido", "11111111111", false, false},
                    CasoDocumento{"curto", "1122233300018", false, false},
                    CasoDocumento{"vazio", "", false, false}),
    [](const auto &i) { return i.param.nome; });

TEST(ProblemaCNPJ, vazioPassaIncompletoEInvalidoNao)
{
    // An empty result means no problem, and no input is not a problem.
    EXPECT_EQ(problemaCNPJ(QString()), QString());
    EXPECT_EQ(problemaCNPJ(QStringLiteral("  .   .   /    -  ")), QString()); // empty mask
    EXPECT_EQ(problemaCNPJ(QStringLiteral("11.222.333/0001-81")), QString());
    // The two failures give different messages: one missing digit reports "incompleto", a full
    // number with a wrong last digit reports "inválido".
    EXPECT_TRUE(problemaCNPJ(QStringLiteral("11.222.333/0001-8")).contains("incompleto"));
    EXPECT_TRUE(problemaCNPJ(QStringLiteral("11.222.333/0001-80")).contains("inválido"));
}

class PastaInicial : public TestePasta
{
};

TEST_F(PastaInicial, configuradaOuPastaDoPrograma)
{
    // The folder has to exist before the call, because a path that does not exist falls back to
    // the program folder.
    QDir().mkpath(arquivo("xtr"));
    const QString xtr = arquivo("xtr");
    const QString logo = escreve("imagens/logo.png", "x");
    EXPECT_EQ(pastaInicial(xtr + '/'), xtr);
    // A path to an existing file gives the folder that holds it.
    EXPECT_EQ(pastaInicial(logo), arquivo("imagens"));
    EXPECT_EQ(pastaInicial(QString()), pastaPrograma());
    EXPECT_EQ(pastaInicial(QStringLiteral("/nao/existe/pasta/")), pastaPrograma());
    // A relative path is the program folder's, never the working folder's.
    EXPECT_EQ(pastaInicial(QStringLiteral("xtr")), xtr);
    // A relative path with nothing under the program folder also falls back to that folder.
    EXPECT_EQ(pastaInicial(QStringLiteral("nada/aqui")), pastaPrograma());
}

} // namespace
