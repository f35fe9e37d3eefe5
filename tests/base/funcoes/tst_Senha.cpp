#include "base/funcoes/Senha.h"

#include <gtest/gtest.h>

TEST(Senha, hashConfereSoComASenhaCerta)
{
    const QString h = geraHashSenha(QStringLiteral("Segredo 1"));
    EXPECT_TRUE(ehHashSenha(h));
    EXPECT_FALSE(h.contains(QStringLiteral("Segredo")));
    EXPECT_TRUE(confereSenha(QStringLiteral("Segredo 1"), h));
    EXPECT_TRUE(confereSenha(QStringLiteral(" Segredo 1 "), h)); // typed blanks are trimmed
    EXPECT_FALSE(confereSenha(QStringLiteral("segredo 1"), h));
    EXPECT_FALSE(confereSenha(QString(), h));
    // A fresh salt every time: equal passwords do not give equal rows.
    EXPECT_NE(h, geraHashSenha(QStringLiteral("Segredo 1")));
}

struct CasoGuardado
{
    const char *nome;
    QString guardado;
    QString digitada;
    bool confere;
};

class SenhaGuardada : public testing::TestWithParam<CasoGuardado>
{
};

TEST_P(SenhaGuardada, confere)
{
    EXPECT_EQ(confereSenha(GetParam().digitada, GetParam().guardado), GetParam().confere);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    SenhaGuardada,
    testing::Values(CasoGuardado{"legadoIgual", "abc123", "abc123", true},
                    CasoGuardado{"legadoComBrancos", "abc123  ", " abc123", true},
                    CasoGuardado{"legadoCaixaDiferente", "abc123", "ABC123", false},
                    CasoGuardado{"hashSemPartes", "pbkdf2_sha256$1000", "x", false},
                    CasoGuardado{"hashIteracoesAbsurdas",
                                 "pbkdf2_sha256$999999999$c2Fs$aGFzaGhhc2hoYXNoaGFzaA",
                                 "x",
                                 false},
                    CasoGuardado{"hashIteracoesNaoNumericas",
                                 "pbkdf2_sha256$abc$c2Fs$aGFzaGhhc2hoYXNoaGFzaA",
                                 "x",
                                 false},
                    CasoGuardado{"hashBase64Invalido",
                                 "pbkdf2_sha256$1000$@@@$aGFzaGhhc2hoYXNoaGFzaA",
                                 "x",
                                 false},
                    // The prefix itself typed as a clear password never matches a damaged hash row.
                    CasoGuardado{"prefixoDigitado", "pbkdf2_sha256$", "pbkdf2_sha256$", false}),
    [](const auto &i) { return i.param.nome; });
