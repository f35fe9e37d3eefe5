#pragma once

// Used inside the dataset layer: a statement that fails throws ErroBanco with the driver's text
// and the statement.

#include "platform/Erros.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// What a user sees when the row they edited is gone or was changed since they read it: the
// same whether the statement found no row or the engine refused it for a concurrent change.
inline QString textoAlteradoPorOutro()
{
    return QStringLiteral("Registro não encontrado ou alterado por outro usuário");
}

// Firebird's deadlock, update conflict and lock conflict: another transaction holds or has
// changed the row.
inline bool conflitoConcorrente(const QSqlError &e)
{
    static const char *const codigos[] = {"335544336", "335544451", "335544345"};
    for (const char *c : codigos)
        if (e.nativeErrorCode() == QLatin1String(c))
            return true;
    const QString t = e.text();
    return t.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("update conflicts with concurrent update"),
                      Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

inline void preparaSql(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().text(), sql);
}

inline void executaSql(QSqlQuery &q)
{
    if (q.exec())
        return;
    if (conflitoConcorrente(q.lastError()))
        throw ErroBanco(textoAlteradoPorOutro(), q.lastQuery());
    throw ErroBanco(q.lastError().text(), q.lastQuery());
}
