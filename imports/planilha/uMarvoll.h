#pragma once

#include "base/janelas/FuncoesForm.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The Marvoll customer workbook import: a range of rows of the customer's fixed layout read
// into records, operations, payments and invoicings. Two ways in that exclude each other: the
// party of the new records, or an existing process for a workbook of payments.
class TfrmMarvoll : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMarvoll(QWidget *parent = nullptr);

    QLabel *lbAdq_Vend;
    QLineEdit *edID_Adq_Vend;
    QToolButton *btnPesquisa_Adq_Vend;
    QLineEdit *edAdq_Vend;
    QLabel *lbCaminho;
    QComboBox *cbCaminho;
    QPushButton *btnProcurar;
    QComboBox *cbTipoProc;
    QLineEdit *edID_Proc;
    QToolButton *btnPesquisa_Proc;
    QLabel *lbLinhas;
    QLineEdit *edLinhaInicial;
    QLabel *lbA;
    QLineEdit *edLinhaFinal;
    QPushButton *btnImportar;
    QPushButton *btnSair;

    void edID_Adq_VendExit();
    void btnPesquisa_Adq_VendClick();
    void edID_ProcExit();
    void btnPesquisa_ProcClick();
    void btnProcurarClick();
    void cbCaminhoExit();
    void btnImportarClick();
    // Whether an import started here is running.
    bool importando() const { return ExecucaoEmCurso(this); }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void ligaProcesso(bool ativo);
    bool m_historicoCarregado = false;
};
