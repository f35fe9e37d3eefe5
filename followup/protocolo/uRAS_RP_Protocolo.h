#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RP protocol form: payment batches waiting for the registry's answer.
class TfrmRAS_RP_Protocolo : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRAS_RP_Protocolo(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
