#pragma once

#include "followup/acompanhamento/FormAcompanhamentoLote.h"

// The RVS amendment re-send form: amendment and amendment-rectification batches uploaded again.
class TfrmRVS_Aditivo_ReenvioLote : public FormAcompanhamentoLote
{
    Q_OBJECT
public:
    explicit TfrmRVS_Aditivo_ReenvioLote(const QList<int> &permissoes = {},
                                         QWidget *parent = nullptr);
};
