#pragma once

// The processes of one batch, in a window that owns its list.

#include "db/dataset/DataSet.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTableView;

// What the caller lists: the statement with its bound values, the column captions and the
// columns kept out of sight.
struct ListaProcessos
{
    QString sql;
    QHash<QString, QVariant> parametros;
    QList<QPair<QString, QString>> titulos; // field, caption
    QStringList ocultos;
    // A column's text (an edit mask), by field.
    QList<QPair<QString, std::function<QString(const QVariant &)>>> formatos;
};

class TfrmAux_Processos : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAux_Processos(QWidget *parent = nullptr);
    ~TfrmAux_Processos() override;

    // Opens the window modeless with the caption " Lote " and the trimmed lot name, listing the
    // processes on its own chain, which closes with the window. Throws ErroBanco when the list
    // cannot be read; no window is left open then.
    static TfrmAux_Processos *ShowProcs(const QString &sLote, const ListaProcessos &lista);

    QTableView *dbgProcessos;
    SqlDataSet sqlDsProcessos;
    ClientDataSet cdsProcessos{QStringLiteral("cdsProcessos")};
    DataSource dsProcessos;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

extern TfrmAux_Processos *frmAux_Processos;
