#pragma once

// The value of one of the service provider's invoices, by the charging rule (RegraCobranca),
// recomputed after every settlement or entry change. Works on private queries only, so no
// dataset a form shows is moved.

#include "records/nucleo/RegraCobranca.h"

#include <QSqlDatabase>

// The invoice's billed rows in the order the database returns them, kind by kind: records
// (RAS, RVS), payments (RP, RF) with their record's client, entries (LANCAMENTO), each step
// with the progress bar. Throws ErroBanco.
QList<LinhaCobranca> linhasDaNF(QSqlDatabase db, qint64 idNF);

// The value of invoice idNF, in cents: the clients' fees for the records and payments the
// invoice covers plus its additional entries. A client's period fee is counted once per
// invoice and fee kind, whatever order the rows come in.
qint64 ValorNF(QSqlDatabase db, qint64 idNF);

// Recomputes the invoice value and stores it in NF.VALOR (nothing is written when the invoice
// does not exist). Throws and shows nothing; NF then keeps its previous value. The settlement
// and entry rules call it inside their own transaction, and their forms show a failure.
void CalcVrNF(QSqlDatabase db, qint64 idNF);
