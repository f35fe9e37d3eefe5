/*
 * Keeps a dataset's connection name, statement text and named parameters. Parameters are stored
 * under upper-cased names, so "id" and "ID" are one entry.
 */
#include "db/dataset/DataSet.h"

SqlDataSet::SqlDataSet(const QString &conexao, const QString &commandText)
    : m_conexao(conexao)
    , m_sql(commandText)
{
}

QSqlDatabase SqlDataSet::banco() const
{
    // An empty connection name selects Qt's default connection.
    return m_conexao.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(m_conexao);
}

void SqlDataSet::setCommandText(const QString &sql)
{
    m_sql = sql;
}

void SqlDataSet::setParam(const QString &nome, const QVariant &valor)
{
    m_params.insert(nome.toUpper(), valor);
}

void aplicaParams(SqlDataSet &sql, const CondicaoSql &c)
{
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
        sql.setParam(it.key(), it.value());
}
