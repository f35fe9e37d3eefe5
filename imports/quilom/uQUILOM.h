#pragma once

#include "base/janelas/FuncoesForm.h"

#include <QWidget>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The import of the sibling product QUILOM's processes: one reference, or a period (of one
// client or all), each process an acquisition record; after a period, the cargo entries of its
// cargo module on request. One window at a time; the import itself runs one at a time.
class TfrmQUILOM : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmQUILOM(QWidget *parent = nullptr);

    QLabel *lbRegistro;
    QLineEdit *edRegistro;
    QLabel *lbData_Inicial;
    QDateEdit *dtData_Inicial;
    QLabel *lbData_Final;
    QDateEdit *dtData_Final;
    QGroupBox *rgFiltroData;
    QRadioButton *rbCalculo;
    QRadioButton *rbRegistro;
    QLabel *lbCliente;
    QLineEdit *edID_Cliente;
    QToolButton *btnPesquisa_Cliente;
    QLineEdit *edCliente;
    QPushButton *btnImportar;
    QPushButton *btnSair;

    void btnImportarClick();
    void btnPesquisa_ClienteClick();
    void edID_ClienteExit();
    void dtData_InicialExit();
    // The period as typed; invalid when a date is not filled.
    QDate dataInicial() const;
    QDate dataFinal() const;
    void setDataInicial(const QDate &d);
    void setDataFinal(const QDate &d);
    bool importando() const { return ExecucaoEmCurso(this); }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    QButtonGroup *m_filtro;
};
