#pragma once

#include "registers/base/FormCadastro.h"

// Register of the expense types of the additional entries.
class TfrmDespesa : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmDespesa(QWidget *parent = nullptr);
    ~TfrmDespesa() override;

    QLineEdit *dbeID_Despesa;
    QToolButton *btnPesquisa;
    QLineEdit *dbeDescricao;
    QLineEdit *dbeVr_Comissao;

    // Incluir proposes the next free code and processes it as if typed.
    void btnIncluirClick() override;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoCarregar() override;
    void aoNovo() override;
    void aoReiniciar() override;
    void antesDeGravar(ClientDataSet &cds) override;
    bool focaAoCarregar() const override { return true; }

private:
    void mostraComissao();
    bool m_mostrandoComissao = false;
};
