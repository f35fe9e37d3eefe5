#pragma once

#include "reports/conferencia/FormConferencia.h"

// The checking report of the acquisitions (RAS and their RP).
class TfrmConf_RAS : public FormConferencia
{
    Q_OBJECT
public:
    explicit TfrmConf_RAS(QWidget *parent = nullptr);
};
