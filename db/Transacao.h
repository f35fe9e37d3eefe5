#pragma once

#include <QList>
#include <QSqlDatabase>

#include <functional>
#include <memory>

#include "platform/Erros.h"

class RetencaoEntrada;
struct PontosPreparados;

// The engine answered the commit with a failure. Unlike a failure before it, the outcome is not
// known: the server may have committed before the answer was lost (a connection that broke),
// so what the transaction wrote has to be read again to be known.
class ErroConfirmacao : public ErroBanco
{
public:
    using ErroBanco::ErroBanco;
};

// A multi-row change is one transaction: rolled back unless commit() is reached.
// Nested guards on one connection join the outer one; only the outermost commits. An inner
// guard that ends without commit() (its part failed or was abandoned) dooms the whole: the
// outer commit() then rolls everything back and throws, so the rest is never kept without it.
// While the outermost guard is open the user's input waits (RetencaoEntrada): work that reports
// progress with a transaction open keeps painting, but no other window can write into it.
class Transacao
{
public:
    explicit Transacao(QSqlDatabase db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    // Throws ErroBanco when an inner guard ended without commit (everything rolled back), and
    // ErroConfirmacao when the engine answered the commit itself with a failure.
    void commit();

    // Whether a guard is open on the named connection.
    static bool ativa(const QString &nomeConexao);
    // Identifies the outermost guard open on the connection, 0 when none. Never reused, so a
    // statement prepared under one value may be kept only while the value stays the same: the
    // driver ties a prepared statement to the transaction that was open when it was prepared.
    static quint64 atual(const QString &nomeConexao);
    // Runs f after the outermost guard open on the connection rolls back (nothing when none is
    // open, or when it commits). f runs with no guard open; what it throws is dropped.
    static void aoDesfazer(const QString &nomeConexao, std::function<void()> f);
    // A slot kept for as long as the outermost guard open on the connection lasts, emptied when
    // it ends, committed or rolled back: statements prepared for that transaction live there.
    // Null with no guard open. Each user picks its own fixed key.
    static std::shared_ptr<void> *anexo(const QString &nomeConexao, const char *chave);

    // How the outermost guard asks the engine to commit: QSqlDatabase::commit, unless a test
    // stands in an engine whose answer is lost before or after it committed. Empty: the real
    // one. For the calling thread's connections.
    using Confirmacao = std::function<bool(QSqlDatabase &db)>;
    static void trocaConfirmacao(Confirmacao confirmacao);

private:
    friend class PontoSalvamento;
    // Where a savepoint was set: whether the transaction was already doomed, and how many
    // callbacks were registered.
    struct Marca
    {
        bool desfeita = false;
        qsizetype avisos = 0;
    };
    static Marca marca(const QString &nomeConexao);
    // Back to the marca after a rollback to its savepoint: the doom as it was then; returns the
    // callbacks registered since (no longer registered).
    static QList<std::function<void()>> voltaA(const QString &nomeConexao, const Marca &m);
    // The savepoints' statements, prepared once in the outermost guard's transaction and
    // dropped when it ends (the driver ties a prepared statement to its transaction).
    static std::shared_ptr<PontosPreparados> &pontos(const QString &nomeConexao);

    void desfaz();

    QSqlDatabase m_db;
    std::unique_ptr<RetencaoEntrada> m_retencao; // the outermost guard's, until it ends
    bool m_externa = false;
    bool m_terminada = false;
};
