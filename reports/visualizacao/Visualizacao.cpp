/*
 * Shows the preview window application-modal and maximized, blocking in exec until it closes; the
 * window lives on the stack.
 */
#include "reports/visualizacao/Visualizacao.h"

#include "reports/visualizacao/JanelaVisualizacao.h"

void mostraVisualizacao(const PaginasPreparadas &paginas, const QString &nomeArquivo, QWidget *pai)
{
    JanelaVisualizacao janela(paginas, nomeArquivo, pai);
    janela.setWindowModality(Qt::ApplicationModal);
    janela.setWindowState(janela.windowState() | Qt::WindowMaximized);
    janela.exec();
}
