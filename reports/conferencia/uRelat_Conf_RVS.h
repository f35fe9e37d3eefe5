#pragma once

#include "reports/conferencia/FormConferencia.h"

// The checking report of the sales (RVS and their RF).
class TfrmConf_RVS : public FormConferencia
{
    Q_OBJECT
public:
    explicit TfrmConf_RVS(QWidget *parent = nullptr);
};
