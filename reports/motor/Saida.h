#pragma once

#include "reports/motor/PaginasPreparadas.h"

#include <QRectF>
#include <QString>

class QPainter;

// Output of prepared pages: drawing on any paint device, and the file exports. Widget-free, so
// that the exports run without windows.

// Draws one prepared page into `alvo` (device coordinates), scaled to fit its width.
void desenhaPagina(QPainter &pintor, const PaginaPreparada &pagina, const QRectF &alvo);

// Each writes the whole report and replaces an existing file; throws ErroArquivo.
void exportaPdf(const PaginasPreparadas &paginas,
                const QString &caminho,
                const QString &titulo = {});
void exportaHtml(const PaginasPreparadas &paginas, const QString &caminho); // pictures as PNG
void exportaOdt(const PaginasPreparadas &paginas, const QString &caminho);  // OpenDocument text
