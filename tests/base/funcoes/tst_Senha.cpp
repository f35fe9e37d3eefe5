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

// Rows hashed elsewhere with standard PBKDF2-HMAC-SHA256 (RFC 7914's vector and the published
// PBKDF2-HMAC-SHA256 vectors of 4096 rounds among them), and a row the program wrote with its
// own salt before it derived through OpenSSL's PBKDF2: the right password matches and a near one
// does not, whatever the key's length (hashed above 64 bytes), the salt's, or the hash's (more
// than one block of the digest, or part of one).
struct CasoPadrao
{
    const char *nome;
    QString senha;
    QString guardado;
};

class SenhaPadrao : public testing::TestWithParam<CasoPadrao>
{
};

TEST_P(SenhaPadrao, confereComODerivadoPadrao)
{
    EXPECT_TRUE(confereSenha(GetParam().senha, GetParam().guardado));
    EXPECT_FALSE(confereSenha(GetParam().senha + QStringLiteral("x"), GetParam().guardado));
    EXPECT_FALSE(confereSenha(GetParam().senha.chopped(1), GetParam().guardado));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, SenhaPadrao, testing::Values(
    CasoPadrao{"rfc7914", "Password", "pbkdf2_sha256$80000$TmFDbA$TdzY9guYviGDDO5e8icB+WQaRBjQTAQUrv8Ih2s0q1ah1CWhIlgzVJrbhBtRybMXaicr3ruh0HhHj2Kzl/M8jQ"},
    CasoPadrao{"comoOProgramaGrava", "Segredo 1", "pbkdf2_sha256$210000$AAECAwQFBgcICQoLDA0ODw$G80Q+DIZolu+zSsSywQ9KSrur77PMPVciGYNJLsHk0w"},
    CasoPadrao{"gravadoPeloProgramaAntes", "Praventum#2026 çã", "pbkdf2_sha256$210000$dwFOvwAsLzEqidScXIT1Fg$fjzxB9qhVU4iRXY+dXcK2qx/obrJGD9eB0c442FhU40"},
    CasoPadrao{"vetor4096", "password", "pbkdf2_sha256$4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"},
    CasoPadrao{"vetor4096De40Bytes", "passwordPASSWORDpassword", "pbkdf2_sha256$4096$c2FsdFNBTFRzYWx0U0FMVHNhbHRTQUxUc2FsdFNBTFRzYWx0$NIyJ28vTKy8y2BS4EW6EzysXNH68GAAYHE4qH7jdU+HGNVGMfaxH6Q"},
    CasoPadrao{"vetor4096ComNulos", QString::fromUtf8("pass\0word", 9), "pbkdf2_sha256$4096$c2EAbHQ$ibadBRb4KYk8aWImZQqGhw"},
    CasoPadrao{"senhaLonga", QString(70, QLatin1Char('x')) + "fim", "pbkdf2_sha256$1000$c2FsLWRlLXRlc3RlLTEyMw$W41SCG0jjOppqWvuWqG0F9tyqNv74oTJ2RYKiZlsbNo"},
    CasoPadrao{"senhaDe64Bytes", QStringLiteral("0123456789abcdef").repeated(4), "pbkdf2_sha256$1000$c2FsLWRlLXRlc3RlLTEyMw$MsGR6hGvIdvBg+f9n7CAN4piXLxbgrgVal6ScSUHPtk"},
    CasoPadrao{"senhaDe65Bytes", QStringLiteral("0123456789abcdef").repeated(4) + "!", "pbkdf2_sha256$1000$c2FsLWRlLXRlc3RlLTEyMw$jUvN2nKwDZElDIN/MZjILeFvbsLuI5dujGn9UndYqwg"},
    CasoPadrao{"acentosEmUtf8", "Ação Pública", "pbkdf2_sha256$1000$AP8A/wD/AP8A/wD/AP8A/w$UKkaUCzMoGwpfQWWGmsvfaKL5k1oLyUdTL6AEzzHj0I"},
    CasoPadrao{"hashDe16Bytes", "curta", "pbkdf2_sha256$1000$c2Fs$YDbvRGkdbTLb//lF/oowHg"},
    CasoPadrao{"hashDe40Bytes", "curta", "pbkdf2_sha256$1000$c2Fs$YDbvRGkdbTLb//lF/oowHiIdZ5P0X6Hio5Fn8uMSZPJTB2P2I72C8w"},
    CasoPadrao{"salLongo", "curta", "pbkdf2_sha256$1001$AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiYw$s0ExH8FMAmRkQ+9WfpO7QRZbCIDi1YMJrgv6nlpchV4"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on
