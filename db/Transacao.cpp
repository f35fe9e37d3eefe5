#include "db/Transacao.h"

#include "platform/Erros.h"

#include <QHash>
#include <QSqlError>

namespace {
QHash<QString, int> &profundidades()
{
    static QHash<QString, int> h;
    return h;
}
} // namespace

Transacao::Transacao(QSqlDatabase db)
    : m_db(db)
{
    int &nivel = profundidades()[m_db.connectionName()];
    m_externa = nivel == 0;
    if (m_externa && !m_db.transaction())
        throw ErroBanco(QStringLiteral("Não foi possível iniciar a transação: %1")
                            .arg(m_db.lastError().text()));
    ++nivel;
}

Transacao::~Transacao()
{
    int &nivel = profundidades()[m_db.connectionName()];
    --nivel;
    if (m_externa && !m_terminada)
        m_db.rollback();
}

void Transacao::commit()
{
    if (m_terminada)
        return;
    m_terminada = true;
    if (m_externa && !m_db.commit()) {
        const QString texto = m_db.lastError().text();
        m_db.rollback();
        throw ErroBanco(QStringLiteral("Não foi possível gravar a transação: %1").arg(texto));
    }
}

bool Transacao::ativa(const QString &nomeConexao)
{
    return profundidades().value(nomeConexao) > 0;
}
