#pragma once

#include "records/prazos/PrazosForm.h"

// The deadline check of one RVS with its operations and live RFs.
class TfrmRVS_Prazos : public FormPrazos
{
    Q_OBJECT
public:
    explicit TfrmRVS_Prazos(QWidget *parent = nullptr);
};
