#pragma once

// The orphan-lot clean-up that the main window runs once a day at start, on private queries
// only, so no dataset a form shows is moved. (The invoice value lives in billing/nucleo.)

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The two sides of the orphan-lot clean-up: RAS_LOTE (RAS, operations, RP) and RVS_LOTE (RVS,
// operations, RF).
enum class LadoLoteOrfao { RAS, RVS };

// Whether a lot's STATUS says the registry processed it: the batch state's rule "closed", which
// lives above this library (batches/nucleo's loteFechado) and comes in from the caller.
using LoteFechado = std::function<bool(const QString &status)>;

// Deletes the side's lot rows that no record, operation or payment/invoicing refers to any more
// and whose batch the registry has not processed (not `fechado`), in one transaction, with the
// progress bar. Throws; the side is then left untouched.
void checaLoteOrfao(QSqlDatabase db, LadoLoteOrfao lado, const LoteFechado &fechado);

// Both sides; a failing side shows its error box, is logged to ERRO.LOG and the other side
// still runs. Does nothing on a closed connection or while a clean-up is already running.
void ChecaLoteOrfao(QSqlDatabase db, const LoteFechado &fechado);
