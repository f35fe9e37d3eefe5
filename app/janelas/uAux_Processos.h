#pragma once

// The processes of one batch, listed from whatever the caller loaded into TDM's cdsTemp3.

#include <QWidget>

class QTableView;

class TfrmAux_Processos : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAux_Processos(QWidget *parent = nullptr);
    ~TfrmAux_Processos() override;

    // Opens the window modeless with the caption " Lote " and the trimmed lot name.
    static TfrmAux_Processos *ShowProcs(const QString &sLote);

    QTableView *dbgProcessos;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

extern TfrmAux_Processos *frmAux_Processos;
