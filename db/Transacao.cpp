#include "db/Transacao.h"

#include "platform/Erros.h"
#include "platform/Progresso.h"

#include <QHash>
#include <QSqlError>

#include <atomic>

namespace {

struct EstadoConexao
{
    int nivel = 0;
    bool desfeita = false; // an inner guard ended without commit
    quint64 id = 0;        // of the outermost guard while one is open
    QList<std::function<void()>> aoDesfazer;
    std::shared_ptr<PontosPreparados> pontos;
    QHash<QByteArray, std::shared_ptr<void>> anexos;
};

quint64 proximoId()
{
    static std::atomic<quint64> ultimo{0};
    return ++ultimo;
}

// Called once the outermost guard has rolled back and its state is cleared: the callbacks may
// open guards of their own.
void avisaDesfeita(QList<std::function<void()>> avisos)
{
    for (const auto &f : avisos) {
        try {
            f();
        } catch (...) {
            // a reader that cannot reload now shows stale rows; the rollback itself stands
        }
    }
}

// A connection is used only by the thread that opened it, so each thread keeps the state of
// its own connections: workers on connections of their own never touch each other's.
QHash<QString, EstadoConexao> &estados()
{
    thread_local QHash<QString, EstadoConexao> h;
    return h;
}

Transacao::Confirmacao &confirmacao()
{
    thread_local Transacao::Confirmacao c;
    return c;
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
        e.id = proximoId();
        e.aoDesfazer.clear();
        e.pontos.reset();
        e.anexos.clear();
        m_retencao = std::make_unique<RetencaoEntrada>();
    }
    ++e.nivel;
}

Transacao::~Transacao()
{
    EstadoConexao &e = estados()[m_db.connectionName()];
    --e.nivel;
    if (m_externa) {
        e.id = 0;
        e.pontos.reset();
        e.anexos.clear();
        QList<std::function<void()>> avisos;
        avisos.swap(e.aoDesfazer);
        if (!m_terminada) {
            m_db.rollback();
            avisaDesfeita(std::move(avisos));
        }
        return;
    }
    if (!m_terminada)
        e.desfeita = true;
}

void Transacao::commit()
{
    if (m_terminada)
        return;
    m_terminada = true;
    if (!m_externa)
        return;
    EstadoConexao &e = estados()[m_db.connectionName()];
    e.pontos.reset();
    e.anexos.clear();
    if (e.desfeita) {
        desfaz();
        throw ErroBanco(QStringLiteral("Não foi possível gravar a transação: uma parte dela foi "
                                       "desfeita"));
    }
    if (!(confirmacao() ? confirmacao()(m_db) : m_db.commit())) {
        const QString texto = m_db.lastError().text();
        desfaz();
        throw ErroConfirmacao(QStringLiteral("Não foi possível gravar a transação: %1").arg(texto));
    }
    m_retencao.reset();
}

void Transacao::desfaz()
{
    estados()[m_db.connectionName()].pontos.reset();
    estados()[m_db.connectionName()].anexos.clear();
    m_db.rollback();
    EstadoConexao &e = estados()[m_db.connectionName()];
    QList<std::function<void()>> avisos;
    avisos.swap(e.aoDesfazer);
    // The guard is still open (nivel) until its destructor: callbacks must not see its id.
    const quint64 id = e.id;
    e.id = 0;
    const int nivel = e.nivel;
    e.nivel = 0;
    avisaDesfeita(std::move(avisos));
    EstadoConexao &depois = estados()[m_db.connectionName()];
    depois.nivel = nivel;
    depois.id = id;
}

bool Transacao::ativa(const QString &nomeConexao)
{
    return estados().value(nomeConexao).nivel > 0;
}

quint64 Transacao::atual(const QString &nomeConexao)
{
    const auto it = estados().constFind(nomeConexao);
    return it == estados().constEnd() || it->nivel == 0 ? 0 : it->id;
}

void Transacao::aoDesfazer(const QString &nomeConexao, std::function<void()> f)
{
    auto it = estados().find(nomeConexao);
    if (it == estados().end() || it->nivel == 0)
        return;
    it->aoDesfazer.append(std::move(f));
}

Transacao::Marca Transacao::marca(const QString &nomeConexao)
{
    const EstadoConexao e = estados().value(nomeConexao);
    return {e.desfeita, e.aoDesfazer.size()};
}

QList<std::function<void()>> Transacao::voltaA(const QString &nomeConexao, const Marca &m)
{
    EstadoConexao &e = estados()[nomeConexao];
    e.desfeita = m.desfeita;
    QList<std::function<void()>> desde;
    if (e.aoDesfazer.size() > m.avisos) {
        desde = e.aoDesfazer.mid(m.avisos);
        e.aoDesfazer.resize(m.avisos);
    }
    return desde;
}

std::shared_ptr<PontosPreparados> &Transacao::pontos(const QString &nomeConexao)
{
    return estados()[nomeConexao].pontos;
}

void Transacao::trocaConfirmacao(Confirmacao c)
{
    confirmacao() = std::move(c);
}

std::shared_ptr<void> *Transacao::anexo(const QString &nomeConexao, const char *chave)
{
    auto it = estados().find(nomeConexao);
    if (it == estados().end() || it->nivel == 0)
        return nullptr;
    return &it->anexos[QByteArray(chave)];
}
