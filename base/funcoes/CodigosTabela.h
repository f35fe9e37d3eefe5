#pragma once

// The codes of the code tables held at a fixed width: ID_PAIS, ID_MOEDA and ID_ENQUADRAMENTO,
// three characters each. A code typed or read shorter than its width is padded on the left with
// zeros ("23" is "023"), as the table import has always stored it. The import, the registers
// and the lookups by such a code shape it here, so a code is the same wherever it is stored or
// looked up.

#include "base/dados/Sessao.h" // CampoStrZero

#include <QList>
#include <QString>
#include <QStringList>

// The columns and their widths, in this order: ID_ENQUADRAMENTO, ID_MOEDA, ID_PAIS.
QList<CampoStrZero> camposLarguraFixa();

// The width of a column held at a fixed width; 0 for any other column.
int larguraCodigo(const QString &coluna);

// A code as stored: trimmed, and padded on the left with zeros up to `largura` (a longer code is
// not cut); an empty code stays empty.
QString codigoComLargura(const QString &texto, int largura);

// The code of a column as stored: codigoComLargura with the column's width; for any other
// column the trimmed text.
QString codigoTabela(const QString &coluna, const QString &texto);

// The SQL expression of a stored code of `coluna` in the form codigoTabela gives it, for a
// comparison or a join that must also meet a row kept unpadded before codes were shaped: for a
// column of a fixed width, `expressao` trimmed and padded on the left with zeros (an empty text
// stays empty, null stays null); for any other column `expressao` itself. `coluna` and
// `expressao` come from fixed texts of the callers, never from input.
QString sqlCodigoTabela(const QString &coluna, const QString &expressao);

// The join condition of a code table (alias `tabela`) to a row holding one of its codes (alias
// `linha`) on the column `coluna` of both: "T.ID_PAIS = R.ID_PAIS", each side taken by
// sqlCodigoTabela, so a row or a register code kept unpadded still meets its match.
QString sqlMesmoCodigo(const QString &coluna, const QString &tabela, const QString &linha);

// The codes a lookup tries, in order: the code as stored, then the trimmed text as typed when it
// differs (a row kept unpadded before codes were shaped). Empty for an empty text.
QStringList formasCodigo(const QString &coluna, const QString &texto);
