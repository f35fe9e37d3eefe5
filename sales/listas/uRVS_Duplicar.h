#pragma once

#include "records/listas/FormDuplicacao.h"

// Copies an RVS (the source) under a new reference (the destination), optionally with its
// live RFs and their invoice lines.
class TfrmRVS_Duplicar : public FormDuplicacao
{
    Q_OBJECT
public:
    explicit TfrmRVS_Duplicar(QWidget *parent = nullptr);
};
