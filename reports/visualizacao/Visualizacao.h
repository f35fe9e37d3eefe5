#pragma once

#include "reports/motor/PaginasPreparadas.h"

#include <QString>

class QWidget;

// The modal preview: pages, zoom, print (default printer, with the print dialog), export to
// PDF, HTML and .odt proposing `nomeArquivo` (+ extension) in the program folder's last-used
// place. Returns when the user closes it.
void mostraVisualizacao(const PaginasPreparadas &paginas,
                        const QString &nomeArquivo,
                        QWidget *pai = nullptr);
