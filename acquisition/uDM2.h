#pragma once

#include "app/dados/uDM.h"

class TDM2 : public QObject
{
    Q_OBJECT
public:
    explicit TDM2(QObject *parent = nullptr);
    ~TDM2() override;
    static TDM2 *instancia();
};
