#pragma once

#include "base/dados/uDM.h"

// Archived copies of records (the _INATIVOS tables). Chains are added with the archive forms.
class TDM_Inat : public QObject
{
    Q_OBJECT
public:
    explicit TDM_Inat(QObject *parent = nullptr);
    static TDM_Inat *instancia();
    ~TDM_Inat() override;
};
