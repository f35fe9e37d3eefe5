#include "imports/nucleo/ExecucaoImportacao.h"

#include "db/PontoSalvamento.h"
#include "db/Transacao.h"
#include "platform/Progresso.h"

RecusaUnidade::RecusaUnidade(QStringList motivos)
    : Erro(motivos.join(QLatin1Char('\n')))
    , m_motivos(std::move(motivos))
{
}

const QStringList &RecusaUnidade::motivos() const
{
    return m_motivos;
}

ExecucaoImportacao::ExecucaoImportacao(QSqlDatabase db, Opcoes opcoes)
    : m_db(db)
    , m_opcoes(std::move(opcoes))
    , m_unica(std::make_unique<ExecucaoUnica>(m_opcoes.nome))
{
    if (m_opcoes.porConfirmacao < 1)
        m_opcoes.porConfirmacao = 1;
}

ExecucaoImportacao::~ExecucaoImportacao()
{
    // What was not committed goes; the bar closes before the run's name is free again.
    m_transacao.reset();
    m_etapa.reset();
}

bool ExecucaoImportacao::iniciada() const
{
    return m_unica->iniciada();
}

void ExecucaoImportacao::inicia(int total, const QString &titulo)
{
    m_etapa.reset();
    m_etapa = std::make_unique<EtapaProgresso>(total, titulo);
}

void ExecucaoImportacao::avanca(int posicao, const QString &texto)
{
    if (!m_etapa)
        return;
    m_etapa->avanca(
        posicao,
        texto +
            QStringLiteral(" - Importadas: %1 / Recusadas: %2").arg(m_importadas).arg(m_recusadas));
    progresso().atende();
}

bool ExecucaoImportacao::unidade(int linha, const std::function<void()> &f)
{
    if (!iniciada())
        throw Erro(QStringLiteral("A importação \"%1\" já está em execução").arg(m_opcoes.nome));
    if (m_encerrada)
        throw Erro(QStringLiteral("A importação já terminou"));
    try {
        if (!m_transacao)
            m_transacao = std::make_unique<Transacao>(m_db);
        PontoSalvamento ponto(m_db);
        const qsizetype avisosAntes = m_avisos.size();
        const QStringList avisosDaLinha = avisosAntes > 0 && m_avisos.last().linha == linha
                                              ? m_avisos.last().motivos
                                              : QStringList{};
        QStringList motivos;
        try {
            f();
        } catch (const RecusaUnidade &r) {
            motivos = r.motivos();
            if (motivos.isEmpty())
                motivos << r.texto();
        } catch (const ErroBanco &e) {
            motivos << e.texto();
        }
        if (!motivos.isEmpty()) {
            // A rollback that fails leaves the transaction unsound: it ends the run below.
            ponto.desfaz();
            m_avisos.resize(avisosAntes);
            if (avisosAntes > 0 && m_avisos.last().linha == linha)
                m_avisos.last().motivos = avisosDaLinha;
            ++m_recusadas;
            m_recusas.append({linha, motivos});
            return false;
        }
        ponto.libera();
        ++m_importadas;
        if (++m_desdeConfirmacao >= m_opcoes.porConfirmacao)
            confirma();
    } catch (...) {
        encerra();
        throw;
    }
    return true;
}

void ExecucaoImportacao::aviso(int linha, const QString &texto)
{
    if (!m_avisos.isEmpty() && m_avisos.last().linha == linha)
        m_avisos.last().motivos << texto;
    else
        m_avisos.append({linha, {texto}});
}

void ExecucaoImportacao::conclui()
{
    if (!iniciada() || m_encerrada)
        return;
    try {
        confirma();
    } catch (...) {
        encerra();
        throw;
    }
    m_encerrada = true;
    m_etapa.reset();
}

int ExecucaoImportacao::importadas() const
{
    return m_importadas;
}

int ExecucaoImportacao::recusadas() const
{
    return m_recusadas;
}

const QList<UnidadeRecusada> &ExecucaoImportacao::recusas() const
{
    return m_recusas;
}

const QList<UnidadeRecusada> &ExecucaoImportacao::avisos() const
{
    return m_avisos;
}

// Commits the open block; the next unit opens the next transaction.
void ExecucaoImportacao::confirma()
{
    if (!m_transacao)
        return;
    m_transacao->commit();
    m_transacao.reset();
    m_desdeConfirmacao = 0;
    if (m_opcoes.aoConfirmar)
        m_opcoes.aoConfirmar();
}

// The run ends on an error: the open block rolls back and its units no longer count as
// imported; the bar closes so that the error shown is not hidden under it.
void ExecucaoImportacao::encerra()
{
    m_transacao.reset();
    m_importadas -= m_desdeConfirmacao;
    m_desdeConfirmacao = 0;
    m_encerrada = true;
    m_etapa.reset();
}
