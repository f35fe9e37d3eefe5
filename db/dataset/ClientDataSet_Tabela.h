#pragma once

#include "db/dataset/DataSet.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// What a client dataset knows of the table it applies its changes to, read once from the
// catalogue (ClientDataSet.cpp) and used by the writes (ClientDataSet_Aplicacao.cpp).
struct ClientDataSet::InfoTabela
{
    QSet<QString> colunas; // writable columns
    QStringList chave;     // primary key
    QSet<QString> blobs;   // never compared in WHERE
    // Scaled exact numbers by column, e.g. "NUMERIC(18,2)": written and compared through text
    // so that no digit goes through a double.
    QHash<QString, QString> exatas;
    QHash<QString, int> escalas;
};
