#pragma once

#include "base/janelas/FuncoesForm.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The general process import: a workbook of acquisition, sale, payment and invoicing rows
// read into the records. Several may be open at once; one import runs at a time.
class TfrmImportarProc : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImportarProc(QWidget *parent = nullptr);

    QLabel *lbCaminho;
    QComboBox *cbCaminho;
    QPushButton *btnProcurar;
    QCheckBox *cbAutoPagto;
    QPushButton *btnImportar;
    QPushButton *btnSair;

    void btnProcurarClick();
    void cbCaminhoExit();
    void btnImportarClick();
    // Whether an import started here is running.
    bool importando() const { return ExecucaoEmCurso(this); }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool m_historicoCarregado = false;
};
