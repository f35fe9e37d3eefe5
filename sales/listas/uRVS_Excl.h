#pragma once

#include "records/listas/FormExclusao.h"

// Mass exclusion of RVS records: the ticked records are deleted with their dependent rows.
class TfrmRVS_Excl : public FormExclusaoRegistro
{
    Q_OBJECT
public:
    explicit TfrmRVS_Excl(const QList<int> &permissoes = {}, QWidget *parent = nullptr);
};
