#pragma once

#include "records/simplificado/FormSimplificado.h"

// A RAS with exactly one operation, on one screen.
class TfrmRAS_Simplificado : public FormSimplificado
{
    Q_OBJECT
public:
    explicit TfrmRAS_Simplificado(QWidget *parent = nullptr);
};
