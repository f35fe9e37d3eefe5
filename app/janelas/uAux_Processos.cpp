/*
 * A parentless top-level window that lists the rows of TDM's dsTemp3 model, read-only and selected
 * a whole row at a time. The constructor records itself in frmAux_Processos. Both closeEvent and
 * the destructor clear that pointer only while it still names this window, so an older instance
 * cannot erase a newer one. Closing deletes the window through WA_DeleteOnClose and closes the
 * temporary dataset.
 */
#include "app/janelas/uAux_Processos.h"

#include "app/dados/uDM.h"
#include "app/janelas/FuncoesForm.h"
#include "app/funcoes/uFunctionsX.h"
#include "app/dados/Sessao.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

TfrmAux_Processos *frmAux_Processos = nullptr;

TfrmAux_Processos::TfrmAux_Processos(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmAux_Processos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Processos vinculados ao Lote "));
    dbgProcessos = new QTableView(this);
    dbgProcessos->setObjectName(QStringLiteral("dbgProcessos"));
    dbgProcessos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgProcessos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProcessos->setAlternatingRowColors(true);
    dbgProcessos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgProcessos->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter lets Escape pressed in the grid close the window.
    dbgProcessos->installEventFilter(this);
    // Without a data module the grid stays empty, and closeEvent then skips closing the dataset.
    if (TDM *dm = TDM::instancia())
        dbgProcessos->setModel(&dm->dsTemp3);
    auto *l = new QVBoxLayout(this);
    l->addWidget(dbgProcessos);
    resize(640, 360);
    AplicaEstilo(this, sTipoComp);
    frmAux_Processos = this;
}

TfrmAux_Processos::~TfrmAux_Processos()
{
    if (frmAux_Processos == this)
        frmAux_Processos = nullptr;
}

TfrmAux_Processos *TfrmAux_Processos::ShowProcs(const QString &sLote)
{
    auto *frm = new TfrmAux_Processos;
    frm->setWindowTitle(QStringLiteral(" Lote ") + sLote.trimmed());
    frm->show();
    return frm;
}

bool TfrmAux_Processos::eventFilter(QObject *alvo, QEvent *e)
{
    if (alvo == dbgProcessos && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmAux_Processos::closeEvent(QCloseEvent *e)
{
    if (TDM *dm = TDM::instancia()) {
        // The view is detached before FechaTabela runs, so it no longer reads from the model while
        // the dataset is being closed.
        dbgProcessos->setModel(nullptr);
        FechaTabela(dm->cdsTemp3, dm->sqlDsTemp3);
    }
    if (frmAux_Processos == this)
        frmAux_Processos = nullptr;
    QWidget::closeEvent(e);
}
