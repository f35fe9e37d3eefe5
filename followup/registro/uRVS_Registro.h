#pragma once

#include "followup/registro/FormRegistroManual.h"

// The RVS registration form: the registry's answer for one RVS typed by hand, or the RVS handed
// to the portal.
class TfrmRVS_Registro : public FormRegistroManual
{
    Q_OBJECT
public:
    explicit TfrmRVS_Registro(QWidget *parent = nullptr);
};
