#pragma once

// The system's two kinds of trace: the text logs of the program folder (GravaLogArquivo, kept
// in platform so that the error handler below every area can write ERRO.LOG) and the audit
// table LOG.

#include "platform/LogArquivo.h"

#include <QString>

// One audit row in LOG: kind of record, its key, the action; user, computer and time are added.
// Throws ErroBanco.
void gravaLogTabela(const QString &tipo, const QString &chave, const QString &acao);

// gravaLogTabela whose failures are shown and written to ERRO.LOG; the caller's work stays as
// it is and the caller is not told.
void GravaLogTabela(const QString &tipo, const QString &chave, const QString &acao);
