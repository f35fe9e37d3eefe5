#include "reports/visualizacao/Visualizacao.h"

void mostraVisualizacao(const PaginasPreparadas &, const QString &, QWidget *) {}
