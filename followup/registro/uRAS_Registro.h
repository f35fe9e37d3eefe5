#pragma once

#include "followup/registro/FormRegistroManual.h"

// The RAS registration form: the registry's answer for one RAS typed by hand, or the RAS handed
// to the portal.
class TfrmRAS_Registro : public FormRegistroManual
{
    Q_OBJECT
public:
    explicit TfrmRAS_Registro(QWidget *parent = nullptr);
};
