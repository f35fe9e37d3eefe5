#pragma once

#include "records/listas/FormExclusao.h"

// Mass exclusion of RP payments: the ticked payments are deleted and the paid value of each
// RAS touched is computed again.
class TfrmRAS_RP_Excl : public FormExclusaoPagamento
{
    Q_OBJECT
public:
    explicit TfrmRAS_RP_Excl(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
