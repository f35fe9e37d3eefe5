#pragma once

// Key and total rules of the registry records that both sides follow alike: a RAS with its RPs,
// an RVS with its RFs. Each routine takes the side (ladoRAS() or ladoRVS()) and reaches only the
// tables and columns that the side names; every value is bound.

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class Consulta;

// The next operation number of a record: the highest one plus 1, the first being 1. The
// reference is matched exactly as stored, so a lower-case reference kept by GERAL/NO_UPPER, or
// one holding a quote, counts its own operations. Throws ErroBanco.
int proximaOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// The next automatic reference of the side that no record uses yet: a counter left behind by
// references typed by hand is advanced past them. Empty when automatic references are off.
// Throws ErroBanco, or Erro when every draw within the bound was taken.
QString novaReferencia(QSqlDatabase db, const LadoLote &lado, const QDate &hoje);

// Payment (RP) and invoicing (RF) keys: the two-digit year and month of the date, then the
// drawn number (0 to 999998) without leading zeros; 5 to 10 characters.
QString chavePagamento(const QDate &hoje, quint32 numero);

// Draws keys until one is held by no payment (invoicing) row of any record of the side. The key
// space is finite, so the draws are bounded: after `limite` taken keys an Erro says so instead
// of looping forever. `sorteio` gives numbers below 999999 (the random generator when empty).
inline constexpr int limiteSorteiosPagamento = 1000;
QString novaChavePagamento(QSqlDatabase db,
                           const LadoLote &lado,
                           const QDate &hoje,
                           const std::function<quint32()> &sorteio = {},
                           int limite = limiteSorteiosPagamento);

// Totals of a record from its stored rows, in cents: `total` sums VALOR over the operations
// (amendments included); `pago` sums the paid (invoiced) value of the rows of payments
// (invoicings) that are live (pagamentoVivo: CANCELADO neither -1 nor 1).
// The value kept abroad never counts. An empty reference has no rows.
struct TotaisRegistro
{
    qint64 total = 0;
    qint64 pago = 0;
};
qint64 valorPagamentos(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);
TotaisRegistro totaisRegistro(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// Store VR_TOTAL and the paid (invoiced) value, or only the latter, from the stored rows, in
// one statement that touches no other column: header edits pending in an open editor are not
// written by an import that recomputes the totals. A record left without operations or
// payments gets zero. Nothing is written for an empty reference. Throw ErroBanco.
TotaisRegistro gravaTotais(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);
// The same in the caller's transaction, on statements it keeps prepared (an import, row after
// row): `preparada` gives the statement for an SQL text.
TotaisRegistro gravaTotais(const std::function<Consulta &(const QString &sql)> &preparada,
                           const LadoLote &lado,
                           const QString &idRegistro);
qint64 gravaValorPagamentos(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// The currency (and NBS code) lock of a record: true while a registered RP (RF), its NR_RP
// (NR_RF) filled, that is live has rows for the operation given or, with none given, for any
// operation. Every such RP (RF) counts, not only the first one the database returns.
bool moedaTravada(QSqlDatabase db,
                  const LadoLote &lado,
                  const QString &idRegistro,
                  std::optional<int> idOperacao = {});

// The services that the editors and the imports call with no editor open, on the connected
// database: gravaTotais and gravaValorPagamentos. They throw (ErroBanco) and show nothing: a form
// runs them through executaComAviso ("CALCULAR O SALDO DO " + the side's sigla with its
// unidadeRegistro; acaoValorPagamentos with unidadePagamento).
TotaisRegistro CalcTotal(const LadoLote &lado, const QString &idRegistro);
qint64 CalcVrPago(const LadoLote &lado, const QString &idRegistro);
