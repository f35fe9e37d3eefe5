#pragma once

// Widget-free parts of the tick lists: the rows of an in-memory list are ticked, counted and
// ordered here; the form base (ListaMarcada.h) wires them to the grid.

#include "db/dataset/DataSet.h"

#include <QString>
#include <QStringList>

#include <functional>

// Number of rows whose tick column holds true.
int contaMarcadas(const ClientDataSet &lista, const QString &coluna);
// Sets the tick of every row; the current row is the first afterwards.
void marcaTodas(ClientDataSet &lista, const QString &coluna, bool marca);
// Ticks the rows the test holds for and unticks the others; the first row is current after.
void marcaSe(ClientDataSet &lista,
             const QString &coluna,
             const std::function<bool(int linha)> &criterio);
// Flips the tick of a row (edit, flip, post); returns the new value.
bool alternaMarca(ClientDataSet &lista, int linha, const QString &coluna);
// Orders the rows by the columns, keeping the order of equal rows: an empty value first,
// numbers and dates by value, texts as written; the current row is the first afterwards. With a
// class, the rows are ordered by it first (the kind of a row, as a batch run takes it).
void ordenaLista(ClientDataSet &lista,
                 const QStringList &colunas,
                 const std::function<int(int linha)> &classe = {});
// Rows ticked, as the values of a column (the keys to act on), in list order.
QStringList
valoresMarcados(const ClientDataSet &lista, const QString &coluna, const QString &marca);

// "12345678901" shown through a mask of the kind "99\/99999999;0": the literal slash after the
// first two digits; other lengths show as they are.
QString comBarra(const QString &numero, int digitosAntes = 2);
