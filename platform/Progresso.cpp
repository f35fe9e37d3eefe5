/*
 * Holds the fallbacks and process-wide state behind progress reporting: a do-nothing Progresso for
 * when the Ambiente has none, the set of run names ExecucaoUnica checks, and the atomic counter of
 * input holds. EtapaProgresso looks up progresso() again at each call rather than keeping the
 * service it started with.
 */
#include "platform/Progresso.h"

#include "platform/Ambiente.h"

#include <QSet>

#include <atomic>

namespace {

class ProgressoNenhum : public Progresso
{
public:
    void inicia(int, const QString &) override {}
    void avanca(int, int, const QString &) override {}
    void termina() override {}
    void aguarde(const QString &) override {}
    void fimAguarde() override {}
    QString textoAguarde() const override { return {}; }
    void atende() override {}
};

// Work on other threads may hold it too (a transaction of theirs).
std::atomic<int> retencoes = 0;

QSet<QString> &emExecucao()
{
    // Plain and unlocked, unlike the atomic counter of holds.
    static QSet<QString> nomes;
    return nomes;
}

} // namespace

Progresso &progresso()
{
    static ProgressoNenhum nenhum;
    Progresso *p = ambiente().progresso;
    return p ? *p : nenhum;
}

EtapaProgresso::EtapaProgresso(int total, const QString &texto)
    : m_total(total)
{
    progresso().inicia(total, texto);
}

EtapaProgresso::~EtapaProgresso()
{
    progresso().termina();
}

void EtapaProgresso::avanca(int posicao, const QString &texto)
{
    progresso().avanca(posicao, m_total, texto);
}

ExecucaoUnica::ExecucaoUnica(const QString &nome)
    : m_nome(nome)
    , m_iniciada(!emExecucao().contains(nome))
{
    if (m_iniciada)
        emExecucao().insert(nome);
}

ExecucaoUnica::~ExecucaoUnica()
{
    if (m_iniciada)
        emExecucao().remove(m_nome);
}

RetencaoEntrada::RetencaoEntrada()
{
    ++retencoes;
}

RetencaoEntrada::~RetencaoEntrada()
{
    --retencoes;
}

bool entradaRetida()
{
    return retencoes > 0;
}
