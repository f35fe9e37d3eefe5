/*
 * Declares the operators and managers register: a FormCadastro whose name field, search button and
 * three role boxes are public members, overriding the frame's hooks for search, reset, load, new
 * record and save.
 */
#pragma once

#include "registers/base/FormCadastro.h"

class QCheckBox;
class QGroupBox;

// Register of the people who take commissions as operators, managers or classifiers.
class TfrmOperador_Gestor : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmOperador_Gestor(QWidget *parent = nullptr);

    QLineEdit *dbeNome;
    QToolButton *btnPesquisa;
    QGroupBox *gbTipo;
    QCheckBox *cbGestor;
    QCheckBox *cbOperador;
    QCheckBox *cbClassificador;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoReiniciar() override;
    void aoCarregar() override;
    void aoNovo() override;
    void antesDeGravar(ClientDataSet &cds) override;

private:
    void desmarca();
};
