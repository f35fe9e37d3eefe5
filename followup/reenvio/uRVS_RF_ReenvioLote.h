#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RF re-send form: invoicing registration, cancellation and rectification batches uploaded
// again.
class TfrmRVS_RF_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_ReenvioLote(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
