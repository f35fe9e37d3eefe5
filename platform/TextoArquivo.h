#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text files of the program folder (logs, path history) are written in the system's code page,
// UTF-8 here; files brought over from Windows are read as Windows-1252 when not valid UTF-8,
// and files saved as "Unicode" by a Windows editor carry a UTF-16 byte-order mark.

enum class CodificacaoTexto { Utf8, Utf8ComBom, Utf16LE, Utf16BE, Windows1252 };

struct TextoDecodificado
{
    QString texto; // without the byte-order mark
    CodificacaoTexto codificacao = CodificacaoTexto::Utf8;
    // False when the bytes are not text in any of the encodings above: a UTF-16 file of an odd
    // length, a marked UTF-8 file with invalid sequences, or NUL bytes outside UTF-16. The text
    // is then a best effort, fit to be read but not to be written back.
    bool integro = true;
};

// The one decoder: a byte-order mark (UTF-8, UTF-16 LE or BE) decides and is stripped;
// otherwise UTF-8 when valid, else Windows-1252.
TextoDecodificado decodificaTexto(const QByteArray &bytes);
QString textoDeArquivo(const QByteArray &bytes);

// The bytes of a text in the given encoding, with its byte-order mark where it has one;
// nothing when Windows-1252 cannot hold one of its characters.
std::optional<QByteArray> codificaTexto(const QString &texto, CodificacaoTexto codificacao);

// Lines of a text file; a last line without a line break counts. Throws ErroArquivo when the
// file is missing or unreadable.
int ContaLinhas(const QString &arquivo);
