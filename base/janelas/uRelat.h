#pragma once

// The report-in-progress window a report form shows while it builds a report. One at a time,
// in frmRelat.

#include <QWidget>

class QLabel;

class TfrmRelat : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRelat(QWidget *parent = nullptr);
    ~TfrmRelat() override;

    QLabel *pnlRelat;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TfrmRelat *frmRelat;
