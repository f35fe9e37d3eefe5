/*
 * Checks the text helpers used for fixed-width fields, separated records, Brazilian document
 * numbers, typed amounts, MD5 hashing, file decoding and XML node text. Most groups are
 * parameterized: a case struct holds the inputs and the expected output, and nomeDoCaso turns each
 * case's nome into the test name. The digit cases double as worked examples of the modulo 11 rule
 * behind CalculaDigito and ValidaDigito. No test relies on another's order or state.
 */
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/TextoNo.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Shared name generator for every suite here, so each nome literal must be unique within its suite
// and use only letters, digits and underscores.
template<typename T> std::string nomeDoCaso(const testing::TestParamInfo<T> &i)
{
    return i.param.nome;
}

// One text and width, with the outputs expected from both padding helpers.
struct CasoPreenche
{
    const char *nome;
    QString texto;
    int tamanho;
    QString zeros;   // StrZero
    QString brancos; // CompletaEspacos
};
class Preenche : public testing::TestWithParam<CasoPreenche>
{
};
TEST_P(Preenche, zerosABrancosADireita)
{
    EXPECT_EQ(StrZero(GetParam().texto, GetParam().tamanho), GetParam().zeros);
    EXPECT_EQ(CompletaEspacos(GetParam().texto, GetParam().tamanho), GetParam().brancos);
}
// StrZero pads on the left with zeros but never cuts, so "1234567" stays seven characters.
// CompletaEspacos pads on the right with blanks and also cuts to the width, so the NBS description
// becomes "Descr". Empty text gives all zeros or all blanks.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Preenche,
    testing::Values(CasoPreenche{"doisDigitosPara6", "12", 6, "000012", "12    "},
                    CasoPreenche{"seteCaracteresFicam", "1234567", 6, "1234567", "123456"},
                    CasoPreenche{"login8", "Login", 8, "000Login", "Login   "},
                    CasoPreenche{"descricaoCortadaEm5",
                                 QString("Descrição da NBS"),
                                 5,
                                 QString("Descrição da NBS"),
                                 "Descr"},
                    CasoPreenche{"exato", "123", 3, "123", "123"},
                    CasoPreenche{"vazio", "", 3, "000", "   "}),
    nomeDoCaso<CasoPreenche>);

// A separated text, a field number and the field expected.
struct CasoCampo
{
    const char *nome;
    QString texto;
    int n;
    QString esperado;
};
class Extrai : public testing::TestWithParam<CasoCampo>
{
};
TEST_P(Extrai, campo)
{
    EXPECT_EQ(ExtraiCampo(GetParam().texto, GetParam().n, ';'), GetParam().esperado);
}
// Fields are numbered from 1, and zero, negative or past-the-end numbers give empty text. An empty
// field between two separators is empty, a separator at the end opens no further field, and blanks
// around a field are kept.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Extrai,
                         testing::Values(CasoCampo{"primeiro", "A;B;C", 1, "A"},
                                         CasoCampo{"segundo", "A;B;C", 2, "B"},
                                         CasoCampo{"ultimoSemSeparador", "A;B;C", 3, "C"},
                                         CasoCampo{"alemDoFim", "A;B;C", 4, ""},
                                         CasoCampo{"zero", "A;B;C", 0, ""},
                                         CasoCampo{"negativo", "A;B;C", -1, ""},
                                         CasoCampo{"vazioEntreSeparadores", "A;;C", 2, ""},
                                         CasoCampo{"separadorFinalNaoCriaCampo", "A;B;", 3, ""},
                                         CasoCampo{"naoApara", " a ;b", 1, " a "},
                                         CasoCampo{"textoVazio", "", 2, ""}),
                         nomeDoCaso<CasoCampo>);

// Adjacent occurrences count too: "A;B;;C" has three semicolons.
TEST(ContaOcorrencias, contaOCaractere)
{
    EXPECT_EQ(ContaOcorrencias("A;B;;C", ';'), 3);
    EXPECT_EQ(ContaOcorrencias("", ';'), 0);
}

