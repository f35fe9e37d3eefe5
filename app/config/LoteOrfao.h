#pragma once

// Scans over many records that the main window runs: the orphan-lot clean-up (once a day at
// start) and the value of one of the service provider's invoices (after every settlement or
// entry change). Both work on private queries only, so no dataset a form shows is moved.

#include <QSqlDatabase>
#include <QString>

// Deletes the RAS_LOTE and RVS_LOTE rows that no record, operation or payment/invoicing refers
// to any more and whose batch the registry has not processed (status other than PS and PR).
// Each side's deletions are one transaction; a failing side shows its error box, is logged to
// ERRO.LOG and leaves that side untouched, and the other side still runs.
void ChecaLoteOrfao(QSqlDatabase db);

// The value of invoice idNF, in cents: the clients' fees for the records and payments the
// invoice covers plus its additional entries. A client's period fee is counted once per
// invoice and fee kind, whatever order the rows come in.
qint64 ValorNF(QSqlDatabase db, qint64 idNF);

// Recomputes the invoice value and stores it in NF.VALOR (nothing is written when the invoice
// does not exist). On an error the error box is shown, ERRO.LOG gets the line and NF keeps
// its previous value; returns false then.
bool CalcVrNF(QSqlDatabase db, qint64 idNF);
