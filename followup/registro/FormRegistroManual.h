#pragma once

// The registration form of a side: the registry's answer for one record typed by hand (the
// batch's protocol, the registry number and its date) or the record handed to the portal's web
// forms ("&Registrar"). TfrmRAS_Registro and TfrmRVS_Registro are this window with their side;
// the reads and the save are batches/nucleo/RegistroManual's.

#include "batches/nucleo/RegistroManual.h"
#include "db/dataset/DataSet.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class FormRegistroManual : public QWidget
{
    Q_OBJECT
public:
    ~FormRegistroManual() override;

    const LadoLote &lado() const { return m_lado; }
    // The record loaded, nothing while the form is Locked.
    const std::optional<RegistroManual> &registro() const { return m_dados; }
    bool modificado() const { return m_modificado; }
    // The number box's digits (the slash of the mask is not stored).
    QString numeroDigitado() const;

    // What the controls do; the event handlers call these.
    void carrega(); // leaving the reference box, Enter in it
    void pesquisa();
    void validaNumero(); // leaving the number box
    void validaData();   // leaving the date box
    void registrar();
    bool salvar();

protected:
    FormRegistroManual(const LadoLote &lado, QWidget *parent);

    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void trava();
    void mostra(const RegistroManual &r);
    void atualizaRegistrar();
    // The typed number and date into the validation buffer, ValidaReg on it, and what it left
    // back into the boxes. False when it refused them (or the date typed is no date).
    bool valida();
    void marcaModificado();

    const LadoLote &m_lado;
    const QString m_unidade;
    const bool m_mantemCaixa;

    std::optional<RegistroManual> m_dados;
    bool m_modificado = false;
    bool m_carregando = false;
    // The record's row as ValidaReg reads and clears it; never applied: the save goes through
    // gravaRegistroManual.
    SqlDataSet m_sql;
    ClientDataSet m_cds;

    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *edReferencia = nullptr;
    QLineEdit *edAdquirente = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *edMoeda = nullptr;
    QLabel *lbTotal = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLabel *lbPagamentos = nullptr;
    QLineEdit *dbePagamentos = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeProtocolo = nullptr;
    QLineEdit *dbeNR = nullptr;
    QLineEdit *dtDataRegistro = nullptr;
    QPushButton *btnRegistrar = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
};
