#pragma once

// The borderless please-wait window. One at a time, in frmMensagem; other routines change its
// label while it is open (the exchange-rate fetch). Work below the forms reaches it through
// the Progresso service (aguarde), which also lets it paint before the work goes on.

#include <QWidget>

class QFrame;
class QLabel;

class TfrmMensagem : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMensagem(QWidget *parent = nullptr);
    ~TfrmMensagem() override;

    QFrame *pnlMensagem;
    QLabel *lbMensagem;

protected:
    void closeEvent(QCloseEvent *e) override;
};

// The open please-wait window, null when none.
extern TfrmMensagem *frmMensagem;

// Opens the window (or takes over the open one) with the text, painted at once.
TfrmMensagem *MostraAguarde(const QString &texto);
// Closes it when open; closing puts the maker's name back into the status panel.
void FechaAguarde();
