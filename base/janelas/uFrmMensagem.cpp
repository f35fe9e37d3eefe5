/*
 * Builds the frameless, always-on-top please-wait window: a raised panel with a centred, wrapping
 * label. MostraAguarde builds a window only when frmMensagem is null (the constructor stores
 * itself there), sets the text and paints it at once. FechaAguarde closes it, which deletes it
 * through WA_DeleteOnClose and restores the status panel.
 */
#include "base/janelas/uFrmMensagem.h"

#include "base/dados/Sessao.h"
#include "base/janelas/FuncoesForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TfrmMensagem *frmMensagem = nullptr;

TfrmMensagem::TfrmMensagem(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMensagem"));
    setAttribute(Qt::WA_DeleteOnClose);
    pnlMensagem = new QFrame(this);
    pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
    pnlMensagem->setFrameShape(QFrame::Panel);
    pnlMensagem->setFrameShadow(QFrame::Raised);
    lbMensagem = new QLabel(pnlMensagem);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setAlignment(Qt::AlignCenter);
    lbMensagem->setWordWrap(true);
    auto *lp = new QVBoxLayout(pnlMensagem);
    lp->addWidget(lbMensagem);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pnlMensagem);
    resize(420, 90);
    AplicaEstilo(this, sessao().sTipoComp);
    frmMensagem = this;
}

TfrmMensagem::~TfrmMensagem()
{
    if (frmMensagem == this)
        frmMensagem = nullptr;
}

void TfrmMensagem::closeEvent(QCloseEvent *e)
{
    // Cleared at close, so a MostraAguarde before the deletion builds a fresh window.
    if (frmMensagem == this)
        frmMensagem = nullptr;
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

TfrmMensagem *MostraAguarde(const QString &texto)
{
    if (!frmMensagem)
        new TfrmMensagem;
    frmMensagem->lbMensagem->setText(texto);
    frmMensagem->show();
    frmMensagem->raise();
    // repaint paints synchronously, so the text shows even if the caller blocks next.
    frmMensagem->repaint();
    return frmMensagem;
}

void FechaAguarde()
{
    if (frmMensagem)
        frmMensagem->close();
}

#include "moc_uFrmMensagem.cpp"
