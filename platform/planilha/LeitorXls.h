#pragma once

#include <QList>
#include <QString>

// .xls workbooks are parsed by the FreeXL library in a process of their own (leitor_xls, beside
// the program): a damaged or crafted file that upsets the library ends that process, not the
// program, and is reported as an unreadable workbook.

struct CelulaXls
{
    qint32 linha;  // zero-based
    qint32 coluna; // zero-based
    QString texto; // as shown: "1234,5", "31/12/2024"
};

struct AbaXls
{
    QString nome;
    QList<CelulaXls> celulas;
};

// Throws ErroArquivo when the file cannot be read, is protected by a password, holds more than
// maxCelulas cells (empty ones included, as the format stores its grid) or ends the reader.
QList<AbaXls> leXls(const QString &caminho, qint64 maxCelulas);

// What the reader process runs: writes the workbook to saida in the form leXls reads back and
// returns the process's exit code.
int executaLeitorXls(const QString &caminho, qint64 maxCelulas, class QIODevice &saida);
