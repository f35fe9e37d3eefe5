#pragma once

#include "records/listas/FormDuplicacao.h"

// Copies a RAS (the source) under a new reference (the destination), optionally with its
// live RPs and their payment rows.
class TfrmRAS_Duplicar : public FormDuplicacao
{
    Q_OBJECT
public:
    explicit TfrmRAS_Duplicar(QWidget *parent = nullptr);
};
