#include "db/dataset/DataSet.h"

#include "db/dataset/ExecutaSql.h"
#include "platform/Erros.h"

#include <QSqlError>

struct Consulta::Dados
{
    QSqlQuery q;
    QString sql;
};

Consulta::Consulta(QSqlDatabase db, const QString &sql)
    : d(new Dados{QSqlQuery(db), {}})
{
    d->q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!sql.isEmpty())
        prepara(sql);
}

Consulta::~Consulta() = default;

void Consulta::prepara(const QString &sql)
{
    d->sql = sql;
    d->q.setForwardOnly(true);
    preparaSql(d->q, sql);
}

void Consulta::bind(const QString &nome, const QVariant &valor)
{
    d->q.bindValue(nome.startsWith(':') ? nome : ':' + nome, valor);
}

void Consulta::executa()
{
    if (!d->q.exec())
        throw ErroBanco(d->q.lastError().text(), d->sql);
}

bool Consulta::proximo()
{
    return d->q.next();
}

QVariant Consulta::valor(int coluna) const
{
    return d->q.value(coluna);
}

QVariant Consulta::valor(const QString &nome) const
{
    return d->q.value(nome);
}

int Consulta::linhasAfetadas() const
{
    return d->q.numRowsAffected();
}

QVariant Consulta::escalar()
{
    executa();
    return proximo() ? valor(0) : QVariant();
}
