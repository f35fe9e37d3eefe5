#pragma once

// Export of a database table to a spreadsheet in the program folder's Planilha folder, and the
// helpers of the workbooks that other routines build cell by cell.

#include "db/Catalogo.h"

#include <QString>
#include <QVariant>

class ClientDataSet;
class EscritorPlanilha;
class SqlDataSet;
struct DefinicaoCampo;

// Writes the rows of the table (limited by the condition when given) to Planilha/<TABLE>.xlsx:
// field names in bold upper case in row 1, every value as text, columns fitted to their
// contents; then offers to open the file or its folder. Secret columns (USUARIO.SENHA...) are
// never written. Nothing is written or shown when no row qualifies; the pair is then left
// open on that query. Throws ErroBanco / ErroArquivo, and Abortar while another export runs.
void GeraPlanTab(const QString &sTabela,
                 ClientDataSet &cds,
                 SqlDataSet &sqlDs,
                 const CondicaoSql &condicao = {});

// Where GeraPlanTab writes the table's file.
QString caminhoPlanTab(const QString &sTabela);

// The text a value is exported as: dates dd/mm/yyyy, exact decimals with a comma, numbers and
// texts as they are; empty for null.
QString textoExportado(const QVariant &valor, const DefinicaoCampo &definicao);

// Border of a range for the workbooks built cell by cell (see BordaPlanilhaCodigo).
void BordaPlanilha(EscritorPlanilha &planilha,
                   const QString &primeira,
                   const QString &ultima,
                   int borda,
                   int peso);
