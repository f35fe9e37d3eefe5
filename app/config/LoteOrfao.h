#pragma once

// Scans over many records that the main window runs: the orphan-lot clean-up (once a day at
// start) and the value of one of the service provider's invoices (after every settlement or
// entry change). Both work on private queries only, so no dataset a form shows is moved.

#include <QSqlDatabase>
#include <QString>

// The two sides of the orphan-lot clean-up: RAS_LOTE (RAS, operations, RP) and RVS_LOTE (RVS,
// operations, RF).
enum class LadoLoteOrfao { RAS, RVS };

// Deletes the side's lot rows that no record, operation or payment/invoicing refers to any more
// and whose batch the registry has not processed (status other than PS and PR), in one
// transaction, with the progress bar. Throws; the side is then left untouched.
void checaLoteOrfao(QSqlDatabase db, LadoLoteOrfao lado);

// Both sides; a failing side shows its error box, is logged to ERRO.LOG and the other side
// still runs. Does nothing on a closed connection or while a clean-up is already running.
void ChecaLoteOrfao(QSqlDatabase db);

// The value of invoice idNF, in cents: the clients' fees for the records and payments the
// invoice covers plus its additional entries. A client's period fee is counted once per
// invoice and fee kind, whatever order the rows come in.
qint64 ValorNF(QSqlDatabase db, qint64 idNF);

// Recomputes the invoice value and stores it in NF.VALOR (nothing is written when the invoice
// does not exist). Throws; NF then keeps its previous value.
void consolidaNF(QSqlDatabase db, qint64 idNF);
// consolidaNF that shows the error box and writes the ERRO.LOG line instead; false then.
bool CalcVrNF(QSqlDatabase db, qint64 idNF);
