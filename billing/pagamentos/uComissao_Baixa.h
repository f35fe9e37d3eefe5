#pragma once

// The amounts received on the provider's invoices: the invoices of a client and/or a period in
// a grid where only the amount received is typed, then applied together. Decisions live in
// billing/nucleo/Comissao_Baixa_Regras.

#include "billing/nucleo/Comissao_Baixa_Regras.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmComissao_Baixa : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmComissao_Baixa(QWidget *parent = nullptr);
    ~TfrmComissao_Baixa() override;

    QLineEdit *edID_Cliente;
    QToolButton *btnPesquisa_Cliente;
    QLineEdit *edNome;
    QDateEdit *dtDataInicial;
    QDateEdit *dtDataFinal;
    QPushButton *btnCarregar;
    QCheckBox *cbZerados;
    QTableWidget *dbgComissao;
    QPushButton *btnAplicar;
    QPushButton *btnSair;

    const QList<LinhaPagamentoNF> &linhas() const { return m_linhas; }

    void nomeCliente();
    bool carrega();
    bool aplica();

    // The grid's columns.
    enum Coluna { Numero, Cliente, Data, Valor, ValorPago };

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostra();
    void mostraLinha(int linha);
    void entraValorPago(int linha);
    void digitado(int linha, const QString &texto);
    bool alterado() const;
    void confereDatas();

    QList<LinhaPagamentoNF> m_linhas;
    bool m_mostrando = false;
};