// manter is one sign to keep, and a default QChar keeps none; semBrancos also removes blanks.
struct CasoPontuacao
{
    const char *nome;
    QString texto;
    QChar manter;
    bool semBrancos;
    QString esperado;
};
class Pontuacao : public testing::TestWithParam<CasoPontuacao>
{
};
TEST_P(Pontuacao, retira)
{
    const auto &c = GetParam();
    EXPECT_EQ(RetiraPontuacao(c.texto, c.manter, c.semBrancos), c.esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Pontuacao,
    testing::Values(
        CasoPontuacao{"cnpj", "12.345.678/0001-95", {}, false, "12345678000195"},
        CasoPontuacao{"cnpjMantemBarra", "12.345.678/0001-95", '/', false, "12345678/000195"},
        CasoPontuacao{"todosOsSinais", "a-b.c/d,e\\f_g(h)i[j]k{l}m", {}, false, "abcdefghijklm"},
        CasoPontuacao{"valorMantemVirgula", "1.234,56", ',', false, "1234,56"},
        CasoPontuacao{"brancosFicam", "1 2-3", {}, false, "1 23"},
        CasoPontuacao{"brancosSaem", "1 2-3", {}, true, "123"},
        CasoPontuacao{"outrosFicam", "A:B;C*", {}, false, "A:B;C*"}),
    nomeDoCaso<CasoPontuacao>);

TEST(RetiraAcentos, trocaCadaLetraDaTabela)
{
    // Only letters in the fixed table are replaced, each by its plain letter, and & becomes "e".
    EXPECT_EQ(RetiraAcentos(QString("Ação & Cia")), "Acao e Cia");
    EXPECT_EQ(RetiraAcentos(QString("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&")),
              "aaeouaoaeioucuAAEOUAOAEIOUCUe");
    // Letters outside the table stay as they are.
    EXPECT_EQ(RetiraAcentos(QString("ñèÈ")), QString("ñèÈ"));
}

struct CasoFormato
{
    const char *nome;
    QString digitos;
    QString esperado;
};
class Formato : public testing::TestWithParam<CasoFormato>
{
};
TEST_P(Formato, cnpjCpf)
{
    EXPECT_EQ(FormataCNPJCPF(GetParam().digitos), GetParam().esperado);
}
// Fourteen digits take the CNPJ mask and eleven take the CPF mask; any other length, empty
// included, comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Formato,
    testing::Values(CasoFormato{"cnpj", "12345678000195", "12.345.678/0001-95"},
                    CasoFormato{"cpf", "12345678909", "123.456.789-09"},
                    CasoFormato{"tresDigitos", "123", "123"},
                    CasoFormato{"vazio", "", ""}),
    nomeDoCaso<CasoFormato>);

struct CasoDigito
{
    const char *nome;
    QString digitos;
    int extra;
    int esperado;
};
class Digito : public testing::TestWithParam<CasoDigito>
{
};
// Weights 2 to 9 run from the rightmost digit and restart at 2. The result is 11 minus the sum's
// remainder mod 11, a remainder of 0 or 1 gives 0, and text with a non-digit gives -1.
TEST_P(Digito, modulo11)
{
    EXPECT_EQ(CalculaDigito(GetParam().digitos, GetParam().extra), GetParam().esperado);
}
// The extra argument raises the sum. For "123456789" it goes from 202 to 208, so the remainder 10
// gives 11 - 10 = 1 instead of 7.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Digito,
                         testing::Values(CasoDigito{"umANove", "123456789", 0, 7}, // 202 % 11 = 4
                                         CasoDigito{
                                             "umANoveExtra2", "123456789", 2, 1}, // 208 % 11 = 10
                                         CasoDigito{"restoZero", "0", 0, 0},
                                         CasoDigito{"restoUm", "6", 0, 0},
                                         CasoDigito{"pesoVoltaA2", "1111111111", 0, 6}, // 44+2+3=49
                                         CasoDigito{"naoNumerico", "12a", 0, -1}),
                         nomeDoCaso<CasoDigito>);

