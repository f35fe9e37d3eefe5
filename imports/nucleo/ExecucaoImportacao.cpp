#include "imports/nucleo/ExecucaoImportacao.h"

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
{
    throw Erro(QStringLiteral("ExecucaoImportacao: ainda não implementada"));
}

ExecucaoImportacao::~ExecucaoImportacao() = default;

bool ExecucaoImportacao::iniciada() const
{
    return false;
}

void ExecucaoImportacao::inicia(int, const QString &) {}

void ExecucaoImportacao::avanca(int, const QString &) {}

bool ExecucaoImportacao::unidade(int, const std::function<void()> &)
{
    return false;
}

void ExecucaoImportacao::aviso(int, const QString &) {}

void ExecucaoImportacao::conclui() {}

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

void ExecucaoImportacao::abre() {}

void ExecucaoImportacao::confirma() {}

void ExecucaoImportacao::encerra() {}
