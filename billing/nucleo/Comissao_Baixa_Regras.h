#pragma once

// The recording of the amounts received on the provider's invoices, without its window: which
// invoices a load lists, the amount proposed when the user enters an unpaid one, the amounts
// typed read as a Brazilian user writes them, and the apply.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct FiltroPagamentosNF
{
    QString cliente;      // the client code as typed
    QDate inicial, final; // invalid: not given
    bool zerados = false; // "Mostrar NF's com Saldo Zerado"
};

// Why the load cannot run ("Por favor selecione um dos critérios de pesquisa!" without a client
// and both dates; the client missing text for a code that is not a whole number), or empty.
QString validaFiltroPagamentos(const FiltroPagamentosNF &f);

struct LinhaPagamentoNF
{
    qint64 idNF = 0;
    QString numero;
    QVariant cliente;
    QString nomeCliente;
    QDate data;
    QVariant valor;         // NF.VALOR
    QVariant valorPago;     // as on screen; null: none
    QVariant valorPagoLido; // as read from the database: the amount another user may change
    bool alterada = false;
};

// The client's invoices (any date from 1 January 2016 to `hoje` when not both dates are given)
// and/or the period's invoices of every client; unless `zerados`, only those with a balance or
// no amount received (an invoice of value 0 has none to receive). Throws ErroBanco.
QList<LinhaPagamentoNF>
carregaPagamentosNF(QSqlDatabase db, const FiltroPagamentosNF &f, const QDate &hoje);

// Entering the amount of an invoice with none (null or 0): its value proposed.
bool propoeValor(LinhaPagamentoNF &linha);
// The amount typed, pt-BR ("1.234,56"); empty text clears it; nullopt when it is no amount.
std::optional<QVariant> valorPagoDigitado(const QString &texto);
// A typed amount received above the invoice's value (a null value counts as 0): kept only when
// the user confirms it, asked with this question.
bool acimaDoValor(const LinhaPagamentoNF &linha, const QVariant &valorPago);
QString perguntaAcimaDoValor(const LinhaPagamentoNF &linha, const QVariant &valorPago);
// VALOR - VALOR_PAGO <= 0 (a null amount received counts as 0): drawn in red.
bool saldoZerado(const LinhaPagamentoNF &linha);

struct ResultadoPagamentosNF
{
    int gravados = 0;
    QStringList alteradas; // "NF <número> - alterado por outro usuário": kept as saved there
};

// Writes the amounts of the changed rows in one transaction, each only while the invoice still
// holds the amount it was read with; the rows written count as read again (no longer
// changed). Throws ErroBanco with nothing written.
ResultadoPagamentosNF aplicaPagamentosNF(QSqlDatabase db, QList<LinhaPagamentoNF> &linhas);
