#include "db/PontoSalvamento.h"

#include "db/Transacao.h"
#include "platform/Erros.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Names never reused in the process, so that nested savepoints never shadow each other.
QString novoNome()
{
    static std::atomic<quint64> ultimo{0};
    return QStringLiteral("PS_%1").arg(++ultimo);
}

} // namespace

PontoSalvamento::PontoSalvamento(QSqlDatabase db)
    : m_db(db)
    , m_nome(novoNome())
{
    const QString conexao = m_db.connectionName();
    m_transacao = Transacao::atual(conexao);
    if (m_transacao == 0)
        throw Erro(QStringLiteral("Ponto de salvamento fora de uma transação"));
    const Transacao::Marca m = Transacao::marca(conexao);
    m_desfeitaAntes = m.desfeita;
    m_avisosAntes = m.avisos;
    m_terminado = true; // until the engine has set it, there is nothing to roll back to
    executa(QStringLiteral("SAVEPOINT ") + m_nome);
    m_terminado = false;
}

PontoSalvamento::~PontoSalvamento()
{
    if (m_terminado)
        return;
    try {
        desfaz();
    } catch (...) {
        // the transaction is not sound; whoever holds it rolls it back
    }
}

void PontoSalvamento::libera()
{
    if (m_terminado)
        return;
    m_terminado = true;
    executa(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(m_nome));
}

void PontoSalvamento::desfaz()
{
    if (m_terminado)
        return;
    m_terminado = true;
    executa(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
    const auto avisos = Transacao::voltaA(m_db.connectionName(), {m_desfeitaAntes, m_avisosAntes});
    for (const auto &f : avisos) {
        try {
            f();
        } catch (...) {
            // a reader that cannot reload now shows stale rows; the rollback itself stands
        }
    }
    executa(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(m_nome));
}

void PontoSalvamento::executa(const QString &sql)
{
    // The savepoint lives in the transaction it was set in: once that one has ended (or the
    // connection was lost), there is nothing left to roll back to or to release.
    if (Transacao::atual(m_db.connectionName()) != m_transacao || !m_db.isOpen())
        throw ErroBanco(QStringLiteral("A transação do ponto de salvamento terminou"), sql);
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw ErroBanco(
            QStringLiteral("Falha no ponto de salvamento: %1").arg(q.lastError().text()), sql);
}
