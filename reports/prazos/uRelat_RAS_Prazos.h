#pragma once

#include "reports/prazos/FormRelatPrazos.h"

// The deadline report of the acquisitions (RAS and their RP).
class TfrmRelat_RAS_Prazos : public FormRelatPrazos
{
    Q_OBJECT
public:
    explicit TfrmRelat_RAS_Prazos(QWidget *parent = nullptr);
};
