#pragma once

// The shared function library. Each area keeps its routines in its own header; this one holds
// dataset and INI access and includes the rest.

#include "db/dataset/DataSet.h"

#include <QSqlDatabase>
#include <QString>

// Opens the client dataset (and with it its statement) when closed, with the wait cursor.
void AbreTabela(ClientDataSet &cds, SqlDataSet &sqlDs);
// Closes the pair; an unsaved insert or edit is discarded first.
void FechaTabela(ClientDataSet &cds, SqlDataSet &sqlDs);
// Opens the dataset and deletes every row. A database table has its rows deleted one by one;
// an in-memory list is simply emptied. Throws; rows already deleted stay deleted.
void limpaTabela(ClientDataSet &cds);
// limpaTabela that shows the error box on failure instead.
void LimpaTabela(ClientDataSet &cds);
// True when the database catalogue lists the table; false on any error.
bool ExisteTabela(QSqlDatabase db, const QString &tabela);

// Product INI in the program folder; the file name is given by the caller.
QString LeIni(const QString &arquivo, const QString &secao, const QString &chave);
void GravaIni(const QString &arquivo,
              const QString &secao,
              const QString &chave,
              const QString &valor);
// The maker's INI (read only). Looked for in the Windows folder of the Wine prefix
// ($WINEPREFIX, default ~/.wine), then in the user's virtual store there.
QString LeIniWindows(const QString &arquivo, const QString &secao, const QString &chave);
// DRAVO.INI QUILOM/CAMINHO: the QUILOM folder as a Windows path, trimmed; empty when not set.
QString caminhoQuilom();
