/*
 * Runs an import as a series of units, each inside a savepoint of a transaction that is committed
 * every porConfirmacao kept units. A unit that throws RecusaUnidade or ErroBanco is rolled back to
 * its savepoint and recorded with its reasons, and the run goes on. Any other error goes through
 * interrompe, which rolls back the open block, takes its units off the count, logs to ERRO.LOG and
 * throws ImportacaoInterrompida. A question asked inside a unit undoes the unit, commits the kept
 * ones, asks, and runs the unit again with the answer. conclui commits the last block;
 * encerraComErro and encerraComRecusa end the run with what stayed.
 */
#include "imports/nucleo/ExecucaoImportacao.h"

#include "db/PontoSalvamento.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Progresso.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

// Thrown through a unit that asks a question it has no answer for yet.
struct PerguntaPendente
{
    PerguntaImportacao pergunta;
};

// The line of ERRO.LOG or IMPORTACAO.LOG. The trace cannot stop the run, nor be shown from here:
// a log that cannot be written is passed over (the data stays as the transaction left it).
void anota(const QString &arquivo, const QString &texto)
{
    try {
        gravaLinhaLog(arquivo, texto);
    } catch (const std::exception &) {
    }
}

// True when the lower-cased engine text contains any of the fixed lost-connection fragments; a
// match anywhere in the text is enough.
bool conexaoPerdida(const QString &motor)
{
    const QString m = motor.toLower();
    for (const char *trecho : {"connection lost",
                               "connection shutdown",
                               "error writing data to the connection",
                               "error reading data from the connection",
                               "unable to complete network request",
                               "connection rejected",
                               "database shutdown",
                               "not connected"})
        if (m.contains(QLatin1String(trecho)))
            return true;
    return false;
}

} // namespace

