#pragma once

#include "platform/Mensagens.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The rows one run refused or skipped, in one window: a line that says how many and what, then
// every row with its reason in a read-only text (scrolling; selectable with the mouse or
// Ctrl+A, copied with Ctrl+C), and OK. However many rows, one window.
class JanelaRecusas : public QDialog
{
    Q_OBJECT
public:
    JanelaRecusas(const QString &titulo,
                  const QString &texto,
                  const QStringList &linhas,
                  Mensagens::Icone icone,
                  QWidget *parent = nullptr);

    // The rows as the window holds them: one per line; a reason's own line breaks ("\r" or
    // "\n") go on indented lines below it.
    static QString textoDasLinhas(const QStringList &linhas);

    QLabel *lbTexto = nullptr;
    QPlainTextEdit *txtLinhas = nullptr;
    QPushButton *btnOk = nullptr;
};
