#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RAS re-send form: registration and rectification batches uploaded again.
class TfrmRAS_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRAS_ReenvioLote(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
