#pragma once

// What the batch file generators read: a record (RAS, RVS) with its counterparty and its
// operations, or a payment (invoicing) with its rows, for one file. Written once for both sides:
// every table and party column comes from the side descriptor; every value is bound. Amounts are
// read exactly (cents, never through a double). Short texts come trimmed; the observations come
// as stored. Throws ErroBanco (and Erro for an amount that is not a number).

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// What names a record to the registry, shared by the record's files and its payments' files.
struct IdentidadeRegistro
{
    QString id;                   // ID_RAS (ID_RVS)
    QString referencia;           // REFERENCIA: the client's own reference
    bool enviaReferencia = false; // ENV_REFCLI -1: the reference names the record
    QString idExterno;            // ID_EXTERNO: the company's own operation number, record-wide
};

// ADITIVO -1 (amendment waiting) or 1 (amendment registered): the operation came by an amendment.
bool operacaoAditivo(const QVariant &aditivo);

// The counterparty of a record (the vendor of a RAS, the acquirer of an RVS): its ADQ_VEND row.
struct ContraparteArquivo
{
    bool encontrada = false;
    QString nome;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString pais; // ID_PAIS
    QString nif;
    QVariant motivoNif; // MOTIVO_NIF as stored: 0 "Dispensado do NIF", 1 "País não exige NIF"
};

// A classification, RE or DI row of an operation.
struct LinhaOperacao
{
    QString valor; // ID_ENQUADRAMENTO, NR_RE or NR_DI
    QString rc;    // NR_RC: classifications of the sale side only
    QVariant exclusao;
    QVariant enviado;
};

struct OperacaoArquivo
{
    int id = 0; // ID_OPERACAO
    QString nbs;
    QString pais;
    QVariant modo;               // MODO_PRESTACAO as stored
    QDate inicio;                // null when not set
    QDate conclusao;             // null when not set
    std::optional<qint64> valor; // VALOR in cents; empty when null
    QString cnpjEmpregador;
    QVariant exclEmpregador; // -1: the employer's CNPJ is to be removed
    QVariant aditivo;
    QString nrAditivo;
    QVariant retifAditivo;
    QList<LinhaOperacao> enquadramentos;
    QList<LinhaOperacao> res;
    QList<LinhaOperacao> dis;

    bool ehAditivo() const { return operacaoAditivo(aditivo); }
};

struct RegistroArquivo
{
    IdentidadeRegistro identidade;
    QVariant vinculo; // VINCULO_EMPRESA as stored
    QString observacoes;
    QString moeda;        // ID_MOEDA
    QVariant parte;       // ID_ADQUIRENTE of a RAS, ID_VENDEDOR of an RVS: the client company
    QVariant contraparte; // the other party's key
    ContraparteArquivo dadosContraparte;
    QString cnpjCpfParte;             // the client company's CNPJ_CPF
    QVariant pessoaParte;             // its PESSOA: 0 natural person, 1 legal entity
    QList<OperacaoArquivo> operacoes; // in ID_OPERACAO order
};

// Which classification, RE and DI rows of an operation a file carries.
enum class LinhasDoArquivo {
    Todas,                // registration and amendment files: every row
    PendentesRetificacao, // a record's rectification: linhaPendenteRetificacao (LinhasVivas)
    SemExclusaoEnviada,   // an amendment's rectification: linhaSemExclusaoEnviada (LinhasVivas)
};

// The record by its key (trimmed here), its counterparty, the client company's CNPJ/CPF, and
// its operations with their rows chosen by `linhas` (each list in key order); only the operation
// `operacao` when given (amendment files). Empty when the record does not exist.
std::optional<RegistroArquivo> leRegistroArquivo(QSqlDatabase db,
                                                 const LadoLote &lado,
                                                 const QString &idRegistro,
                                                 LinhasDoArquivo linhas = LinhasDoArquivo::Todas,
                                                 std::optional<int> operacao = {});

// leRegistroArquivo with its statements kept for the next record, each prepared once per
// transaction: a run that reads thousands of records (or amendment operations) one by one does
// not prepare five statements for each. umaOperacao: read one operation (le's `operacao` given).
class LeituraRegistro
{
public:
    LeituraRegistro(QSqlDatabase db,
                    const LadoLote &lado,
                    LinhasDoArquivo linhas,
                    bool umaOperacao);
    ~LeituraRegistro();
    LeituraRegistro(const LeituraRegistro &) = delete;
    LeituraRegistro &operator=(const LeituraRegistro &) = delete;

    std::optional<RegistroArquivo> le(const QString &idRegistro, std::optional<int> operacao = {});

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// leRegistroArquivo for many records at once, with every operation: a few statements per lot of
// keys, prepared once per transaction and kept for the next lot, so that a run of thousands of
// records reads them set-wise. The same values as leRegistroArquivo gives, by trimmed key; a key
// without a record is left out.
class LeituraRegistros
{
public:
    LeituraRegistros(QSqlDatabase db,
                     const LadoLote &lado,
                     LinhasDoArquivo linhas = LinhasDoArquivo::Todas);
    ~LeituraRegistros();
    LeituraRegistros(const LeituraRegistros &) = delete;
    LeituraRegistros &operator=(const LeituraRegistros &) = delete;

