#pragma once

#include <QString>

#include <stdexcept>

// Failures below the forms are thrown as one of these; handlers show them.
class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString &texto)
        : std::runtime_error(texto.toStdString())
        , m_texto(texto)
    {
    }
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

class ErroBanco : public Erro
{
public:
    ErroBanco(const QString &texto, const QString &sql = {})
        : Erro(texto)
        , m_sql(sql)
    {
    }
    QString sql() const { return m_sql; }

private:
    QString m_sql;
};

class ErroArquivo : public Erro
{
public:
    using Erro::Erro;
};

// A silent abort: the action stops and nothing is shown or logged (the refusal was already
// explained, or needs no words). One of the family, so that a routine's own "catch (const Erro &)"
// stops it like any failure; whatever shows errors (executaComAviso, the global handler) lets it
// pass silently.
class Abortar : public Erro
{
public:
    Abortar()
        : Erro(QStringLiteral("Operation aborted"))
    {
    }
};

// The text a user sees for a caught exception: an Erro's own text, otherwise what() (UTF-8).
QString textoErro(const std::exception &e);
