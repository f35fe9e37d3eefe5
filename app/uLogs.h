#pragma once

#include <QString>

// Appends "text | date time" to a text log of the program folder (ERRO.LOG, EXCLUSAO.LOG,
// RAS_INAT.LOG, RVS_INAT.LOG, ERRO_BROWSER.LOG), moving a log of more than 5000 lines aside
// under its dated name first.
void GravaLogArquivo(const QString &arquivo, const QString &texto, bool terminar = false);

// One audit row in LOG: kind of record, its key, the action; user, computer and time are added.
void GravaLogTabela(const QString &tipo, const QString &chave, const QString &acao);
