#pragma once

#include "records/pagamentos/FormPagamentos.h"

// The RP editor: the payments of a RAS and their rows per operation. Several may be open, each
// in the mode of the item that opened it.
class TfrmRP_Dados : public FormPagamentos
{
    Q_OBJECT
public:
    explicit TfrmRP_Dados(int modoRetificacao, QWidget *parent = nullptr);
};
