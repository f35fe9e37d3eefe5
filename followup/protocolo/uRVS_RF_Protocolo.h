#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RF protocol form: invoicing batches waiting for the registry's answer.
class TfrmRVS_RF_Protocolo : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_Protocolo(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
