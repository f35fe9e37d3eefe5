#pragma once

// The registry's deadlines. An operation must be registered by the last working day of the
// month 6 months after its start (starts up to 31/12/2013) or 3 months after it (from
// 01/01/2014); a payment (invoicing) by the last working day of the month after its date when
// that date is after its operation's start, otherwise of the month after the record's
// registration; an RPC by the last working day of June of the year after its reference year.
// Working days are the business-day calendar's (base/funcoes/Calendario).
//
// A date that is null, invalid or the zero date 30/12/1899 is no date, and a deadline that
// cannot be computed is absent (nullopt): no deadline is ever shown as a zero date.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct LadoLote;

using Prazo = std::optional<QDate>;

// False for a null or invalid date and for the zero date of the older files.
bool temData(const QDate &data);

// The operation's deadline; none without a start date.
Prazo prazoOperacao(const QDate &inicio);
// The earlier of two deadlines; an absent one does not count.
Prazo prazoMaisCedo(const Prazo &a, const Prazo &b);

// The deadline of a live payment (invoicing). `inicioOperacao` is the start of the operation of
// its first payment row: null when the operation has no start date or the payment has no rows,
// and then the payment's own date is the base. When the payment is on or before the start the
// base is the record's registration date; a record not registered yet gives no deadline.
Prazo prazoPagamento(const QDate &dataPagamento,
                     const QDate &inicioOperacao,
                     const QDate &dataRegistro);

// The RPC's deadline: the last working day of June of the year after the reference year.
QDate prazoRPC(int anoApuracao);

// One record's dates as the check forms and the reports show them.
struct PrazoOperacaoLida
{
    int idOperacao = 0;
    QString idNbs;
    QDate inicio;
    Prazo limite;
};

struct PrazoPagamentoLido
{
    QString chave; // ID_RP / ID_RF
    QString documento;
    QDate dataPagamento;
    QDate dataRegistro; // DATA_RP / DATA_RF
    Prazo limite;
};

struct PrazosRegistro
{
    QString chave;                        // ID_RAS / ID_RVS, as stored
    QString referencia;                   // REFERENCIA
    QDate dataRegistro;                   // DATA_REGISTRO_RAS / DATA_REGISTRO_RVS
    QList<PrazoOperacaoLida> operacoes;   // ordered by ID_OPERACAO
    Prazo limite;                         // the earliest of the operations'
    QList<PrazoPagamentoLido> pagamentos; // the live ones (pagamentoVivo)
};

// One RPC's reference year and deadline. A year that is missing, zero or negative gives no
// deadline.
struct PrazoRPCLido
{
    int anoApuracao = 0; // 0: none
    Prazo limite;
};

// Reads the RPC `id` (matched exactly as stored); nullopt when there is no such RPC. Throws
// ErroBanco.
std::optional<PrazoRPCLido> lePrazoRPC(QSqlDatabase db, const QString &id);

// Reads the record `id` of the side (the key matched exactly as stored) and computes every
// deadline; nullopt when there is no such record. Throws ErroBanco.
std::optional<PrazosRegistro> lePrazos(QSqlDatabase db, const LadoLote &lado, const QString &id);

// A record's dates with the columns a list of deadlines prints beside them.
struct PrazosListados : PrazosRegistro
{
    QString numero;         // NR_RAS / NR_RVS
    QString moeda;          // ID_MOEDA
    QString descricaoMoeda; // MOEDA.DESCRICAO; empty without a currency or an unknown one
    QVariant valorTotal;    // VR_TOTAL as read
    QVariant parte;         // ID_ADQUIRENTE / ID_VENDEDOR (the client's party); null for none
    QString nomeParte;      // that party's ADQ_VEND.NOME; empty when it is not registered
};

// Every record of the side, or only those of the client's party `parte` (the RAS's acquirer,
// the RVS's seller), in key order, each as lePrazos computes it. A fixed number of statements
// whatever the count of records: records, operations and live payments are each read as one
// set. `aoContar` (optional) hears the count of records as soon as it is known, before the
// operations and payments are read. Throws ErroBanco.
QList<PrazosListados> lePrazosListados(QSqlDatabase db,
                                       const LadoLote &lado,
                                       std::optional<qint64> parte,
                                       const std::function<void(int)> &aoContar = {});