struct CasoValida
{
    const char *nome;
    QString numero;
    int extra;
    bool valido;
};
class Valida : public testing::TestWithParam<CasoValida>
{
};
TEST_P(Valida, digito)
{
    EXPECT_EQ(ValidaDigito(GetParam().numero, GetParam().extra), GetParam().valido);
}
// The number is accepted with or without signs and surrounding blanks. The last digit must equal
// the one computed from the rest: "1234567897" holds because 123456789 gives 7. Empty text and
// letters are rejected.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Valida,
                         testing::Values(CasoValida{"semSinais", "1234567897", 0, true},
                                         CasoValida{"comSinais", "12/3456789-7", 0, true},
                                         CasoValida{"declaracaoExtra2", " 12/3456789-1 ", 2, true},
                                         CasoValida{"digitoErrado", "1234567891", 0, false},
                                         CasoValida{"vazio", "", 2, false},
                                         CasoValida{"letras", "12345678X7", 0, false}),
                         nomeDoCaso<CasoValida>);

// PosicaoLista searches only the first n items and returns the first match's index or -1. An empty
// string is matched like any other value.
TEST(Posicao, primeiroIgualDentroDaContagem)
{
    const QVariantList lista{"A", "B", "", "B"};
    EXPECT_EQ(PosicaoLista(lista, "B", 4), 1);
    EXPECT_EQ(PosicaoLista(lista, "", 4), 2);
    EXPECT_EQ(PosicaoLista(lista, "B", 1), -1);
    EXPECT_EQ(PosicaoLista(lista, "A", 0), -1);
    EXPECT_EQ(PosicaoLista(lista, "Z", 99), -1); // a count past the end stops at the end
    // PosicaoMatriz compares only each row's first column, and the empty third row does not stop
    // the search.
    const QList<QVariantList> matriz{{"X", 1}, {"Y", 2}, {}};
    EXPECT_EQ(PosicaoMatriz(matriz, "Y", 3), 1);
    EXPECT_EQ(PosicaoMatriz(matriz, 2, 3), -1); // only column 0 counts
    EXPECT_EQ(PosicaoMatriz(matriz, "Y", 1), -1);
}

