#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RVS protocol form: registration, rectification and amendment batches waiting for the
// registry's answer.
class TfrmRVS_Protocolo : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRVS_Protocolo(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