// Tried in order, first hit wins: a schema exception's own message, then a lost connection, then
// the table, then the bare refusal. Example: "exception 5 - E_X - Valor inválido At trigger 'T'"
// gives "Valor inválido"; an empty capture falls through to the later cases.
QString textoRecusaBanco(const QString &textoMotor)
{
    const QString m = textoMotor.toLower();
    // An exception of the schema's own rules: its message, written for the user, between the
    // exception's name and the place it was raised.
    static const QRegularExpression excecao(
        QStringLiteral("exception\\s+\\d+[\\s-]+[\\w$]+[\\s-]+(.*?)[\\s-]*"
                       "(?:\\bAt\\s+(?:trigger|procedure|block)\\b|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch r = excecao.match(textoMotor); r.hasMatch()) {
        const QString texto = r.captured(1).simplified();
        if (!texto.isEmpty())
            return texto;
    }
    struct Caso
    {
        const char *trecho;
        const char *texto;
    };
    // Searched in table order on the lower-cased text, so an earlier fragment decides; three lock
    // fragments share one text.
    static const std::array<Caso, 10> casos{{
        {"violation of primary or unique key", "registro já cadastrado (chave repetida)"},
        {"violation of foreign key", "registro ligado a outro que não existe ou que ainda o usa"},
        {"lock conflict", "registro em uso por outra estação"},
        {"update conflicts", "registro em uso por outra estação"},
        {"deadlock", "registro em uso por outra estação"},
        {"string right truncation", "texto maior do que o campo comporta"},
        {"numeric overflow", "número fora do limite do campo"},
        {"validation error", "campo obrigatório vazio ou valor não permitido"},
        {"conversion error", "valor em formato inválido para o campo"},
        {"check constraint", "valor não permitido pelas regras do banco de dados"},
    }};
    if (conexaoPerdida(textoMotor))
        return QStringLiteral("a conexão com o banco de dados foi perdida");
    for (const Caso &c : casos)
        if (m.contains(QLatin1String(c.trecho)))
            return QStringLiteral("Gravação recusada pelo banco de dados: ") +
                   QString::fromUtf8(c.texto);
    return QStringLiteral("Gravação recusada pelo banco de dados");
}

// With no interlocutor the default answers are simPadrao for SimNao, 3 for Botoes and 0 for any
// other type.
int pergunta(const Interlocutor &quem, const PerguntaImportacao &p)
{
    if (quem)
        return quem(p);
    switch (p.tipo) {
    case PerguntaImportacao::Tipo::SimNao:
        return p.simPadrao ? 1 : 0;
    case PerguntaImportacao::Tipo::Botoes:
        return 3;
    default:
        return 0;
    }
}

ImportacaoInterrompida::ImportacaoInterrompida(const QString &motivo,
                                               int mantidas,
                                               const QString &ultima)
    : Erro(motivo +
           (mantidas > 0
                ? QStringLiteral("\rA importação parou: %1 importado(s) e mantido(s), o último "
                                 "gravado: %2.")
                      .arg(mantidas)
                      .arg(ultima)
                : QStringLiteral("\rA importação parou: nada foi mantido.")))
    , m_motivo(motivo)
    , m_mantidas(mantidas)
    , m_ultima(ultima)
{
}

RecusaUnidade::RecusaUnidade(QStringList motivos)
    : Erro(motivos.join(QLatin1Char('\n')))
    , m_motivos(std::move(motivos))
{
}

const QStringList &RecusaUnidade::motivos() const
{
    return m_motivos;
}

// A porConfirmacao below 1 is raised to 1, so each kept unit commits on its own.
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

// The old bar is reset first so it closes before the new one opens.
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

// Returns true when the unit is kept and false when it is refused. Any other failure ends the run
// and throws ImportacaoInterrompida, except Abortar, which is thrown on after the rollback.
bool ExecucaoImportacao::unidade(int linha, const std::function<void()> &f)
{
    if (!iniciada())
        throw Erro(QStringLiteral("A importação \"%1\" já está em execução").arg(m_opcoes.nome));
    if (m_encerrada)
        throw Erro(QStringLiteral("A importação já terminou"));
    if (m_naUnidade)
        throw Erro(QStringLiteral("Uma unidade da importação dentro de outra"));
    // Answers belong to one unit; they survive only the reruns of this same unit.
    m_respostasDaUnidade.clear();
    try {
        // aviso merges into the last entry when the line matches, so undoing has to restore both
        // the count and that entry's reasons. Example: {7, ["a"]}, the unit for 7 adds "b";
        // descartaAvisos restores {7, ["a"]}.
        const qsizetype avisosAntes = m_avisos.size();
        const QStringList avisosDaLinha = avisosAntes > 0 && m_avisos.last().linha == linha
                                              ? m_avisos.last().motivos
                                              : QStringList{};
        const auto descartaAvisos = [&] {
            m_avisos.resize(avisosAntes);
            if (avisosAntes > 0 && m_avisos.last().linha == linha)
                m_avisos.last().motivos = avisosDaLinha;
        };
        for (;;) {
            // Opened lazily: after confirma or liberaTransacao resets it, the next attempt opens a
            // new one.
            if (!m_transacao)
                m_transacao = std::make_unique<Transacao>(m_db);
            PontoSalvamento ponto(m_db);
            QStringList motivos;
            std::optional<PerguntaImportacao> pendente;
            // While set, pergunta throws PerguntaPendente instead of asking, and liberaTransacao
            // refuses to commit.
            m_naUnidade = true;
            try {
                f();
                m_naUnidade = false;
            } catch (const PerguntaPendente &p) {
                m_naUnidade = false;
                pendente = p.pergunta;
            } catch (const RecusaUnidade &r) {
                m_naUnidade = false;
                motivos = r.motivos();
                if (motivos.isEmpty())
                    motivos << r.texto();
            } catch (const ErroBanco &e) {
                m_naUnidade = false;
                // The refusal in the program's words; the engine's text goes to the log.
                motivos << textoRecusaBanco(e.texto());
                anota(QStringLiteral("ERRO.LOG"),
                      m_opcoes.nome + QStringLiteral(" - ") + rotulo(linha) +
                          QStringLiteral(" - ERRO: ") + e.texto().trimmed());
            } catch (...) {
                m_naUnidade = false;
                throw;
            }
            if (pendente) {
                // Undone, asked with the kept units committed, then run again.
                ponto.desfaz();
                descartaAvisos();
                liberaTransacao();
                // The answer is keyed by the question's text; on the rerun pergunta returns it
                // instead of throwing.
                m_respostasDaUnidade.insert(pendente->texto,
                                            ::pergunta(m_opcoes.interlocutor, *pendente));
                continue;
            }
            if (!motivos.isEmpty()) {
                // A rollback that fails leaves the transaction unsound: it ends the run below.
                ponto.desfaz();
                descartaAvisos();
                ++m_recusadas;
                m_recusas.append({linha, motivos});
                return false;
            }
            ponto.libera();
            break;
        }
        ++m_importadas;
        m_ultimaMantida = rotulo(linha);
        // Example: with porConfirmacao 50, the 50th kept unit since the last commit commits the
        // block.
        if (++m_desdeConfirmacao >= m_opcoes.porConfirmacao)
            confirma();
    } catch (const ImportacaoInterrompida &) {
        throw;
    } catch (const Abortar &) {
        encerra();
        throw;
    } catch (const std::exception &e) {
        interrompe(e);
    }
    return true;
}

// Outside a unit, the open block is committed before asking, so kept units are not held open while
// the user answers.
int ExecucaoImportacao::pergunta(const PerguntaImportacao &p)
{
    if (m_naUnidade) {
        const auto it = m_respostasDaUnidade.constFind(p.texto);
        if (it != m_respostasDaUnidade.constEnd())
            return *it;
        throw PerguntaPendente{p};
    }
    liberaTransacao();
    return ::pergunta(m_opcoes.interlocutor, p);
}

// Consecutive warnings for one line share a single entry.
void ExecucaoImportacao::aviso(int linha, const QString &texto)
{
    if (!m_avisos.isEmpty() && m_avisos.last().linha == linha)
        m_avisos.last().motivos << texto;
    else
        m_avisos.append({linha, {texto}});
}

// Does nothing once the run has ended; a failed commit ends the run through interrompe instead.
void ExecucaoImportacao::conclui()
{
    if (!iniciada() || m_encerrada)
        return;
    try {
        confirma();
    } catch (const ImportacaoInterrompida &) {
        throw;
    } catch (const std::exception &e) {
        interrompe(e);
    }
    m_encerrada = true;
    m_etapa.reset();
}

void ExecucaoImportacao::liberaTransacao()
{
    if (m_naUnidade)
        throw Erro(QStringLiteral("Uma pergunta da importação dentro de uma unidade"));
    if (m_encerrada || !m_transacao)
        return;
    try {
        confirma();
    } catch (const ImportacaoInterrompida &) {
        throw;
    } catch (const std::exception &e) {
        interrompe(e);
    }
}

// An ImportacaoInterrompida is thrown on as a copy. Otherwise the open block is committed first,
// so the count reported is what stayed. Example: a lock conflict reads "Gravação recusada pelo
// banco de dados: registro em uso por outra estação."
void ExecucaoImportacao::encerraComErro(const std::exception &e)
{
    if (dynamic_cast<const ImportacaoInterrompida *>(&e))
        throw ImportacaoInterrompida(static_cast<const ImportacaoInterrompida &>(e));
    conclui();
    const QString motor = textoErro(e).trimmed();
    QString motivo = motor;
    if (const auto *banco = dynamic_cast<const ErroBanco *>(&e)) {
        anota(QStringLiteral("ERRO.LOG"), m_opcoes.nome + QStringLiteral(" - ERRO: ") + motor);
        motivo = textoRecusaBanco(banco->texto());
        motivo[0] = motivo[0].toUpper();
        motivo += QLatin1Char('.');
    }
    throw ImportacaoInterrompida(motivo, m_importadas, m_ultimaConfirmada);
}

void ExecucaoImportacao::encerraComRecusa()
{
    conclui();
    const QStringList motivos = m_recusas.isEmpty() ? QStringList{} : m_recusas.last().motivos;
    // The reasons of the last refused unit, joined with '\r'; empty when nothing was refused.
    throw ImportacaoInterrompida(motivos.join(QLatin1Char('\r')), m_importadas, m_ultimaConfirmada);
}

QString ExecucaoImportacao::ultimaConfirmada() const
{
    return m_ultimaConfirmada;
}

QString ExecucaoImportacao::rotulo(int linha) const
{
    if (m_opcoes.rotulo)
        return m_opcoes.rotulo(linha);
    return QStringLiteral("linha %1").arg(linha);
}

// Ends the run on an error and throws it on in the program's words, with what stayed.
void ExecucaoImportacao::interrompe(const std::exception &e)
{
    // Read before encerra clears state: the prefix marks a refused commit, but not a lost
    // connection during it.
    const bool confirmando = m_confirmando;
    m_confirmando = false;
    // Rolled back first, so the exception reports only the committed units.
    encerra();
    const QString motor = textoErro(e).trimmed();
    anota(QStringLiteral("ERRO.LOG"), m_opcoes.nome + QStringLiteral(" - ERRO: ") + motor);
    QString motivo;
    if (const auto *banco = dynamic_cast<const ErroBanco *>(&e)) {
        motivo = textoRecusaBanco(banco->texto());
        if (confirmando && !conexaoPerdida(banco->texto()))
            motivo = QStringLiteral("A confirmação do bloco foi recusada. ") + motivo;
        motivo[0] = motivo[0].toUpper();
        motivo += QLatin1Char('.');
    } else {
        motivo = motor;
    }
    throw ImportacaoInterrompida(motivo, m_importadas, m_ultimaConfirmada);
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
    // If commit throws, the flag stays set and the transaction stays open for interrompe to see
    // and encerra to drop.
    m_confirmando = true;
    m_transacao->commit();
    m_confirmando = false;
    m_transacao.reset();
    // Only now does the last kept unit count as committed; encerraComErro and interrompe report
    // this value.
    m_ultimaConfirmada = m_ultimaMantida;
    // The trace of where a run that dies from here on stopped.
    if (m_desdeConfirmacao > 0)
        anota(QStringLiteral("IMPORTACAO.LOG"),
              m_opcoes.nome +
                  QStringLiteral(" - bloco confirmado: %1 unidade(s), %2 no total; "
                                 "a última: ")
                      .arg(m_desdeConfirmacao)
                      .arg(m_importadas) +
                  m_ultimaConfirmada);
    m_desdeConfirmacao = 0;
    // Called after each commit, including the final one made by conclui.
    if (m_opcoes.aoConfirmar)
        m_opcoes.aoConfirmar();
}

// The run ends on an error: the open block rolls back and its units no longer count as
// imported; the bar closes so that the error shown is not hidden under it.
void ExecucaoImportacao::encerra()
{
    m_naUnidade = false;
    m_transacao.reset();
    // Example: 120 imported, 20 since the last commit: 100 remain counted.
    m_importadas -= m_desdeConfirmacao;
    m_desdeConfirmacao = 0;
    m_encerrada = true;
    m_etapa.reset();
}
