#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Text logs of the program folder (ERRO.LOG, EXCLUSAO.LOG, RAS_INAT.LOG, RVS_INAT.LOG,
// ERRO_BROWSER.LOG): one "text | date time" entry per write, on as many lines as the text has.

// Appends the entry, moving a log of more than LimiteLinhasLog lines aside under its dated name
// first. Throws ErroArquivo.
void gravaLinhaLog(const QString &arquivo, const QString &texto);

// The system's log writer: gravaLinhaLog whose failures are shown and written to ERRO.LOG,
// never thrown; pending input is handled before it returns. terminar asks the application to
// end after a successful write.
void GravaLogArquivo(const QString &arquivo, const QString &texto, bool terminar = false);

// The entry (without its final line break): the trimmed text with its line breaks kept as
// "\r\n", " | ", dd/MM/yyyy hh:mm:ss.
QString linhaLog(const QString &texto, const QDateTime &momento);
// The name a full log is moved to: ERRO.LOG on 11/12/2026 -> ERRO_11_12_2026.LOG.
QString nomeLogRotacionado(const QString &arquivo, const QDate &dia);
// A log is moved aside before an entry once it holds more than this many lines.
constexpr int LimiteLinhasLog = 5000;

// Title of the box shown when a log (this file log or the audit table) cannot be written.
inline const QString TituloFalhaLog = QStringLiteral("Erro na gravação");
