#pragma once

// The open form instances, found by class name: the data-module events act on whichever forms
// are open, and every instance counts (a second click on a menu item opens a second window).
// Nothing is shown; callers need no widget of their own.

#include <QList>

class QWidget;

// The live top-level windows whose class is or derives from `classe`. A form that accepted its
// close event is hidden at once and no longer counts, even while its deletion is still pending;
// a form that refused to close stays. Empty when there is no widget application.
QList<QWidget *> formsAbertos(const char *classe);
bool formAberto(const char *classe);