    QHash<QString, RegistroArquivo> le(const QStringList &ids);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// One row of a payment (invoicing): the amount of one operation.
struct ItemPagamentoArquivo
{
    int operacao = 0;                // ID_OPERACAO
    int numero = 0;                  // ID_PAGTO (ID_FATURA)
    std::optional<qint64> valor;     // VR_PAGO (VR_FATURA) in cents; empty when null
    std::optional<qint64> exterior;  // VR_PAGO_EXT (VR_EXTERIOR) in cents; empty when null
    QString numeroOperacaoInformado; // NUMOPEMPRESA
    bool operacaoEncontrada = false;
    QVariant aditivo; // its operation's ADITIVO; null when the operation is missing

    bool ehAditivo() const { return operacaoAditivo(aditivo); }
};

struct PagamentoArquivo
{
    IdentidadeRegistro registro;     // of the record the payment belongs to
    bool registroEncontrado = false; // false: the record (RAS, RVS) is gone, its names empty
    QVariant parte;                  // the record's client company (ID_ADQUIRENTE, ID_VENDEDOR)
    QVariant contraparte;
    QString cnpjCpfParte;
    QString id;        // ID_RP (ID_RF)
    QString idExterno; // the payment's own ID_EXTERNO
    QString documento; // DOCUMENTO: the payment (invoice) number
    QDate data;        // DATA_PAGTO (DATA_FATURA); null when not set
    QString numero;    // NR_RP (NR_RF): the registry number
    QVariant cancelado;
    QVariant retificacao;
    // Its batch keys by column (ID_LOTE, ID_LOTE_RETIF, ID_LOTE_CANC), as read: null in none.
    QHash<QString, QVariant> lotes;
    QList<ItemPagamentoArquivo> itens; // by operation, then row number
};

// The payment (invoicing) by its record's key and its own key (both trimmed here), with the
// record's names and, when `comItens`, its rows (a cancellation file needs none). Empty when
// the payment does not exist.
std::optional<PagamentoArquivo> lePagamentoArquivo(QSqlDatabase db,
                                                   const LadoLote &lado,
                                                   const QString &idRegistro,
                                                   const QString &idPagamento,
                                                   bool comItens = true);

// A payment's keys: its record's (ID_RAS, ID_RVS) and its own (ID_RP, ID_RF), trimmed.
using ChavePagamento = QPair<QString, QString>;

// lePagamentoArquivo for a run of many payments: the same values, its statements prepared once
// per transaction of the connection and kept for the next payment.
class LeituraPagamentos
{
public:
    LeituraPagamentos(QSqlDatabase db, const LadoLote &lado);
    ~LeituraPagamentos();
    LeituraPagamentos(const LeituraPagamentos &) = delete;
    LeituraPagamentos &operator=(const LeituraPagamentos &) = delete;

    std::optional<PagamentoArquivo>
    le(const QString &idRegistro, const QString &idPagamento, bool comItens = true);
    // Many payments at once, two statements per lot of keys: the same values as one by one, by
    // trimmed keys; a key without a payment is left out.
    QHash<ChavePagamento, PagamentoArquivo> le(const QList<ChavePagamento> &chaves,
                                               bool comItens = true);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// ---- the company's numbers ------------------------------------------------------------------

// NumeroRASEmpresa (NumeroRVSEmpresa): the reference when it is sent, else the key.
QString numeroRegistroEmpresa(const IdentidadeRegistro &registro);

// IdPagamentoEmpresa (IdFaturaEmpresa): the payment's ID_EXTERNO when not blank, else its key.
QString idPagamentoEmpresa(const PagamentoArquivo &pagamento);

// The last 10 characters of the reference (all of it when shorter).
QString finalReferencia(const QString &referencia);

// NumeroOperacaoEmpresa of a record's registration and rectification files: the record's
// ID_EXTERNO when not blank (the same in every operation); else the end of the reference when
// it is sent; else the operation's number. Amendment files send the operation's number.
QString numeroOperacaoEmpresa(const IdentidadeRegistro &registro, int idOperacao);

// NumeroOperacaoEmpresa of an operation in any file of its record: an operation added by
// amendment keeps the number its amendment file gave it (its own number); any other follows
// numeroOperacaoEmpresa.
QString numeroOperacaoArquivo(const IdentidadeRegistro &registro, const OperacaoArquivo &op);

// The operations a record's rectification file carries: those added by an amendment not yet
// registered (no NR_ADITIVO) are left out; they travel in amendment files.
void semAditivosPendentes(RegistroArquivo &registro);

// NumeroOperacaoEmpresa of a payment (invoicing) row, the first rule that applies: an amendment
// operation gives its number; the record's ID_EXTERNO; the row's NUMOPEMPRESA; the end of the
// reference when it is sent; the operation's number. A missing operation is no amendment.
QString numeroOperacaoItem(const IdentidadeRegistro &registro, const ItemPagamentoArquivo &item);
