#pragma once

#include "base/janelas/FuncoesForm.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The Siscomex web import: the declarations of a DI number, or of every day of a period
// (optionally of one importer), downloaded with the user's certificate into XML_DI and imported
// as acquisition records. One window at a time; one run at a time.
class TfrmImportarSISCOMEX : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImportarSISCOMEX(QWidget *parent = nullptr);

    QLabel *lbNr_DI;
    QLineEdit *edNr_DI;
    QLabel *lbData_Inicial;
    QDateEdit *dtData_Inicial;
    QLabel *lbData_Final;
    QDateEdit *dtData_Final;
    QLabel *lbID_Cliente;
    QLineEdit *edID_Cliente;
    QToolButton *btnPesquisa_Cliente;
    QLineEdit *edCliente;
    QLabel *lbVendedorFOB;
    QComboBox *cbVendedorFOB;
    QLabel *lbVendedorCIF;
    QComboBox *cbVendedorCIF;
    QCheckBox *cbTHC;
    QPushButton *btnImportar;
    QPushButton *btnSair;

    // The download: the full paths of the files saved, none when nothing may be imported.
    std::optional<QStringList> GetXMLProc();
    void btnImportarClick();
    void btnPesquisa_ClienteClick();
    void edID_ClienteExit();
    void edNr_DIExit();
    void dtData_InicialExit();
    // The 10 digits the DI box keeps (without "/" and "-").
    QString numeroDI() const;
    bool importando() const { return ExecucaoEmCurso(this); }

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void preparaTela();

    bool m_preparada = false;
    QDate m_diaNaoBaixado; // the day the last download could not fetch (invalid: none)
};
