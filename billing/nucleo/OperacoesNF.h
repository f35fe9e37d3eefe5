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
};

// Records the amounts received, all or none (one transaction). Returns how many invoices
// existed and were written. Throws ErroBanco.
int gravaValoresPagos(QSqlDatabase db, const QList<ValorPagoNF> &valores);
