/*
 * Builds the frameless, always-on-top "generating report" notice, a sunken panel with fixed text,
 * tracked in frmRelat. The constructor registers the window, and WA_DeleteOnClose deletes it on
 * close. closeEvent and the destructor clear frmRelat only while it still refers to this window,
 * and closing also restores the status panel.
 */
#include "base/janelas/uRelat.h"

#include "base/dados/Sessao.h"
#include "base/janelas/FuncoesForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

TfrmRelat *frmRelat = nullptr;

TfrmRelat::TfrmRelat(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmRelat"));
    setAttribute(Qt::WA_DeleteOnClose);
    pnlRelat = new QLabel(QStringLiteral("Gerando Relatório, Aguarde..."), this);
    pnlRelat->setObjectName(QStringLiteral("pnlRelat"));
    pnlRelat->setAlignment(Qt::AlignCenter);
    pnlRelat->setFrameShape(QFrame::Panel);
    pnlRelat->setFrameShadow(QFrame::Sunken);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pnlRelat);
    resize(320, 60);
    AplicaEstilo(this, sessao().sTipoComp);
    frmRelat = this;
}

TfrmRelat::~TfrmRelat()
{
    if (frmRelat == this)
        frmRelat = nullptr;
}

void TfrmRelat::closeEvent(QCloseEvent *e)
{
    if (frmRelat == this)
        frmRelat = nullptr;
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

#include "moc_uRelat.cpp"
