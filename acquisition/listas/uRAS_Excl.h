#pragma once

#include "records/listas/FormExclusao.h"

// Mass exclusion of RAS records: the ticked records are deleted with their dependent rows.
class TfrmRAS_Excl : public FormExclusaoRegistro
{
    Q_OBJECT
public:
    explicit TfrmRAS_Excl(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
