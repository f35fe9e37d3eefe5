#pragma once

// The invoice link of the records and their payments (invoicings): the column ID_NF of a RAS,
// RAS_RP, RVS or RVS_RF row, which names the provider's invoice that billed it (null: none).

#include "base/dados/LadoLote.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct VinculoNF
{
    QString registro;  // ID_RAS / ID_RVS
    QString pagamento; // ID_RP / ID_RF; empty: the record row itself
    QVariant nf;       // the invoice key; null (or 0 and less) unlinks
};

// What one link write found and left.
struct VinculoGravado
{
    bool existe = false; // false: the row is gone, nothing was written
    QVariant anterior;   // the ID_NF it held before (null when none)
};

// Writes the links of the side's rows, all or none: one transaction (joining the caller's when
// one is open). A row that no longer exists is skipped. Returns, per link in order, whether its
// row existed and the invoice it pointed to before. Throws ErroBanco.
QList<VinculoGravado>
gravaVinculosNF(QSqlDatabase db, const LadoLote &lado, const QList<VinculoNF> &vinculos);
