#pragma once

#include "records/simplificado/FormSimplificado.h"

// An RVS with exactly one operation, on one screen.
class TfrmRVS_Simplificado : public FormSimplificado
{
    Q_OBJECT
public:
    explicit TfrmRVS_Simplificado(QWidget *parent = nullptr);
};
