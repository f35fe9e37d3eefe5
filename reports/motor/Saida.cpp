#include "reports/motor/Saida.h"

void desenhaPagina(QPainter &, const PaginaPreparada &, const QRectF &) {}
void exportaPdf(const PaginasPreparadas &, const QString &, const QString &) {}
void exportaHtml(const PaginasPreparadas &, const QString &) {}
void exportaOdt(const PaginasPreparadas &, const QString &) {}
