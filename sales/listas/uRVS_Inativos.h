#pragma once

#include "records/listas/FormArquivo.h"

// Archive (modoArquivamento 1) or recovery (0) of RVS records with every row of their tables.
class TfrmRVS_Inativos : public FormArquivo
{
    Q_OBJECT
public:
    explicit TfrmRVS_Inativos(int modoArquivamento,
                              const QList<int> &permissoes = {},
                              QWidget *parent = nullptr);

    bool EnviarRVSInativos(const QString &sID_RVS) { return enviaInativos(sID_RVS); }
    bool RecuperarRVSInativos(const QString &sID_RVS) { return recuperaInativos(sID_RVS); }
};
