#include "db/PontoSalvamento.h"

#include "db/Transacao.h"
#include "platform/Erros.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <array>

// The savepoint names of one transaction and their statements, each prepared on first use: an
// import sets one savepoint per row, thousands in a row. A name is taken from the free ones and
// given back when its savepoint ends, so savepoints open together never share a name, and the
// next one reuses the statements of the last.
struct PontosPreparados
{
    struct Nome
    {
        QString nome;
        std::array<std::unique_ptr<QSqlQuery>, 3> comandos; // by PontoSalvamento::Comando
    };
    QList<std::shared_ptr<Nome>> nomes;
    QList<int> livres;
};

PontoSalvamento::PontoSalvamento(QSqlDatabase db)
    : m_db(db)
{
    const QString conexao = m_db.connectionName();
    m_transacao = Transacao::atual(conexao);
    if (m_transacao == 0)
        throw Erro(QStringLiteral("Ponto de salvamento fora de uma transação"));
    const Transacao::Marca m = Transacao::marca(conexao);
    m_desfeitaAntes = m.desfeita;
    m_avisosAntes = m.avisos;

    std::shared_ptr<PontosPreparados> &pontos = Transacao::pontos(conexao);
    if (!pontos)
        pontos = std::make_shared<PontosPreparados>();
    if (pontos->livres.isEmpty()) {
        auto nome = std::make_shared<PontosPreparados::Nome>();
        nome->nome = QStringLiteral("PS_%1").arg(pontos->nomes.size() + 1);
        pontos->nomes.append(nome);
        pontos->livres.append(int(pontos->nomes.size() - 1));
    }
    m_indice = pontos->livres.takeLast();
    m_pontos = pontos;
    m_terminado = true; // until the engine has set it, there is nothing to roll back to
    try {
        executa(Comando::Marca);
    } catch (...) {
        pontos->livres.append(m_indice);
        throw;
    }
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
    executa(Comando::Libera);
    if (const auto pontos = m_pontos.lock())
        pontos->livres.append(m_indice);
}

void PontoSalvamento::desfaz()
{
    if (m_terminado)
        return;
    m_terminado = true;
    executa(Comando::Volta);
    const auto avisos = Transacao::voltaA(m_db.connectionName(), {m_desfeitaAntes, m_avisosAntes});
    for (const auto &f : avisos) {
        try {
            f();
        } catch (...) {
            // a reader that cannot reload now shows stale rows; the rollback itself stands
        }
    }
    executa(Comando::Libera);
    if (const auto pontos = m_pontos.lock())
        pontos->livres.append(m_indice);
}

void PontoSalvamento::executa(Comando c)
{
    // The savepoint lives in the transaction it was set in: once that one has ended (or the
    // connection was lost), there is nothing left to roll back to or to release.
    const auto pontos = m_pontos.lock();
    if (!pontos || Transacao::atual(m_db.connectionName()) != m_transacao || !m_db.isOpen())
        throw ErroBanco(QStringLiteral("A transação do ponto de salvamento terminou"));
    PontosPreparados::Nome &nome = *pontos->nomes.at(m_indice);
    std::unique_ptr<QSqlQuery> &q = nome.comandos.at(std::size_t(c));
    if (!q) {
        QString sql;
        switch (c) {
        case Comando::Marca:
            sql = QStringLiteral("SAVEPOINT ") + nome.nome;
            break;
        case Comando::Libera:
            sql = QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(nome.nome);
            break;
        case Comando::Volta:
            sql = QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome.nome;
            break;
        }
        auto nova = std::make_unique<QSqlQuery>(m_db);
        if (!nova->prepare(sql))
            throw ErroBanco(
                QStringLiteral("Falha no ponto de salvamento: %1").arg(nova->lastError().text()),
                sql);
        q = std::move(nova);
    }
    if (!q->exec())
        throw ErroBanco(
            QStringLiteral("Falha no ponto de salvamento: %1").arg(q->lastError().text()),
            q->lastQuery());
}
