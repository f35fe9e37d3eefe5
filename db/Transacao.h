#pragma once

#include <QSqlDatabase>

// A multi-row change is one transaction: rolled back unless commit() is reached.
// Nested guards on one connection join the outer one; only the outermost commits. An inner
// guard that ends without commit() (its part failed or was abandoned) dooms the whole: the
// outer commit() then rolls everything back and throws, so the rest is never kept without it.
class Transacao
{
public:
    explicit Transacao(QSqlDatabase db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    void commit();

    // Whether a guard is open on the named connection.
    static bool ativa(const QString &nomeConexao);

private:
    QSqlDatabase m_db;
    bool m_externa = false;
    bool m_terminada = false;
};
