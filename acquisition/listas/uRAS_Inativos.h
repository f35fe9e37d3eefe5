#pragma once

#include "records/listas/FormArquivo.h"

// Archive (modoArquivamento 1) or recovery (0) of RAS records with every row of their tables.
class TfrmRAS_Inativos : public FormArquivo
{
    Q_OBJECT
public:
    explicit TfrmRAS_Inativos(int modoArquivamento,
                              const QList<int> &permissoes = {},
                              QWidget *parent = nullptr);

    bool EnviarRASInativos(const QString &sID_RAS) { return enviaInativos(sID_RAS); }
    bool RecuperarRASInativos(const QString &sID_RAS) { return recuperaInativos(sID_RAS); }
};
