#pragma once

#include "followup/registro/FormRegistroAditivo.h"

// The registry's answer to the amendments of a RAS.
class TfrmRAS_Aditivo_Registro : public FormRegistroAditivo
{
    Q_OBJECT
public:
    explicit TfrmRAS_Aditivo_Registro(QWidget *parent = nullptr);
};
