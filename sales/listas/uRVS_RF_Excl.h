#pragma once

#include "records/listas/FormExclusao.h"

// Mass exclusion of RF invoicings: the ticked RFs are deleted and the invoiced value of each
// RVS touched is computed again.
class TfrmRVS_RF_Excl : public FormExclusaoPagamento
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_Excl(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
