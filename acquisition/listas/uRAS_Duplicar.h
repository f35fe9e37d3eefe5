#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Copies a RAS (the source) under a new reference (the destination), optionally with its
// live RPs and their payment rows.
class TfrmRAS_Duplicar : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRAS_Duplicar(QWidget *parent = nullptr);

    // Leaving the source field (or Enter): loads and shows the source.
    void carregaFonte();
    // Leaving the destination field (or Enter): a reference in use is refused.
    void confereDestino();
    void btnDuplicarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaTela();
    void bloqueia();
    void limpaFonte();
    void pesquisaFonte();

    bool m_mantemCaixa = false;
    bool m_rodando = false;
    QString m_fonte; // the source loaded and shown
    QLineEdit *edID_RAS_Fonte = nullptr;
    QPushButton *btnPesquisa_RAS_Fonte = nullptr;
    QLineEdit *edReferencia = nullptr;
    QLineEdit *edAdquirente = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *edMoeda = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLineEdit *dbeVR_Pago = nullptr;
    QLabel *lbVr_Total = nullptr;
    QLabel *lbVR_Pago = nullptr;
    QLineEdit *edID_RAS_Destino = nullptr;
    QCheckBox *cbRP = nullptr;
    QPushButton *btnDuplicar = nullptr;
    QPushButton *btnSair = nullptr;
};
