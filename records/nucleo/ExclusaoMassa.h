#pragma once

// Deleting ticked records or payments (invoicings) one by one, written once for both sides.
// Each deletion is one transaction with its audit row and the batches its processes leave
// following the numbers of those they keep (nosLotes: batches/nucleo's excluiDosLotes); the
// database removes the dependent rows. A conflict with another workstation's save is tried
// again (repeteEmConflito).

#include "base/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h" // ExclusaoNosLotes

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Deletes the record; true when it existed. Its audit row ("Exclusão de RAS em Massa") is
// written in the same transaction, only for a deletion that happened. Throws ErroBanco.
bool excluiRegistroEmMassa(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &id,
                           const ExclusaoNosLotes &nosLotes = {});

// Deletes one payment of a record; true when it existed. Audit row (RP, "ID - ID_RP",
// "Exclusão de RP em Massa") and the record's paid value, recomputed by the side's rule, go
// in the same transaction.
bool excluiPagamentoEmMassa(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            const QString &idPagamento,
                            const std::function<void(QSqlDatabase, const QString &)> &recalcula,
                            const ExclusaoNosLotes &nosLotes = {});

QString acaoExclusaoRegistro(const LadoLote &lado);  // "Exclusão de RAS em Massa"
QString acaoExclusaoPagamento(const LadoLote &lado); // "Exclusão de RP em Massa"
