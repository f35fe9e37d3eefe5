#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The permission string the user's profile holds now ("TOTAL" for ADMIN, empty for a user or
// profile that no longer exists): a profile changed after login counts from the next run.
QString permissoesVigentes(QSqlDatabase db, const QString &usuario);

// Whether every id (the menu item's own and those of the menus above it) is granted to the
// user now. An empty list asks nothing.
bool permissaoVigente(QSqlDatabase db, const QString &usuario, const QList<int> &ids);
