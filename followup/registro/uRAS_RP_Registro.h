#pragma once

#include "followup/registro/FormRegistroPagamento.h"

// The registry's answers to the RPs of a RAS.
class TfrmRAS_RP_Registro : public FormRegistroPagamento
{
    Q_OBJECT
public:
    explicit TfrmRAS_RP_Registro(QWidget *parent = nullptr);
};
