#pragma once

#include "registers/base/FormCadastro.h"

// Register of NBS service codes, typed through a mask and stored as their nine digits.
class TfrmNBS : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmNBS(QWidget *parent = nullptr);

    QLineEdit *dbeID_NBS;
    QToolButton *btnPesquisa;
    QLineEdit *dbeDescricao;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
};

// The edit mask of the code field: the dots are shown, only the digits are kept.
inline constexpr char MascaraCampoNBS[] = "9.9999.99.99;_";
