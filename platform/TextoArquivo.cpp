/*
 * Converts between file bytes and QString for the program's text files, and counts their lines.
 * decodificaTexto lets a byte-order mark choose UTF-16 or UTF-8 and strips that mark; otherwise it
 * tries UTF-8 and falls back to a table-driven Windows-1252 reading. The encoding it reports can
 * be handed to codificaTexto so that a file is written back as it was read. de1252 and para1252
 * share one table for 0x80..0x9F, so each byte read by the first is written back unchanged by the
 * second.
 */
#include "platform/TextoArquivo.h"

#include "platform/Erros.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252: Latin-1 except 0x80..0x9F. The five bytes the code page leaves undefined map
// to the C1 controls of the same value, as Windows itself does, so that every byte survives a
// read and a write.
constexpr char16_t altos1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString de1252(QByteArrayView bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Outside 0x80..0x9F the byte value is already the Latin-1 code point.
        texto += (u >= 0x80 && u < 0xA0) ? QChar(altos1252[u - 0x80]) : QChar(u);
    }
    return texto;
}

std::optional<QByteArray> para1252(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF map to the byte of the same value; anything else is looked up in
        // the 32-entry table, and its index i gives byte 0x80 + i.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        int i = 0;
        while (i < 32 && altos1252[i] != u)
            ++i;
        // A character missing from the table refuses the whole text rather than writing a
        // substitute.
        if (i == 32)
            return std::nullopt;
        bytes += char(0x80 + i);
    }
    return bytes;
}

// The mark is stripped here, once: a second one is part of the text and must survive.
constexpr auto semMarca =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

bool comeca(const QByteArray &bytes, const char *marca, int tamanho)
{
    // Compares exactly tamanho bytes at the start, as raw bytes.
    return bytes.size() >= tamanho && std::equal(marca, marca + tamanho, bytes.constData());
}

} // namespace

TextoDecodificado decodificaTexto(const QByteArray &bytes)
{
    TextoDecodificado r;
    const bool le = comeca(bytes, "\xFF\xFE", 2);
    if (le || comeca(bytes, "\xFE\xFF", 2)) {
        r.codificacao = le ? CodificacaoTexto::Utf16LE : CodificacaoTexto::Utf16BE;
        // The mark is cut off here by hand; with ConvertInitialBom, a second mark right after it
        // decodes as U+FEFF inside the text.
        const QByteArrayView corpo = QByteArrayView(bytes).sliced(2);
        // A dangling byte is not half a character we could keep.
        r.integro = corpo.size() % 2 == 0;
        QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, semMarca);
        // An odd trailing byte is dropped before decoding: a 5-byte body decodes its first 4 bytes
        // as two characters.
        r.texto = d.decode(corpo.first(corpo.size() & ~qsizetype(1)));
        return r;
    }

    const bool bom = comeca(bytes, "\xEF\xBB\xBF", 3);
    const QByteArrayView corpo = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    // A NUL is no character of a text file: most likely UTF-16 saved without its mark.
    const bool temNulo = corpo.contains('\0');
    QStringDecoder utf8(QStringDecoder::Utf8, semMarca);
    // Decoded as UTF-8 first even when the result may be thrown away, because hasError is known
    // only after decoding.
    r.texto = utf8.decode(corpo);
    if (bom) {
        r.codificacao = CodificacaoTexto::Utf8ComBom;
        r.integro = !utf8.hasError() && !temNulo;
        return r;
    }
    // Without a mark, invalid UTF-8 does not harm integrity: it only selects Windows-1252, which
    // reads every byte. Only a NUL marks the text as not intact.
    r.integro = !temNulo;
    if (!utf8.hasError())
        return r;
    r.codificacao = CodificacaoTexto::Windows1252;
    r.texto = de1252(corpo);
    return r;
}

QString textoDeArquivo(const QByteArray &bytes)
{
    return decodificaTexto(bytes).texto;
}

std::optional<QByteArray> codificaTexto(const QString &texto, CodificacaoTexto codificacao)
{
    switch (codificacao) {
    case CodificacaoTexto::Utf8:
        return texto.toUtf8();
    case CodificacaoTexto::Utf8ComBom:
        return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    case CodificacaoTexto::Utf16LE:
    case CodificacaoTexto::Utf16BE: {
        const bool le = codificacao == CodificacaoTexto::Utf16LE;
        QStringEncoder e(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                         QStringEncoder::Flag::Stateless);
        // The stateless encoder writes no mark of its own, so the two mark bytes are prepended
        // here.
        return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(e.encode(texto));
    }
    case CodificacaoTexto::Windows1252:
        return para1252(texto);
    }
    // Reached only with a value outside the enumeration.
    return std::nullopt;
}

int ContaLinhas(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    int linhas = 0;
    // Starts as '\n' so an empty file counts 0 lines; after each read it holds the last byte read.
    char ultimo = '\n';
    while (!f.atEnd()) {
        // Reads in 64 KiB blocks, so a long log is counted without loading it whole.
        const QByteArray bloco = f.read(1 << 16);
        // An empty read before atEnd is either an error, which is thrown, or an end the device
        // reports late, which ends the loop.
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw ErroArquivo(QStringLiteral("Erro ao ler o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
            break;
        }
        linhas += int(bloco.count('\n'));
        ultimo = bloco.back();
    }
    // A last line without a break counts: "a\nb" has one '\n' and ends in 'b', giving 2.
    if (ultimo != '\n')
        ++linhas;
    return linhas;
}
