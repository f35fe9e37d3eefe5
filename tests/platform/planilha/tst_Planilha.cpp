#include "platform/Erros.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport/TestePasta.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct CasoColuna
{
    const char *nome;
    int numero;
    const char *letras;
};

class ColunaLetras : public testing::TestWithParam<CasoColuna>
{
};

TEST_P(ColunaLetras, converte)
{
    EXPECT_EQ(ColunaPlanilha(GetParam().numero), QString::fromLatin1(GetParam().letras));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ColunaLetras,
                         testing::Values(CasoColuna{"primeira", 1, "A"},
                                         CasoColuna{"z", 26, "Z"},
                                         CasoColuna{"aa", 27, "AA"},
                                         CasoColuna{"az", 52, "AZ"},
                                         CasoColuna{"ba", 53, "BA"},
                                         CasoColuna{"zz", 702, "ZZ"},
                                         CasoColuna{"aaa", 703, "AAA"},
                                         CasoColuna{"zero", 0, ""}),
                         [](const auto &i) { return i.param.nome; });

struct CasoEndereco
{
    const char *nome;
    const char *texto;
    bool valido;
    int linha;
    int coluna;
};

class Endereco : public testing::TestWithParam<CasoEndereco>
{
};

TEST_P(Endereco, interpreta)
{
    int l = -1, c = -1;
    const auto &k = GetParam();
    ASSERT_EQ(enderecoCelula(QString::fromLatin1(k.texto), l, c), k.valido);
    if (k.valido) {
        EXPECT_EQ(l, k.linha);
        EXPECT_EQ(c, k.coluna);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Endereco,
                         testing::Values(CasoEndereco{"a1", "A1", true, 0, 0},
                                         CasoEndereco{"minusculas", "h12", true, 11, 7},
                                         CasoEndereco{"absoluto", "$AB$3", true, 2, 27},
                                         CasoEndereco{"semLinha", "AB", false, 0, 0},
                                         CasoEndereco{"semColuna", "12", false, 0, 0},
                                         CasoEndereco{"linhaZero", "A0", false, 0, 0},
                                         CasoEndereco{"lixo", "A1B", false, 0, 0}),
                         [](const auto &i) { return i.param.nome; });

class PlanilhaArquivo : public TestePasta
{
};

TEST_F(PlanilhaArquivo, textoNegritoELargurasVoltamComoForamEscritos)
{
    const QString caminho = arquivo(QStringLiteral("Planilha/TESTE.xlsx"));
    {
        EscritorPlanilha p(caminho);
        p.novaAba(QStringLiteral("PAIS"));
        p.texto(0, 0, QStringLiteral("ID_PAIS"));
        p.texto(0, 1, QStringLiteral("DESCRICAO"));
        p.negrito(0, 0);
        p.negrito(0, 1);
        p.texto(1, 0, QStringLiteral("00123"));
        p.texto(1, 1, QStringLiteral("República Federativa do Brasil"));
        p.texto(2, 0, QStringLiteral("=1+1"));
        p.texto(2,
                1,
                QStringLiteral("com\x01"
                               "controle"));
        p.numero(3, 0, 1234.5, QStringLiteral("#,##0.00"));
        p.ajustaColunas();
        p.grava();
    }
    LeitorPlanilha l(caminho);
    ASSERT_EQ(l.abas(), QStringList{QStringLiteral("PAIS")});
    EXPECT_EQ(l.linhas(0), 4);
    EXPECT_EQ(l.texto(0, 0, 0), QStringLiteral("ID_PAIS"));
    EXPECT_TRUE(l.negrito(0, 0, 1));
    EXPECT_FALSE(l.negrito(0, 1, 1));
    EXPECT_EQ(l.texto(0, 1, 0), QStringLiteral("00123"));
    EXPECT_EQ(l.texto(0, 1, 1), QStringLiteral("República Federativa do Brasil"));
    EXPECT_EQ(l.texto(0, 2, 0), QStringLiteral("=1+1")); // text, never a formula
    EXPECT_EQ(l.texto(0, 2, 1), QStringLiteral("comcontrole"));
    EXPECT_EQ(l.texto(0, 3, 0), QStringLiteral("1234.5"));
    EXPECT_GT(l.larguraColuna(0, 1), l.larguraColuna(0, 0));
    EXPECT_GE(l.larguraColuna(0, 1), 30.0);
    EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".tmp")));
}

TEST_F(PlanilhaArquivo, nomesDeAbaInvalidosERepetidosSaoCorrigidos)
{
    const QString caminho = arquivo(QStringLiteral("abas.xlsx"));
    EscritorPlanilha p(caminho);
    p.novaAba(QStringLiteral("A/B:C"));
    p.novaAba(QStringLiteral("a/b:c"));
    p.novaAba(QString(40, 'X'));
    p.grava();
    LeitorPlanilha l(caminho);
    EXPECT_EQ(
        l.abas(),
        (QStringList{QStringLiteral("A_B_C"), QStringLiteral("a_b_c (2)"), QString(31, 'X')}));
}

TEST_F(PlanilhaArquivo, gravarDeNovoSubstituiOArquivo)
{
    const QString caminho = arquivo(QStringLiteral("x.xlsx"));
    for (const QString &valor : {QStringLiteral("primeiro"), QStringLiteral("segundo")}) {
        EscritorPlanilha p(caminho);
        p.texto(0, 0, valor);
        p.grava();
    }
    EXPECT_EQ(LeitorPlanilha(caminho).texto(0, 0, 0), QStringLiteral("segundo"));
}

TEST_F(PlanilhaArquivo, bordasDeIntervaloNaoApagamOConteudo)
{
    const QString caminho = arquivo(QStringLiteral("b.xlsx"));
    EscritorPlanilha p(caminho);
    p.texto(0, 0, QStringLiteral("a"));
    p.negrito(0, 0);
    p.borda(QStringLiteral("A1"), QStringLiteral("C2"), BordaPlanilhaCodigo::Todas, 4);
    p.borda(QStringLiteral("A1"), QStringLiteral("C1"), BordaPlanilhaCodigo::Inferior, 2);
    EXPECT_THROW(p.borda(QStringLiteral("A1"), QStringLiteral("C"), 9, 2), Erro);
    p.grava();
    LeitorPlanilha l(caminho);
    EXPECT_EQ(l.texto(0, 0, 0), QStringLiteral("a"));
    EXPECT_TRUE(l.negrito(0, 0, 0));
    EXPECT_EQ(l.linhas(0), 2);
    EXPECT_EQ(l.colunas(0), 3);
}

TEST_F(PlanilhaArquivo, arquivoQueNaoEPlanilhaFalhaComErroDeArquivo)
{
    const QString falso = escreve(QStringLiteral("falso.xlsx"), "isto nao e um zip");
    EXPECT_THROW(LeitorPlanilha{falso}, ErroArquivo);
    EXPECT_THROW(LeitorPlanilha{arquivo(QStringLiteral("inexistente.xlsx"))}, ErroArquivo);
}

TEST_F(PlanilhaArquivo, pastaImpossivelFalhaSemDeixarArquivo)
{
    escreve(QStringLiteral("ocupado"), "um arquivo no lugar da pasta");
    EscritorPlanilha p(arquivo(QStringLiteral("ocupado/x.xlsx")));
    p.texto(0, 0, QStringLiteral("a"));
    EXPECT_THROW(p.grava(), ErroArquivo);
}

} // namespace
