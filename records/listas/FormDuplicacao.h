#pragma once

// The duplication form of both sides: copies a record (the source) under a new reference (the
// destination), optionally with its live payments (invoicings) and their rows. The side forms
// only name themselves.

#include "base/dados/LadoLote.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormDuplicacao : public QWidget
{
    Q_OBJECT
public:
    // `unidade` names the form in ERRO.LOG ("uRAS_Duplicar").
    FormDuplicacao(const LadoLote &lado, const QString &unidade, QWidget *parent = nullptr);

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
    QString rotuloPago() const; // "Valor Pago: " / "Valor Faturado: "

    const LadoLote &m_lado;
    QString m_unidade;
    bool m_mantemCaixa = false;
    bool m_rodando = false;
    QString m_fonte; // the source loaded and shown
    QLineEdit *edFonte = nullptr;
    QPushButton *btnPesquisaFonte = nullptr;
    QLineEdit *edReferencia = nullptr;
    QLineEdit *edParte = nullptr;
    QLineEdit *edContraparte = nullptr;
    QLineEdit *edMoeda = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLineEdit *dbeVR_Pago = nullptr;
    QLabel *lbVr_Total = nullptr;
    QLabel *lbVR_Pago = nullptr;
    QLineEdit *edDestino = nullptr;
    QCheckBox *cbPagamentos = nullptr;
    QPushButton *btnDuplicar = nullptr;
    QPushButton *btnSair = nullptr;
};
