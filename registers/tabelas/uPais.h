/*
 * Declares the country register window, its code, lookup and description widgets, and its lookup
 * request.
 */
#pragma once

#include "registers/base/FormCadastro.h"

// Register of countries (PAIS).
class TfrmPais : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmPais(QWidget *parent = nullptr);

    QLineEdit *dbeID_Pais;
    QToolButton *btnPesquisa;
    QLineEdit *dbeDescricao;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
};
