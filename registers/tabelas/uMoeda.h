#pragma once

#include "registers/base/FormCadastro.h"

// Register of currencies (MOEDA), with the name of the currency's country beside its code.
class TfrmMoeda : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmMoeda(QWidget *parent = nullptr);

    QLineEdit *dbeID_Moeda;
    QToolButton *btnPesquisa_Moeda;
    QLineEdit *dbeDescricao;
    QLineEdit *dbePais;
    QToolButton *btnPesquisa_Pais;
    QLineEdit *edPais;
    QLineEdit *dbeSimbolo;

    // Leaving the country field: shows the country's name (or that there is none).
    void dbePaisExit();
    void btnPesquisa_PaisClick();

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoReiniciar() override;
    void aoCarregar() override;
    void aoNovo() override;
    void antesDeGravar(ClientDataSet &cds) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void pintaPais();
};
