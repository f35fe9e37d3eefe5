#pragma once

#include "app/dados/uDM.h"

class TDM3 : public QObject
{
    Q_OBJECT
public:
    explicit TDM3(QObject *parent = nullptr);
    ~TDM3() override;
    static TDM3 *instancia();
};
