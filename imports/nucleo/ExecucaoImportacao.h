#pragma once

#include "platform/Erros.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

class EtapaProgresso;
class ExecucaoUnica;
class Transacao;

// One refused unit: its sheet row and the reasons, in the order the checks ran.
struct UnidadeRecusada
{
    int linha = 0;
    QStringList motivos;
};

// Thrown by a unit to refuse itself: its writes are undone, its reasons listed under its row.
class RecusaUnidade : public Erro
{
public:
    explicit RecusaUnidade(QStringList motivos);
    const QStringList &motivos() const;

private:
    QStringList m_motivos;
};

// Runs an import as one transaction with a savepoint per unit (a row, a process, a declaration),
// committed every `porConfirmacao` kept units and at the end.
// - A unit that throws RecusaUnidade or ErroBanco (a statement refused) is undone alone and
//   listed; the run goes on.
// - A savepoint that cannot be rolled back or released, a lost connection, a failed commit or
//   any other exception ends the run: the open transaction rolls back, what was committed stays,
//   and the error is thrown on (ErroBanco/Erro) for the caller to show.
// - The run's state given to unidade() is handed to the unit as a copy and taken back only
//   when the unit was kept.
// - Progress: inicia()/avanca() on the Progresso service, the caller's text followed by the
//   counts; an ExecucaoUnica named by the caller keeps the same import from running twice.
// The run opens its own transactions: it is started with none open on the connection (inside
// a caller's guard its blocks would only join that one, and commit nothing).
class ExecucaoImportacao
{
public:
    struct Opcoes
    {
        QString nome; // ExecucaoUnica name, e.g. "ImportarProcessos"
        int porConfirmacao = 1000;
        // Called after each commit, for what must follow it (the text log of records replaced
        // by the units just committed); never after a rollback.
        std::function<void()> aoConfirmar{};
    };
    ExecucaoImportacao(QSqlDatabase db, Opcoes opcoes);
    ~ExecucaoImportacao(); // rolls back what is not committed
    ExecucaoImportacao(const ExecucaoImportacao &) = delete;
    ExecucaoImportacao &operator=(const ExecucaoImportacao &) = delete;

    bool iniciada() const; // false: the same import is already running; do nothing

    void inicia(int total, const QString &titulo); // progress bar
    // texto + " - Importadas: N / Recusadas: M"; then lets pending input through (atende).
    void avanca(int posicao, const QString &texto);

    bool unidade(int linha, const std::function<void()> &f); // true when kept
    template<class Estado>
    bool
    unidade(int linha, Estado &estado, const std::function<void(std::type_identity_t<Estado> &)> &f)
    {
        Estado copia = estado;
        const bool mantida = unidade(linha, [&] { f(copia); });
        if (mantida)
            estado = std::move(copia);
        return mantida;
    }

    // Lines that do not refuse their unit (a field passed over), listed apart: one entry per
    // row, its texts in order. Those given by a unit that is then refused are dropped with it.
    void aviso(int linha, const QString &texto);

    void conclui(); // commits the rest; throws ErroBanco when the commit fails

    int importadas() const;
    int recusadas() const;
    const QList<UnidadeRecusada> &recusas() const;
    const QList<UnidadeRecusada> &avisos() const;

private:
    void confirma();
    void encerra();

    QSqlDatabase m_db;
    Opcoes m_opcoes;
    std::unique_ptr<ExecucaoUnica> m_unica;
    std::unique_ptr<EtapaProgresso> m_etapa;
    std::unique_ptr<Transacao> m_transacao;
    int m_importadas = 0;
    int m_recusadas = 0;
    int m_desdeConfirmacao = 0;
    bool m_encerrada = false;
    QList<UnidadeRecusada> m_recusas;
    QList<UnidadeRecusada> m_avisos;
};
