#pragma once

#include "reports/motor/PaginasPreparadas.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The modal preview: pages, zoom, print (default printer, with the print dialog), export to
// PDF, HTML and .odt proposing `nomeArquivo` (+ extension) in the program folder's last-used
// place. Returns when the user closes it.
void mostraVisualizacao(const PaginasPreparadas &paginas,
                        const QString &nomeArquivo,
                        QWidget *pai = nullptr);

// The preview's two dialogs. An empty part means the program's own: the message service's save
// dialog, and Qt's print dialog.
struct DialogosVisualizacao
{
    // The path to export to, proposed as `proposto`; empty when the user gives up.
    std::function<QString(const QString &titulo, const QString &proposto, const QString &filtro)>
        salvaComo;
    // Shown over the printer already set to the system's default printer, the report's page
    // size and its pages; true prints (what the printer then holds: pages, copies, file).
    std::function<bool(QPrinter &impressora)> imprime;
};

// Replaces the preview's dialogs for its lifetime (tests), putting the previous ones back.
class TrocaDialogosVisualizacao
{
public:
    explicit TrocaDialogosVisualizacao(DialogosVisualizacao dialogos);
    ~TrocaDialogosVisualizacao();
    TrocaDialogosVisualizacao(const TrocaDialogosVisualizacao &) = delete;
    TrocaDialogosVisualizacao &operator=(const TrocaDialogosVisualizacao &) = delete;

private:
    DialogosVisualizacao m_anteriores;
};
