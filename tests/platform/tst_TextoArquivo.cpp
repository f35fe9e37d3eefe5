#include "platform/TextoArquivo.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

namespace {

using C = CodificacaoTexto;

// The bytes of a literal, NULs included.
template<qsizetype N> QByteArray bytes(const char (&b)[N])
{
    return QByteArray(b, N - 1);
}

struct CasoTexto
{
    const char *nome;
    QByteArray bytes;
    QString texto;
    CodificacaoTexto codificacao;
    bool integro;
};

class Decodifica : public testing::TestWithParam<CasoTexto>
{
};

TEST_P(Decodifica, reconheceAMarcaEVoltaAosMesmosBytes)
{
    const CasoTexto &c = GetParam();
    const TextoDecodificado d = decodificaTexto(c.bytes);
    EXPECT_EQ(d.texto, c.texto);
    EXPECT_EQ(int(d.codificacao), int(c.codificacao));
    EXPECT_EQ(d.integro, c.integro);
    EXPECT_EQ(textoDeArquivo(c.bytes), c.texto);
    // What was read whole is written back byte for byte: nothing of a file is lost on a save.
    if (c.integro) {
        EXPECT_EQ(codificaTexto(d.texto, d.codificacao).value_or("<none>"), c.bytes);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Decodifica, testing::Values(
    CasoTexto{"utf8", QString("Ação €").toUtf8(), "Ação €", C::Utf8, true},
    CasoTexto{"vazio", {}, {}, C::Utf8, true},
    CasoTexto{"utf8ComMarca", "\xEF\xBB\xBF" + QString("[X]\r\nA=ç").toUtf8(), "[X]\r\nA=ç", C::Utf8ComBom, true},
    // A second mark is part of the text.
    CasoTexto{"duasMarcas", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", QString(QChar(0xFEFF)) + "a", C::Utf8ComBom, true},
    CasoTexto{"utf16le", bytes("\xFF\xFE[\0X\0]\0\r\0\n\0A\0=\0\xE7\0"), "[X]\r\nA=ç", C::Utf16LE, true},
    CasoTexto{"utf16be", bytes("\xFE\xFF\0A\0=\x20\xAC"), "A=€", C::Utf16BE, true},
    CasoTexto{"utf16SoAMarca", bytes("\xFF\xFE"), {}, C::Utf16LE, true},
    CasoTexto{"windows1252", "A\xE7\xE3o \x80", "Ação €", C::Windows1252, true},
    // Bytes the code page leaves undefined survive as the C1 controls Windows reads them as.
    CasoTexto{"indefinidos1252", "\x81\x8D\x8F\x90\x9D\xE9", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D\u00E9"), C::Windows1252, true},
    CasoTexto{"utf16Impar", bytes("\xFF\xFE" "A\0B"), "A", C::Utf16LE, false},
    CasoTexto{"marcaUtf8SeguidaDeLixo", "\xEF\xBB\xBF" "a\xE9", QString("a") + QChar(0xFFFD), C::Utf8ComBom, false},
    // UTF-16 saved without its mark: not text this program could write back.
    CasoTexto{"utf16SemMarca", bytes("[\0X\0]\0"), QString::fromLatin1(bytes("[\0X\0]\0")), C::Utf8, false}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

TEST(CodificaTexto, windows1252SoComOQueCabeNoCodigo)
{
    EXPECT_EQ(codificaTexto("Informática €", C::Windows1252).value_or("<none>"),
              QByteArray("Inform\xE1tica \x80"));
    EXPECT_FALSE(codificaTexto(QString::fromUtf16(u"A\u2713"), C::Windows1252));
    EXPECT_FALSE(codificaTexto(QString::fromUtf16(u"\u0100"), C::Windows1252));
}

} // namespace
