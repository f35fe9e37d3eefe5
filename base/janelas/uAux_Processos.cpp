/*
 * Builds a read-only, row-selecting grid window that lists the processes described by a caller's
 * ListaProcessos. ShowProcs builds the window and puts the statement and bound values on
 * sqlDsProcessos, and the captions and formatters on dsProcessos. It then opens cdsProcessos with
 * AbreTabela, hides the named columns, shows the window and gives up ownership to
 * WA_DeleteOnClose. Esc on the grid closes the window, and closing closes the data chain.
 * frmAux_Processos holds the most recently built window until that window closes or is destroyed.
 */
#include "base/janelas/uAux_Processos.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// Set by each constructor, so a newer window takes over the pointer.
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
    // Lets eventFilter see the grid's key presses before the grid handles them.
    dbgProcessos->installEventFilter(this);
    ligaCadeia(sqlDsProcessos, cdsProcessos, dsProcessos, {});
    dsProcessos.setSomenteLeitura(true);
    dbgProcessos->setModel(&dsProcessos);
    auto *l = new QVBoxLayout(this);
    l->addWidget(dbgProcessos);
    resize(640, 360);
    AplicaEstilo(this, sessao().sTipoComp);
    frmAux_Processos = this;
}

TfrmAux_Processos::~TfrmAux_Processos()
{
    // The grid is a child and outlives the chain it shows.
    dbgProcessos->setModel(nullptr);
    // Only cleared when it still points here, so a newer window stays registered.
    if (frmAux_Processos == this)
        frmAux_Processos = nullptr;
}

TfrmAux_Processos *TfrmAux_Processos::ShowProcs(const QString &sLote, const ListaProcessos &lista)
{
    // If AbreTabela throws, the unique_ptr deletes the window before it is ever shown.
    auto frm = std::make_unique<TfrmAux_Processos>();
    frm->sqlDsProcessos.setCommandText(lista.sql);
    for (auto it = lista.parametros.cbegin(); it != lista.parametros.cend(); ++it)
        frm->sqlDsProcessos.setParam(it.key(), it.value());
    for (const auto &[campo, titulo] : lista.titulos)
        frm->dsProcessos.setTitulo(campo, titulo);
    for (const auto &[campo, formato] : lista.formatos)
        frm->dsProcessos.setFormatador(campo, formato);
    // Columns are hidden only after the open; a field that indiceCampo does not find (negative
    // index) is skipped.
    AbreTabela(frm->cdsProcessos, frm->sqlDsProcessos);
    for (const QString &campo : lista.ocultos)
        if (const int coluna = frm->cdsProcessos.indiceCampo(campo); coluna >= 0)
            frm->dbgProcessos->setColumnHidden(coluna, true);
    frm->setWindowTitle(QStringLiteral(" Lote ") + sLote.trimmed());
    frm->show();
    // From here WA_DeleteOnClose ends the window's life, not the caller.
    return frm.release();
}

bool TfrmAux_Processos::eventFilter(QObject *alvo, QEvent *e)
{
    if (alvo == dbgProcessos && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        // Returning true keeps the Esc from reaching the grid.
        close();
        return true;
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmAux_Processos::closeEvent(QCloseEvent *e)
{
    // The chain is closed at close time, before the deferred deletion runs.
    FechaTabela(cdsProcessos, sqlDsProcessos);
    if (frmAux_Processos == this)
        frmAux_Processos = nullptr;
    QWidget::closeEvent(e);
}

#include "moc_uAux_Processos.cpp"
