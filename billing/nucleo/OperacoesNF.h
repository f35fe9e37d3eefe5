#pragma once

// The named writes of the invoice side: an invoice that no row uses any more deleted with its
// audit, and the amounts received recorded. Record links (ID_NF) are written by
// records/nucleo/VinculoNF.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Deletes the invoice when no row of any kind points to it, inside the caller's transaction
// when one is open. False (nothing deleted) while a row still uses it or when it does not
// exist. The caller writes the audit after its commit (registraExclusaoNF). Throws ErroBanco.
bool excluiNFSemUso(QSqlDatabase db, qint64 idNF);
// The audit of a deleted invoice as the invoice dialog writes it: the EXCLUSAO.LOG line and the
// LOG row, both with the number.
void registraExclusaoNF(const QString &numero);

struct ValorPagoNF
{
    qint64 idNF = 0;
    QVariant valorPago; // the amount received; null: none recorded
    QVariant lido;      // the amount the invoice held when the user's list was read
};

struct ValoresPagosGravados
{
    QList<qint64> gravadas;  // written
    QList<qint64> alteradas; // another user changed the amount since the read: kept as it is
};

// Records the amounts received, all or none (one transaction): an invoice is written only
// while its amount is still the one read (or already the new one); an invoice that no longer
// exists is in neither list. Throws ErroBanco.
ValoresPagosGravados gravaValoresPagos(QSqlDatabase db, const QList<ValorPagoNF> &valores);
