#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RAS protocol form: registration, rectification and amendment batches waiting for the
// registry's answer.
class TfrmRAS_Protocolo : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRAS_Protocolo(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
