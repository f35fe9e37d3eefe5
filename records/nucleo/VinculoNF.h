#pragma once

// The invoice link of the records and their payments (invoicings): the column ID_NF of a RAS,
// RAS_RP, RVS or RVS_RF row, which names the provider's invoice that billed it (null: none).

#include "base/dados/LadoLote.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

struct VinculoNF
{
    QString registro;  // ID_RAS / ID_RVS
    QString pagamento; // ID_RP / ID_RF; empty: the record row itself
    QVariant nf;       // the invoice key; null (or 0 and less) unlinks
    // The ID_NF the row held when the user's list was read: the row is written only while it
    // still holds it. None: written whatever it holds.
    std::optional<QVariant> lido;
};

// What one link write found and left.
struct VinculoGravado
{
    bool existe = false;   // false: the row is gone, nothing was written
    bool alterado = false; // another user changed its link since it was read: kept as it is
    QVariant anterior;     // the ID_NF it held before (null when none)

    bool gravado() const { return existe && !alterado; }
};

// Writes the links of the side's rows, all or none: one transaction (joining the caller's when
// one is open). A row that no longer exists is skipped; a row whose link is no longer the one
// read (VinculoNF::lido) is left as the other user saved it (unless it already holds the new
// link). Returns, per link in order, what
// was found and the invoice it pointed to before. Throws ErroBanco.
QList<VinculoGravado>
gravaVinculosNF(QSqlDatabase db, const LadoLote &lado, const QList<VinculoNF> &vinculos);
