#pragma once

// Freight of an operation read from the sibling product's process table QXPROC.DBF: the sum of
// the collect freight of the DIs linked to the operation. No widgets.

#include "base/funcoes/FuncoesSistema.h" // pastaLocalDoWindows

#include <QString>
#include <QStringList>

// "2412345678" -> "24/1234567-8"; other lengths are shown as stored.
QString formataDI(const QString &nrDI);

struct FreteDI
{
    qint64 soma = 0;      // cents, of the DIs found in the RAS's currency
    QStringList erros;    // one message per DI whose freight currency differs, in DI order
    QStringList ausentes; // DIs not in the table (they add nothing)
};

// Reads QXPROC.DBF (the name in any case) in the folder and adds up COLLECT of each DI whose
// MOEDA_FRT equals the RAS currency. Throws ErroArquivo when the table is missing, unreadable or
// lacks one of the fields NR_DI, MOEDA_FRT and COLLECT.
FreteDI somaFreteQXPROC(const QString &pasta, const QStringList &dis, const QString &moedaRAS);

// The folder of the sibling product from DRAVO.INI (section QUILOM, key CAMINHO) in the Windows
// folder, as a local path ending in "/". Throws Erro with the text to show when the INI is
// missing ("Arquivo DRAVO.INI não encontrado!") or names no folder that exists.
QString pastaQuilom();

class QSqlDatabase;

// The DI numbers of an operation that count for its freight (linhaSemExclusaoPendente: a DI
// whose exclusion waits to be sent is left out), in number order.
QStringList disVivosDaOperacao(QSqlDatabase db, const QString &idRas, int idOperacao);

// The whole freight import of an operation: the folder from the maker's INI, then its live DIs
// (none: an empty result with nothing read), then the table. Throws as pastaQuilom and
// somaFreteQXPROC do.
FreteDI
freteDaOperacao(QSqlDatabase db, const QString &idRas, int idOperacao, const QString &moedaRAS);
