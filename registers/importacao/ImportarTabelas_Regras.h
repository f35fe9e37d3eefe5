#pragma once

// The spreadsheet import of reference tables without its window: a workbook whose first row
// names the columns, written row by row into a code table or into the counterparties.

#include "base/dados/Sessao.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PastaTrabalho;

// The pick list of the form, in its order.
QStringList itensTabelasImportacao();
inline const QString itemAdqVend = QStringLiteral("ADQUIRENTE / VENDEDOR");
// The table an item of the pick list writes to, or empty text when it is none of them: this
// list is the only source of the table name that reaches SQL.
QString tabelaDoItem(const QString &item);

// Code columns padded with zeros, as the main window sets them at start.
QList<CampoStrZero> camposStrZeroPadrao();

struct OpcoesImportacao
{
    QString item;        // one of itensTabelasImportacao()
    int nSobrepor = 1;   // 0 include, 1 overwrite: both insert new keys and update the others
    QString nomeArquivo; // shown in the status panel
    QList<CampoStrZero> camposStrZero = camposStrZeroPadrao();
};

struct LinhaRecusada
{
    int linha = 0; // sheet row
    QString motivo;
};

struct ResultadoImportacao
{
    enum class Fim {
        Importada,
        SemLinhasOuColunas, // "Planilha não contém linhas e/ou colunas!"
        SemCamposChave      // a counterparty sheet without CNPJ_CPF and NOME
    };
    Fim fim = Fim::Importada;
    int colunas = 0;
    int linhas = 0;    // data rows read
    int gravadas = 0;  // inserted or updated
    int ignoradas = 0; // counterparty rows whose ID is not in the table
    QList<LinhaRecusada> recusadas;
};

// Value of a cell for a column by the import's conversion: codes padded with zeros, the yes/no
// words of a flag column as -1/0, the punctuation of CNPJ_CPF, TELEFONE and CEP removed for
// counterparties, otherwise the trimmed text.
QString converteCelula(const QString &tabela,
                       const QString &coluna,
                       const QString &texto,
                       const QList<CampoStrZero> &camposStrZero);

// Imports the active sheet. The headers are checked against the table's columns before any row
// is written (a code-table header naming no column stops the import; a counterparty header
// naming none is ignored). All rows go in one transaction: a row the database refuses is undone
// alone (its one statement, or its savepoint for a counterparty) and listed with its reason,
// the others stay. A code-table row inserts its key or updates the row that has it. Throws Erro or
// ErroBanco when the import stops; the rows written before it are kept.
ResultadoImportacao
importaPlanilha(QSqlDatabase db, const PastaTrabalho &pasta, const OpcoesImportacao &opcoes);

// The closing texts.
QString textoLinhasRecusadas(const QList<LinhaRecusada> &recusadas);
QString textoConclusao(const QString &sPlanilha, const QString &sTabela, int recusadas);

// The whole import as the form runs it: opens the workbook, imports, shows the closing
// messages or the error (logged in ERRO.LOG; each refused row a line there too, and one refused
// row in its box, more listed in one window). Returns the result (Importada with no rows when
// it stopped with an error).
ResultadoImportacao
ImportarPlanilha(const QString &sPlanilha,
                 const QString &sTabela,
                 int nSobrepor,
                 const QList<CampoStrZero> &camposStrZero = camposStrZeroPadrao());
