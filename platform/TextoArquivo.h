#pragma once

#include <QByteArray>
#include <QString>

// Text files of the program folder (logs, path history) are written in the system's code page,
// UTF-8 here; files brought over from Windows are read as Windows-1252 when not valid UTF-8.
QString textoDeArquivo(const QByteArray &bytes);

// Lines of a text file; a last line without a line break counts. Throws ErroArquivo when the
// file is missing or unreadable.
int ContaLinhas(const QString &arquivo);
