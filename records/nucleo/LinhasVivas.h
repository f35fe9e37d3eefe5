#pragma once

// Which rows of a record count, one named rule per meaning. Each rule is a predicate over the
// column values as read (a null QVariant is SQL's null) and the SQL condition it stands for, over
// a table alias fixed in the caller's code (empty: the bare column names). The table test runs
// both on the same values, so the two cannot drift.
//
// The flags are small integers: null or 0 no, -1 pending, 1 done.
// - EXCLUSAO on the classification, DI and RE rows of an operation: -1 excluded in rectification
//   mode with the exclusion still to be sent, 1 the exclusion sent. Saving a registration by hand
//   also stamps 1 on every such row of the record, live ones included, so 1 alone does not tell
//   an excluded row from a registered one.
// - ENVIADO on the same rows: -1 written to a batch file or typed into the portal, null still to
//   be sent; the editors clear it when the row changes in rectification mode.
// - CANCELADO on RP, RF and RPC rows: -1 cancellation requested, 1 cancellation done.

#include <QString>
#include <QVariant>

// ---- classification, DI and RE rows ---------------------------------------------------------

// EXCLUSAO -1: excluded in rectification mode, the exclusion still to be sent (drawn red).
bool exclusaoPendente(const QVariant &exclusao);
QString sqlExclusaoPendente(const QString &alias = {});

// EXCLUSAO 1: the exclusion has been sent (drawn purple), or a registration saved by hand.
bool exclusaoEnviada(const QVariant &exclusao);
QString sqlExclusaoEnviada(const QString &alias = {});

// Live: EXCLUSAO null or neither -1 nor 1. Duplication copies these rows and an operation's
// reports print them; an excluded row (either mark) is neither copied nor printed, and only an
// excluded row has an exclusion to undo.
bool linhaViva(const QVariant &exclusao);
QString sqlLinhaViva(const QString &alias = {});

// Typed into the portal by its registration and rectification flows: EXCLUSAO null or 0, never
// flagged in any way. ENVIADO is not looked at, unlike a rectification file: the portal's
// rectification first removes every item the portal lists for the operation, so every row not
// excluded is typed again, sent before or not.
bool linhaDigitadaNoPortal(const QVariant &exclusao);
QString sqlLinhaDigitadaNoPortal(const QString &alias = {});

// Not waiting for its exclusion: EXCLUSAO null or other than -1. The freight of an operation
// reads its DIs so: a DI excluded and not yet sent is left out, while a row marked 1 still
// counts, since saving a registration by hand marks every row of the record 1.
bool linhaSemExclusaoPendente(const QVariant &exclusao);
QString sqlLinhaSemExclusaoPendente(const QString &alias = {});

// Its exclusion not sent: EXCLUSAO null or other than 1, whatever ENVIADO holds. An amendment's
// rectification file carries these rows, a row waiting for its exclusion (-1) as an exclusion.
bool linhaSemExclusaoEnviada(const QVariant &exclusao);
QString sqlLinhaSemExclusaoEnviada(const QString &alias = {});

// Pending for a record's rectification file: not written to a file yet (ENVIADO null or other than
// -1) and its exclusion not sent (EXCLUSAO null or other than 1). A row waiting for its exclusion
// (-1) is pending: the file carries it as an exclusion.
bool linhaPendenteRetificacao(const QVariant &exclusao, const QVariant &enviado);
QString sqlLinhaPendenteRetificacao(const QString &alias = {});

// ---- RP, RF and RPC rows --------------------------------------------------------------------

// A live RP (RF): CANCELADO null or neither -1 (requested) nor 1 (done); 0 and any other value
// are live. Totals, balances, deadlines, duplication and the currency lock count only these.
// Read through a LEFT JOIN from the payment rows, a row whose RP (RF) is missing has a null
// CANCELADO and counts as live, as the totals want. An RPC is cancelled by the same flag.
bool pagamentoVivo(const QVariant &cancelado);
QString sqlPagamentoVivo(const QString &alias = {});
