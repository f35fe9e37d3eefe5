#pragma once

#include "followup/registro/FormRegistroPagamento.h"

// The registry's answers to the RFs of an RVS.
class TfrmRVS_RF_Registro : public FormRegistroPagamento
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_Registro(QWidget *parent = nullptr);
};
