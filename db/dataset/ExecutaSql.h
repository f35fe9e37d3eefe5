#pragma once

// Used inside the dataset layer: a statement that fails throws as lancaErroBanco says (the
// program's words for a conflict or a taken key, the driver's text otherwise) with the statement.

#include "db/ErroMotor.h"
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
        lancaErroBanco(q.lastError(), q.lastQuery());
}
