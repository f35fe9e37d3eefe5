#pragma once

#include "registers/base/FormCadastro.h"

// Register of the stored texts that the observation memos insert.
class TfrmTexto : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmTexto(QWidget *parent = nullptr);

    QLineEdit *dbeID_Texto;
    QToolButton *btnPesquisa;
    QLineEdit *dbeDescr_Res;
    QPlainTextEdit *dbmDescricao;

    // Incluir proposes the next free code and processes it as if typed.
    void btnIncluirClick() override;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    bool focaAoCarregar() const override { return true; }
};
