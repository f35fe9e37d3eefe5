#pragma once

// The payment (invoicing) editor's rules, the same on both sides: the RPs of a RAS and their
// payment rows per operation, or the RFs of an RVS and their invoicing rows. No widgets: the
// editor forms read the screen, call these and show what they return.

#include "base/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h" // ExclusaoNosLotes
#include "records/nucleo/GravacaoColunas.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Consulta;
class Transacao;

// ---- amounts ---------------------------------------------------------------------------------

// A stored amount in cents, an exact half going to the even cent (10.125 -> 10.12, 10.375 ->
// 10.38). Null is 0. Throws Erro when the value is not a number.
qint64 centavosPar(const QVariant &valor);

// ---- texts -----------------------------------------------------------------------------------

// What the side's editor calls things: "Pagamento" / "Faturamento", the unit named in ERRO.LOG.
struct TextosPagamento
{
    QString linha;   // Pagamento
    QString unidade; // uRP_Dados
    QString dataFutura;
    QString acaoValorPago;       // ATUALIZAR O VALOR PAGO DO RAS
    QString secaoCopiaDocumento; // RP: RP/COPIADOCTO copies the record's document
    QString secaoLimiteData;     // RAS: RAS/LIMDTPG refuses payment dates after today
};
const TextosPagamento &textosPagamento(const LadoLote &lado);

// "RP 2401 / RAS X": how the messages name a payment.
QString nomePagamento(const LadoLote &lado, const QString &id, const QString &ref);
QString avisoNaoCadastrado(const LadoLote &lado, const QString &ref);
QString avisoSemOperacoes(const LadoLote &lado, const QString &ref);
QString avisoSemRegistrados(const LadoLote &lado, const QString &ref);
QString avisoOperacaoNaoCadastrada(const LadoLote &lado, const QString &numero);
QString avisoSaldoNegativo(const LadoLote &lado, const QString &ref, int operacao);
QString erroNaoRegistrado(const LadoLote &lado, const QString &id, const QString &ref);
// A registered payment is locked in normal mode: what refuses a change to it.
QString avisoRegistrado(const LadoLote &lado, const QString &id, const QString &ref);
QString perguntaExcluirPagamento(const LadoLote &lado, const QString &id, const QString &ref);
QString perguntaCancelar(const LadoLote &lado, const QString &id, const QString &ref);
QString
perguntaExcluirLinha(const LadoLote &lado, int numero, const QString &id, const QString &ref);
QString statusLinha(
    const LadoLote &lado, int numero, const QString &id, const QString &ref, const QString &fim);

// The payment date may not lie after today while the switch is on; an empty date passes.
bool dataPagamentoFutura(const QDate &data, const QDate &hoje, bool limita);

// ---- rows ------------------------------------------------------------------------------------

struct OperacaoPagamentos
{
    int id = 0;
    QString nbs;
    QString pais;
    QDate inicio;
    QDate conclusao;
    QVariant valor; // as stored
    QVariant modo;
    bool aditivo = false; // ADITIVO -1: an amendment operation
    QString nrAditivo;
    qint64 saldo = 0; // cents, from calcSaldo()
};

struct RegistroPagamento
{
    QString id;
    QString documento;
    QDate data;
    QString numero; // registry number, empty while not registered
    QDate dataRegistro;
    QVariant cancelado;
    QVariant cobranca; // CANC_COBR
    QString idExterno;

    bool registrado() const { return !numero.trimmed().isEmpty(); }
    // -1 (requested) or 1 (accepted): left out of balances and the paid value.
    bool estaCancelado() const;
    bool comCobranca() const { return cobranca.toInt() == -1; }
};

// How a payment is drawn in its grid.
enum class CorPagamento { Normal, CanceladoSemCobranca, CanceladoComCobranca };
CorPagamento corPagamento(const RegistroPagamento &r);

struct LinhaPagamento
{
    int operacao = 0;
    int numero = 0;          // stored number; for a new row, the one proposed for its operation
    int operacaoGravada = 0; // the operation it is stored under (0 for a new row)
    std::optional<qint64> valor;
    std::optional<qint64> exterior;
    bool nova = false;
};

// ---- the editor ------------------------------------------------------------------------------

// The editor's state and actions over one record. Every change is one transaction with the
// recomputation of the record's paid value, so a failure leaves neither half a change nor a
// stale total. Functions throw Erro / ErroBanco; the form shows them.
class EditorPagamentos
{
public:
    struct Servicos
    {
        // A payment key used by no payment row of any record.
        std::function<QString(QSqlDatabase)> novaChave;
        // Stores the record's paid value from its stored rows.
        std::function<void(QSqlDatabase, const QString &)> gravaValorPago;
        // The batches a deleted payment leaves follow the numbers of the payments they keep,
        // in the deletion's transaction (batches/nucleo's excluiDosLotes).
        ExclusaoNosLotes nosLotes = {};
    };

    EditorPagamentos(const LadoLote &lado, bool retificacao, Servicos servicos, QSqlDatabase db);

    const LadoLote &lado() const { return m_lado; }
    bool retificacao() const { return m_retificacao; }

