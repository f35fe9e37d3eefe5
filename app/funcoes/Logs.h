#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Appends "text | date time" to a text log of the program folder (ERRO.LOG, EXCLUSAO.LOG,
// RAS_INAT.LOG, RVS_INAT.LOG, ERRO_BROWSER.LOG), moving a log of more than 5000 lines aside
// under its dated name first. Failures are shown and written to ERRO.LOG, never thrown.
void GravaLogArquivo(const QString &arquivo, const QString &texto, bool terminar = false);

// One audit row in LOG: kind of record, its key, the action; user, computer and time are added.
// Failures are shown and written to ERRO.LOG; the caller's work stays as it is.
void GravaLogTabela(const QString &tipo, const QString &chave, const QString &acao);

// The entry line (without its line break): trimmed text, " | ", dd/MM/yyyy hh:mm:ss.
QString linhaLog(const QString &texto, const QDateTime &momento);
// The name a full log is moved to: ERRO.LOG on 11/12/2026 -> ERRO_11_12_2026.LOG.
QString nomeLogRotacionado(const QString &arquivo, const QDate &dia);
// A log is moved aside before an entry once it holds more than this many lines.
constexpr int LimiteLinhasLog = 5000;
