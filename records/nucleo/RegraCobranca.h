#pragma once

// The one charging rule of the provider's invoices: what each billed row of an invoice costs
// its client. It lives with the records, below the billing and the reports that charge by it. The
// invoice value, the period workbooks, the commission workbook and summary and the closing workbook
// all charge through it, so they always agree with NF.VALOR.

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The client's fees (ADQ_VEND), in cents.
struct TaxasCliente
{
    qint64 processo = 0;      // VALOR_PROCESSO: per registered record
    qint64 periodo = 0;       // VALOR_PERIODO: once per invoice, replaces the per-record fee
    qint64 processoPagto = 0; // VALOR_PROCESSO_PAGTO: per payment/invoicing (RP, RF)
    qint64 periodoPagto = 0;  // VALOR_PERIODO_PAGTO: once per invoice for the payments
};

enum class TipoLinhaCobranca {
    Registro,  // a RAS or RVS (or one of its operations: several rows of one record)
    Pagamento, // a RP or RF
    Lancamento // an additional entry, charged its own value
};

struct LinhaCobranca
{
    TipoLinhaCobranca tipo = TipoLinhaCobranca::Registro;
    // The record the row belongs to, unique across kinds ("RAS|A1", "RP|A1|P1"): rows with the
    // same record are charged its per-record fee once.
    QString registro;
    QString cliente;  // ADQ_VEND key as text, trimmed; empty when the record has none
    qint64 nf = 0;    // the invoice: period fees are charged once per invoice
    qint64 valor = 0; // entries: their value, in cents
};

// How a row was charged, for the lists that show it row by row.
enum class NaturezaCobranca {
    Nenhuma,    // the client has no fee for it: listed, counted nowhere
    PorItem,    // the per-record (or per-payment) fee, on the record's first row
    Periodo,    // covered by the client's period fee ("VALOR FECHADO POR PERÍODO")
    Lancamento, // an entry, charged its own value (0 or less included)
    Repetida    // a later row of a record already charged: no value, counted nowhere
};

struct Cobranca
{
    NaturezaCobranca natureza = NaturezaCobranca::Nenhuma;
    // What this row adds to the invoice, in cents: the per-item fee, the entry's value, or the
    // period fee on the first row that the period covers (0 on the others).
    qint64 valor = 0;
    // The fee that applies to the row (per item or period), whether or not it was added here.
    qint64 taxa = 0;

    // Charged records count once (a lançamento or a classificação); repeats and rows without
    // fee do not.
    bool contada() const
    {
        return natureza == NaturezaCobranca::PorItem || natureza == NaturezaCobranca::Periodo ||
               natureza == NaturezaCobranca::Lancamento;
    }
};

// The fees of a client code (zero fees for an empty or unknown one).
using TaxasDoCliente = std::function<TaxasCliente(const QString &cliente)>;

// Applies the rule row by row; the rows may come in any order.
//  - a record row: the period fee once per invoice and client when the client has one,
//    otherwise the per-record fee once per record (on its first row);
//  - a payment row: the payment period fee once per invoice and client, else the period fee
//    once per invoice and client (shared with the record rows); when the client has neither,
//    the per-payment fee once per payment, falling back to the per-record fee when it has none;
//  - an entry: its value, always.
class RegraCobranca
{
public:
    explicit RegraCobranca(TaxasDoCliente taxas);

    // The charge of the row, in cents, given the rows charged before it.
    qint64 cobra(const LinhaCobranca &linha) { return cobranca(linha).valor; }
    // The same, with how the row was charged.
    Cobranca cobranca(const LinhaCobranca &linha);

private:
    qint64 umaVez(const QString &chave, qint64 valor);

    TaxasDoCliente m_taxas;
    QSet<QString> m_vistos;
    QSet<QString> m_registros; // records whose first row was seen
};

// The charges of the rows, in their order (the sum is the invoices' value).
QList<qint64> cobrancas(const QList<LinhaCobranca> &linhas, const TaxasDoCliente &taxas);

// The fees of ADQ_VEND by client code, read once per client (a closure over db).
TaxasDoCliente taxasDoBanco(QSqlDatabase db);
