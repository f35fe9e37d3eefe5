#pragma once

#include "billing/baixa/FormBaixa.h"

// The settlement of the sale side: RVS records of one seller and their RF invoicings.
class TfrmRVS_Baixa : public FormBaixa
{
    Q_OBJECT
public:
    explicit TfrmRVS_Baixa(QWidget *parent = nullptr);
};