// The digest comes back as uppercase hexadecimal, 32 characters for MD5's 16 bytes.
TEST(HashMD5, hexadecimalMaiusculo)
{
    EXPECT_EQ(HashMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(HashMD5("12345678"), "25D55AD283AA400AF464C76D713C07AD");
}

// caracteresInvalidos lists exactly 23 refused characters, and each is tested on its own.
TEST(CaractereInvalido, osVinteETresRecusados)
{
    const QString recusados = caracteresInvalidos();
    ASSERT_EQ(recusados.size(), 23);
    for (const QChar c : recusados)
        EXPECT_TRUE(CaractereInvalido(QString(c))) << QString(c).toStdString();
    // Empty text and a two-character string are not refused, so only a single listed character
    // counts as invalid.
    for (const char *aceito : {"-", "/", "a", "Z", "0", " ", "_", ""})
        EXPECT_FALSE(CaractereInvalido(QString::fromLatin1(aceito))) << aceito;
    EXPECT_FALSE(CaractereInvalido("´a")); // a dead key that did not combine gives two characters
}

// Valid UTF-8 is decoded as UTF-8, and bytes that are not valid UTF-8 are read as Windows-1252.
TEST(TextoDeArquivo, utf8OuWindows1252)
{
    EXPECT_EQ(textoDeArquivo(QString("Ação €").toUtf8()), QString("Ação €"));
    EXPECT_EQ(textoDeArquivo(QByteArray("A\xe7\xe3o \x80")), QString("Ação €"));
}

// TextoNo gives an element's text. It gives empty text for an empty element, for an absent child
// (a null element) and for a default QDomNode.
TEST(TextoNo, textoOuVazioSemNo)
{
    QDomDocument doc;
    ASSERT_TRUE(
        doc.setContent(QString("<declaracao><numero>2612345678</numero><vazio/></declaracao>")));
    const QDomElement raiz = doc.documentElement();
    EXPECT_EQ(TextoNo(raiz.firstChildElement("numero")), "2612345678");
    EXPECT_EQ(TextoNo(raiz.firstChildElement("vazio")), "");
    EXPECT_EQ(TextoNo(raiz.firstChildElement("ausente")), "");
    EXPECT_EQ(TextoNo(QDomNode()), "");
}

// An amount typed by the user before it reaches a numeric column.
struct CasoValorDigitado
{
    const char *nome;
    QString texto;
    int escala;
    std::optional<qint64> maximo;
    QString problema;
};

class ValorDigitado : public testing::TestWithParam<CasoValorDigitado>
{
};

// problemaValorDigitado returns the message to show, prefixed with the field's label, or empty
// text when the amount is acceptable.
TEST_P(ValorDigitado, recusaLetrasNegativoEAcimaDoMaximo)
{
    const CasoValorDigitado &c = GetParam();
    EXPECT_EQ(problemaValorDigitado("Valor", c.texto, c.escala, c.maximo), c.problema);
}

// Blank input is accepted, and "1.234,56" passes while "12.5" and "1,2,3" are refused. maximo
// counts units of the last decimal place: with escala 4, 1000000 means 100, so "100" passes and
// "100,0001" fails; with escala 1, 25 means 2,5.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ValorDigitado,
    testing::Values(
        CasoValorDigitado{"vazio", "  ", 2, std::nullopt, ""},
        CasoValorDigitado{"milharEVirgula", "1.234,56", 2, std::nullopt, ""},
        CasoValorDigitado{"zero", "0", 2, std::nullopt, ""},
        CasoValorDigitado{"letras", "12a", 2, std::nullopt, "Valor: informe um número."},
        CasoValorDigitado{"pontoDecimal", "12.5", 2, std::nullopt, "Valor: informe um número."},
        CasoValorDigitado{"doisSeparadores", "1,2,3", 2, std::nullopt, "Valor: informe um número."},
        CasoValorDigitado{
            "negativo", "-0,01", 2, std::nullopt, "Valor: o valor não pode ser negativo."},
        CasoValorDigitado{"noMaximo", "100", 4, 1000000, ""},
        CasoValorDigitado{
            "acimaDoMaximo", "100,0001", 4, 1000000, "Valor: o valor não pode passar de 100."},
        CasoValorDigitado{
            "maximoFracionado", "2,6", 1, 25, "Valor: o valor não pode passar de 2,5."}),
    nomeDoCaso<CasoValorDigitado>);

// problemaCPF gives empty text for a valid number or an all-blank mask, and reports fewer than 11
// digits as incomplete. A wrong check digit and a number of one repeated digit are both rejected,
// and problemaCNPJ reports a bad digit in the same form.
TEST(DocumentoBrasileiro, cpfComoOCnpj)
{
    EXPECT_EQ(problemaCPF(QStringLiteral("529.982.247-25")), QString());
    EXPECT_EQ(problemaCPF(QStringLiteral("   .   .   -  ")), QString()); // empty mask
    EXPECT_EQ(problemaCPF(QStringLiteral("529.982.247-2")),
              QStringLiteral("CPF incompleto: informe os 11 dígitos."));
    EXPECT_EQ(problemaCPF(QStringLiteral("529.982.247-26")),
              QStringLiteral("CPF inválido: o dígito verificador não confere."));
    EXPECT_EQ(problemaCPF(QStringLiteral("111.111.111-11")),
              QStringLiteral("CPF inválido: o dígito verificador não confere."));
    EXPECT_EQ(problemaCNPJ(QStringLiteral("11.222.333/0001-80")),
              QStringLiteral("CNPJ inválido: o dígito verificador não confere."));
}

} // namespace
