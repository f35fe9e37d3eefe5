#pragma once

#include "reports/porparte/FormPorParte.h"

// The acquisitions (RAS) per acquirer or per foreign vendor.
class TfrmRelat_RAS_Adquirente : public FormPorParte
{
    Q_OBJECT
public:
    explicit TfrmRelat_RAS_Adquirente(QWidget *parent = nullptr);
};
