#include "base/janelas/FormsAbertos.h"

#include <QApplication>
#include <QWidget>

QList<QWidget *> formsAbertos(const char *classe)
{
    QList<QWidget *> abertos;
    if (!classe || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return abertos;
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas) {
        // Closing hides the window before it is freed (deleteLater): hidden means gone.
        if (w->isVisible() && w->inherits(classe))
            abertos << w;
    }
    return abertos;
}

bool formAberto(const char *classe)
{
    return !formsAbertos(classe).isEmpty();
}
