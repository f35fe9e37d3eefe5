#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RAS amendment re-send form: amendment and amendment-rectification batches uploaded again.
class TfrmRAS_Aditivo_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRAS_Aditivo_ReenvioLote(const QList<int> &permissoes = {},
                                         QWidget *parent = nullptr);
};
