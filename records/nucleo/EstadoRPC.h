#pragma once

// The registry's answer for an RPC typed by hand: its registry number (NR_RPC) and registration
// date (DATA_RPC). The RPC editor never writes these two columns; the portal flow stores its own
// answer.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Writes the number and the date as given: an empty number (after trimming) or an invalid date
// empties its column; no other column or table is touched. One transaction, joined to the
// caller's. False (nothing written) when the RPC is gone. Throws ErroBanco.
bool gravaRegistroRPC(QSqlDatabase db,
                      const QString &idRpc,
                      const QString &numero,
                      const QDate &data);
