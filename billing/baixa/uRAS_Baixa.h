#pragma once

#include "billing/baixa/FormBaixa.h"

// The settlement of the acquisition side: RAS records of one acquirer and their RP payments.
class TfrmRAS_Baixa : public FormBaixa
{
    Q_OBJECT
public:
    explicit TfrmRAS_Baixa(QWidget *parent = nullptr);
};
