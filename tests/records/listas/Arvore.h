#pragma once

// A RAS with rows in every table of its record, each row with values of every kind (texts,
// exact decimals, dates, moments, memos and nulls), for the tests of the bulk paths.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Statements that create the record `ras` in the working tables.
QStringList arvoreRAS(const QString &ras);

// Every row of the record in the tables of the list (working or archive names), one text per
// row with every column, in a stable order: equal lists mean equal rows.
QStringList retratoRAS(QSqlDatabase db, const QStringList &tabelas, const QString &ras);
