#pragma once

// A lot of keys as a derived table, for statements that read many rows by their keys at once.
// Joined to a table on its key columns, each row is found through the key's index; an IN or OR
// list instead is tested again on every row found, which costs the lot's size per row.

#include <QString>
#include <QStringList>

// The name a key value is bound by: row `linha`, column `coluna` of the lot.
inline QString nomeChaveEmLote(int linha, int coluna)
{
    return QStringLiteral("k%1_%2").arg(linha).arg(coluna);
}

// "(SELECT CAST(:k0_0 AS TYPE OF COLUMN T.A) AS K0, ... FROM RDB$DATABASE UNION ALL ...) alias":
// n rows of the key columns `colunas` of table `tabela` (fixed names), each value bound by
// nomeChaveEmLote and typed as its column, the columns named K0, K1... (so that the joined
// table's own columns need no prefix).
inline QString
sqlChavesEmLote(const QString &tabela, const QStringList &colunas, int n, const QString &alias)
{
    QStringList linhas;
    for (int i = 0; i < n; ++i) {
        QStringList valores;
        for (int j = 0; j < colunas.size(); ++j)
            valores << QStringLiteral("CAST(:%1 AS TYPE OF COLUMN %2.%3) AS K%4")
                           .arg(nomeChaveEmLote(i, j), tabela, colunas.at(j))
                           .arg(j);
        linhas << QStringLiteral("SELECT ") + valores.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM RDB$DATABASE");
    }
    return QLatin1Char('(') + linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") ") +
           alias;
}