    enum class Carga { Vazia, NaoCadastrado, SemOperacoes, SemRegistrados, Carregado };
    // Loads the record, its operations (balances computed) and its payments (in rectification
    // mode only the registered ones). Anything short of Carregado leaves the editor empty.
    Carga carrega(const QString &ref);
    void limpa();
    bool carregado() const { return !m_ref.isEmpty(); }
    QString referencia() const { return m_ref; }
    QString simboloMoeda() const { return m_simbolo; }
    QString referenciaCliente() const { return m_referenciaCliente; }
    QVariant valorTotal() const { return m_valorTotal; }
    QVariant valorPago() const { return m_valorPago; }

    const QList<OperacaoPagamentos> &operacoes() const { return m_operacoes; }
    int indiceOperacao(int id) const; // -1 when the record has no such operation

    // Recomputes every operation's balance from the stored rows (payments cancelled or waiting
    // for cancellation left out) and returns the warnings of the negative ones, in order.
    QStringList calcSaldo();

    const QList<RegistroPagamento> &registros() const { return m_registros; }
    int atual() const { return m_atual; }
    const RegistroPagamento *registroAtual() const;
    // Makes another payment current; drops a new row not saved.
    void setAtual(int indice);
    // The current payment is locked: registered, in normal mode. Only its cancellation, the
    // undo and the charge mark stay open.
    bool travado() const;

    // A new payment row in the database at once, with a fresh key (and the record's document
    // when `copiaDocumento`); it becomes current. Returns its key.
    QString incluiPagamento(bool copiaDocumento);
    // Stores the document and date of the current payment; in rectification mode it is marked
    // for the rectification batch. Throws Erro when it is locked, ErroBanco ("alterado por
    // outro usuário") when another user changed what this one changes, or deleted the payment,
    // since it was read.
    void gravaPagamento(const QString &documento, const QDate &data);
    // Deletes the current payment with its rows, its record's paid value recomputed and the
    // batches it leaves following their numbers (Servicos::nosLotes), in one transaction tried
    // again on a conflict with another workstation's save. Throws Erro when it is locked.
    void excluiPagamento();
    // CANCELADO -1 on the current payment (it must be registered).
    void cancela();
    // The charge mark, set only while the current payment is cancelled (false when nothing
    // changed: a live payment keeps no mark).
    bool marcaCobranca(bool comCobranca);
    void desfazCancelamento();

    const QList<LinhaPagamento> &linhas() const { return m_linhas; }
    bool temLinhaNova() const;
    // Starts a new row for the operation, its number proposed for that operation; its amount is
    // set when its operation is chosen (escolheOperacao).
    void iniciaLinha(int operacao);
    // Chooses the operation of the row at `indice`; for a new row the operation's balance is
    // proposed as its amount. False when the record has no such operation.
    bool escolheOperacao(int indice, int operacao);
    // Stores the row with the amounts given. A new row (or one moved to another operation)
    // gets the next number of its own operation at this moment. A stored row is written, moved
    // or deleted (excluiLinha) only while it holds the amounts read, as gravaPagamento does.
    // Returns where the stored row now is in linhas().
    int gravaLinha(int indice, std::optional<qint64> valor, std::optional<qint64> exterior);
    void excluiLinha(int indice);
    void descartaLinhaNova();

private:
    void carregaRegistros();
    void carregaLinhas();
    void leValorPago();
    void recalculaPago();
    void exigeLivre() const;
    // Runs "<comando> WHERE <record key> = :ref AND <payment key> = :id<condicao>" on the current
    // record's payment `id`; `comando` and `condicao` hold only the side's fixed names, `liga`
    // binds their values.
    void executaNoPagamento(const QString &comando,
                            const QString &id,
                            const std::function<void(Consulta &)> &liga = {},
                            const QString &condicao = {});
    // The key of the current record's payment `id`, and of one of its rows.
    ChaveLinha chavePagamento(const QString &id) const;
    ChaveLinha chaveLinha(const QString &id, int operacao, int numero) const;
    // The amounts of a row: as read in `lida`, as written in the others.
    QList<ColunaGravada> valoresLinha(const LinhaPagamento &lida,
                                      std::optional<qint64> valor,
                                      std::optional<qint64> exterior) const;
    // Deletes the stored row `lida` of the payment `id`, while it holds what was read.
    void apagaLinha(const QString &id, const LinhaPagamento &lida);
    // After a change to the current payment: its record's paid value recomputed, committed, the
    // payments and the paid value read again.
    void concluiAlteracao(Transacao &t);
    QString tabela() const { return m_lado.pagamento; }

    const LadoLote &m_lado;
    const bool m_retificacao;
    Servicos m_servicos;
    QSqlDatabase m_db;
    QString m_ref;
    QString m_documentoRegistro;
    QString m_simbolo;
    QString m_referenciaCliente;
    QVariant m_valorTotal;
    QVariant m_valorPago;
    QList<OperacaoPagamentos> m_operacoes;
    QList<RegistroPagamento> m_registros;
    int m_atual = -1;
    QList<LinhaPagamento> m_linhas;
};
