#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RP re-send form: payment registration, cancellation and rectification batches uploaded
// again.
class TfrmRAS_RP_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRAS_RP_ReenvioLote(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
