#include "db/Transacao.h"

#include "platform/Erros.h"

#include <QHash>
#include <QSqlError>

namespace {

struct EstadoConexao
{
    int nivel = 0;
    bool desfeita = false; // an inner guard ended without commit
};

QHash<QString, EstadoConexao> &estados()
{
    static QHash<QString, EstadoConexao> h;
    return h;
}

} // namespace

Transacao::Transacao(QSqlDatabase db)
    : m_db(db)
{
    EstadoConexao &e = estados()[m_db.connectionName()];
    m_externa = e.nivel == 0;
    if (m_externa) {
        if (!m_db.transaction())
            throw ErroBanco(QStringLiteral("Não foi possível iniciar a transação: %1")
                                .arg(m_db.lastError().text()));
        e.desfeita = false;
    }
    ++e.nivel;
}

Transacao::~Transacao()
{
    EstadoConexao &e = estados()[m_db.connectionName()];
    --e.nivel;
    if (m_terminada)
        return;
    if (m_externa)
        m_db.rollback();
    else
        e.desfeita = true;
}

void Transacao::commit()
{
    if (m_terminada)
        return;
    m_terminada = true;
    if (!m_externa)
        return;
    if (estados().value(m_db.connectionName()).desfeita) {
        m_db.rollback();
        throw ErroBanco(QStringLiteral("Não foi possível gravar a transação: uma parte dela foi "
                                       "desfeita"));
    }
    if (!m_db.commit()) {
        const QString texto = m_db.lastError().text();
        m_db.rollback();
        throw ErroBanco(QStringLiteral("Não foi possível gravar a transação: %1").arg(texto));
    }
}

bool Transacao::ativa(const QString &nomeConexao)
{
    return estados().value(nomeConexao).nivel > 0;
}
