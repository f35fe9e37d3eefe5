/*
 * Checks how error messages become the Portuguese text the user sees, and how a failed assertion's
 * file and line are kept. A parameterized suite passes each message through traduzErro and
 * compares the whole result. One test sends an unmatched message through TVerificaException::trata
 * and reads ERRO.LOG in the test folder. Another passes assertion strings to registraAssertion and
 * reads the stored file and line back.
 */
#include "tests/testsupport/TestePasta.h"

#include "app/principal/uAssertionErro.h"
#include "app/principal/uVerificaException.h"

#include <QFile>

namespace {

// One input message and the exact text expected; nome becomes the case's test-name suffix, so it
// may hold only letters, digits and underscores.
struct CasoTraducao
{
    const char *nome;
    QString mensagem;
    QString texto;
};

class Traducao : public testing::TestWithParam<CasoTraducao>
{
};

TEST_P(Traducao, texto)
{
    EXPECT_EQ(traduzErro(GetParam().mensagem), GetParam().texto);
}

// In the expected texts, "nenhumPadrao" shows that an unmatched message is upper-cased after a
// fixed prefix and a \r. "aspasFaltando" shows that a field name without quotes leaves the name
// empty. "chavePrimaria" keeps the upper-cased tail after the constraint's opening quote.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Traducao,
    testing::Values(
        CasoTraducao{"data",
                     "'31/02/2024' is not a valid date",
                     "Data inválida, por favor faça a correção."},
        CasoTraducao{"campoObrigatorio",
                     "Field 'NOME' must have a value",
                     "É obrigatório o preenchimento do campo NOME."},
        CasoTraducao{
            "violacaoDeChave", "Key violation.", "Houve violação de Chave. Registro já incluido."},
        CasoTraducao{
            "hora", "'25:00' is not a valid time", "Hora inválida, por favor faça a correção."},
        CasoTraducao{
            "numero", "'abc' is not a valid floating point value", "O valor abc não é válido."},
        CasoTraducao{"valorRequerido",
                     "Field value required for column NOME, table X",
                     "Campo NOME deve ser preenchido."},
        CasoTraducao{"duplicado",
                     "attempt to store duplicate value (visible to active transactions) in unique "
                     "index \"IX\"",
                     "Não é permitido valor duplicado. "},
        CasoTraducao{"chaveEstrangeiraAntesDaPrimaria",
                     "violation of FOREIGN KEY constraint \"FK_A\" on table \"B\"",
                     "Operação não permitida, registro vinculado em outra tabela está faltando."},
        CasoTraducao{
            "chavePrimaria",
            "Violation of PRIMARY or UNIQUE KEY constraint \"PK_USUARIO\" on table \"USUARIO\"",
            "Registro Duplicado\rPK_USUARIO\" ON TABLE \"USUARIO\""},
        CasoTraducao{"aplicarAntes",
                     "Must apply updates before refreshing data",
                     "É necessário aplicar as alterações antes de atualizar os dados."},
        CasoTraducao{"mascara",
                     "Invalid input value.  Use escape key to abandon changes",
                     "Valor digitado não é valido conforme a máscara."},
        CasoTraducao{"servidorNaoNulo",
                     "validation error for column \"USUARIO\".\"NOME\", value \"*** null ***\"",
                     "Campo NOME deve ser preenchido."},
        CasoTraducao{"servidorConversao",
                     "conversion error from string \"12x\"",
                     "O valor 12x não é válido."},
        CasoTraducao{"nenhumPadrao", "Disk full", "Ocorreu o seguinte erro: \rDISK FULL"},
        CasoTraducao{"aspasFaltando",
                     "Field NOME must have a value",
                     "É obrigatório o preenchimento do campo ."}),
    [](const auto &i) { return i.param.nome; });

class Global : public TestePasta
{
};

// The same unmatched message as in the "nenhumPadrao" case, so the shown text must equal that
// case's translation.
TEST_F(Global, mostraERegistraEmErroLog)
{
    TVerificaException::trata(QStringLiteral("Disk full"));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Praventum"));
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Ocorreu o seguinte erro: \rDISK FULL"));
    // The log lives in the test's own folder, so a file left by another test cannot satisfy this
    // check.
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The text shown, its line break included.
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .startsWith(QStringLiteral("Ocorreu o seguinte erro: \r\nDISK FULL | ")));
}

TEST(Assertion, guardaArquivoELinha)
{
    EXPECT_TRUE(
        registraAssertion(QStringLiteral("ASSERT: \"x > 0\" in file /src/app/uDM.cpp, line 42")));
    // Only the file name is kept, with "/src/app/" dropped; the line comes from the number after
    // "line".
    EXPECT_EQ(TVerificaException::fileErro(), QStringLiteral("uDM.cpp"));
    EXPECT_EQ(TVerificaException::lineErro(), 42);
    // A string not in the assertion format returns false and leaves the stored values untouched,
    // so the line read back is still 42.
    EXPECT_FALSE(registraAssertion(QStringLiteral("some other fatal message")));
    EXPECT_EQ(TVerificaException::lineErro(), 42);
}

} // namespace
