#pragma once

#include "records/prazos/PrazosForm.h"

// The deadline check of one RAS with its operations and live RPs.
class TfrmRAS_Prazos : public FormPrazos
{
    Q_OBJECT
public:
    explicit TfrmRAS_Prazos(QWidget *parent = nullptr);
};
