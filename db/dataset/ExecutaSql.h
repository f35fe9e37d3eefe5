#pragma once

// Used inside the dataset layer: a statement that fails throws ErroBanco with the driver's text
// and the statement.

#include "platform/Erros.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

inline void preparaSql(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().text(), sql);
}

inline void executaSql(QSqlQuery &q)
{
    if (!q.exec())
        throw ErroBanco(q.lastError().text(), q.lastQuery());
}
