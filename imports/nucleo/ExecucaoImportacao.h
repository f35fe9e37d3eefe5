#pragma once

#include "platform/Erros.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

class EtapaProgresso;
class ErroBanco;
class ExecucaoUnica;
class Transacao;

// What an import puts to its user, handed to the callback its form gives: a core neither shows
// nor asks. It is put with no transaction open (ExecucaoImportacao::semTransacao).
struct PerguntaImportacao
{
    enum class Tipo {
        Informacao,
        Aviso,
        Erro,
        SimNao, // answered 1 for "Sim", 0 for "Não"
        Botoes, // the four-button box: answered 0..3 for the button, 3 also when closed
        Lista   // a run's refused rows in one window: texto, then linhas (error icon, or the
                // warning with iconeAviso)
    };
    Tipo tipo = Tipo::Aviso;
    QString texto;
    QStringList botoes{};    // Botoes: the captions
    bool simPadrao = false;  // SimNao: the answer Enter gives
    bool iconeAviso = false; // SimNao, Lista: the warning icon (SimNao: a step that deletes)
    bool semIcone = false;   // SimNao: no icon (a command's own opening question)
    QStringList linhas{};    // Lista: one row each, with its reason
};
// The form's callback. Without one every question takes its default answer ("Não", the last
// button) and a warning goes unseen.
using Interlocutor = std::function<int(const PerguntaImportacao &)>;
int pergunta(const Interlocutor &quem, const PerguntaImportacao &p);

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

// The run ended on an error outside a unit's own refusal (a lost connection, a failed commit, a
// table that cannot be read...). What was committed stays; its text, the program's own, says what
// failed, how many units stayed and the last one that went in. The engine's text is in ERRO.LOG.
class ImportacaoInterrompida : public Erro
{
public:
    ImportacaoInterrompida(const QString &motivo, int mantidas, const QString &ultima);
    const QString &motivo() const { return m_motivo; }
    int mantidas() const { return m_mantidas; }        // units committed before the stop
    const QString &ultima() const { return m_ultima; } // the last of them; empty: none

private:
    QString m_motivo;
    int m_mantidas;
    QString m_ultima;
};

// What the database refused, in the program's words ("registro já cadastrado (chave
// repetida)"); the message of an exception raised by the schema's own rules as it was written.
QString textoRecusaBanco(const QString &textoMotor);

// Runs an import as one transaction with a savepoint per unit (a row, a process, a declaration),
// committed every `porConfirmacao` kept units and at the end.
// - A unit that throws RecusaUnidade or ErroBanco (a statement refused) is undone alone and
//   listed; the run goes on.
// - A savepoint that cannot be rolled back or released, a lost connection, a failed commit or
//   any other exception ends the run: the open transaction rolls back, what was committed stays,
//   and ImportacaoInterrompida is thrown for the caller to show (the engine's text goes to
//   ERRO.LOG). A database refusal of one unit is listed in the program's words, its engine text
//   logged the same way.
// - Every commit writes the block's count and its last unit to IMPORTACAO.LOG as it happens, so
//   that a run killed halfway leaves the trace of where it stopped.
// - Nothing is asked or shown while a transaction is open: before a question or a warning the
//   caller commits the units kept so far (semTransacao).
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
        // How a unit is named in IMPORTACAO.LOG and in the message of a run that stops
        // ("Processo P1", "DI 2412345678"); empty: "linha" and the unit's number.
        std::function<QString(int)> rotulo{};
        // Who answers the run's questions and reads its warnings (pergunta()).
        Interlocutor interlocutor{};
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
        const bool mantida = unidade(linha, [&] {
            copia = estado; // a unit that asks runs again from the start once answered
            f(copia);
        });
        if (mantida)
            estado = std::move(copia);
        return mantida;
    }

    // Lines that do not refuse their unit (a field passed over), listed apart: one entry per
    // row, its texts in order. Those given by a unit that is then refused are dropped with it.
    void aviso(int linha, const QString &texto);

    void conclui(); // commits the rest; throws ImportacaoInterrompida when the commit fails

    // Puts a question or a warning to the run's interlocutor with no transaction open: the units
    // kept so far are committed first. Inside a unit the unit's writes are undone, the question
    // is put, and the unit runs again from its start, this call then answering at once (a unit
    // asks before it writes anything that must not be done twice outside its transaction).
    int pergunta(const PerguntaImportacao &p);

    // Commits the units kept so far, then runs f (a question to the user, a warning): no row
    // stays locked for other workstations while the user reads. Not from inside a unit.
    template<class F> auto semTransacao(F &&f)
    {
        liberaTransacao();
        return f();
    }
    void liberaTransacao();

    // Runs the caller's loop over its units: any error that escapes it (outside a unit's own
    // refusal) ends the run as unidade() does, thrown on as ImportacaoInterrompida.
    template<class F> void executa(F &&f)
    {
        try {
            f();
        } catch (const ImportacaoInterrompida &) {
            throw;
        } catch (const Abortar &) {
            encerra();
            throw;
        } catch (const std::exception &e) {
            interrompe(e);
        }
    }

    // Ends a run whose every unit must go in (the sibling product's processes): what was kept
    // is committed, and the error, or the last refused unit's reasons, is thrown on as
    // ImportacaoInterrompida.
    [[noreturn]] void encerraComErro(const std::exception &e);
    [[noreturn]] void encerraComRecusa();

    int importadas() const;
    int recusadas() const;
    const QList<UnidadeRecusada> &recusas() const;
    const QList<UnidadeRecusada> &avisos() const;
    QString ultimaConfirmada() const; // the last unit committed; empty: none yet

private:
    void confirma();
    void encerra();
    [[noreturn]] void interrompe(const std::exception &e);
    QString rotulo(int linha) const;

    QSqlDatabase m_db;
    Opcoes m_opcoes;
    std::unique_ptr<ExecucaoUnica> m_unica;
    std::unique_ptr<EtapaProgresso> m_etapa;
    std::unique_ptr<Transacao> m_transacao;
    int m_importadas = 0;
    int m_recusadas = 0;
    int m_desdeConfirmacao = 0;
    bool m_encerrada = false;
    bool m_naUnidade = false;
    bool m_confirmando = false;
    QHash<QString, int> m_respostasDaUnidade; // the current unit's questions already answered
    QString m_ultimaMantida;
    QString m_ultimaConfirmada;
    QList<UnidadeRecusada> m_recusas;
    QList<UnidadeRecusada> m_avisos;
};
