#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RVS re-send form: registration and rectification batches uploaded again.
class TfrmRVS_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRVS_ReenvioLote(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
