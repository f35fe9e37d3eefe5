#pragma once

// A record with rows in every table of its side, each row with values of every kind (texts,
// exact decimals, dates, moments, memos and nulls), for the tests of the bulk paths. Both sides
// have the same shape: two operations (the second an amendment), three classifications (one
// excluded), a live payment (invoicing) P1 with two rows (60.05 and 40.05) and a cancelled one
// P2 with one row (999.99), and one row in each other table.

struct LadoLote;

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Statements that create the record in the working tables.
QStringList arvoreRAS(const QString &ras);
QStringList arvoreRVS(const QString &rvs);
QStringList arvore(const LadoLote &lado, const QString &id);

// Every row of the record in the tables of the list (working or archive names), one text per
// row with every column, in a stable order: equal lists mean equal rows.
QStringList
retrato(QSqlDatabase db, const LadoLote &lado, const QStringList &tabelas, const QString &id);
QStringList retratoRAS(QSqlDatabase db, const QStringList &tabelas, const QString &ras);
