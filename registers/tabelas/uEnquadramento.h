#pragma once

#include "registers/base/FormCadastro.h"

class QButtonGroup;

// Register of classifications, with the four Sim/Não flags of each.
class TfrmEnquadramento : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmEnquadramento(QWidget *parent = nullptr);

    QLineEdit *dbeID_Enquadramento;
    QToolButton *btnPesquisa_Enquadramento;
    QLineEdit *dbeDescricao;
    // Item 0 "Sim", item 1 "Não"; not bound to the row.
    QButtonGroup *rgModRC;
    QButtonGroup *rgModVenda;
    QButtonGroup *rgModAquisicao;
    QButtonGroup *rgModRPC;

    // Incluir starts a blank row and leaves the other controls and the flags as they are.
    void btnIncluirClick() override;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoCarregar() override;
    void antesDeGravar(ClientDataSet &cds) override;

private:
    QList<QButtonGroup *> grupos() const;
};
