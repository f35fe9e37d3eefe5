#pragma once

// A small report for the output tests: a landscape page 148 x 105 mm, a title with a logo, a
// framed column header, 16 rows that need two pages, and the page footer
// "Página [Page#] de [TotalPages#]". One row holds the characters HTML escapes.

#include "reports/motor/Relatorio.h"

#include <QImage>
#include <QStringList>

namespace exemplo {

// The name row i (1..16) shows; row 7 is "Cia A & B <Ltda>".
QString nomeLinha(int i);
LinhasRelatorio linhas();
// The logo: a blue picture 40 x 20 pixels.
QImage logo();
const char *json();
// The prepared pages of the report, with or without the logo.
PaginasPreparadas paginas(bool comLogo = true);

} // namespace exemplo
