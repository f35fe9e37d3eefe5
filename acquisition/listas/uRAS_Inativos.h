#pragma once

#include "records/listas/ListaMarcada.h"
#include "records/listas/MovimentoArquivo.h"

// Archive (modoArquivamento 1) or recovery (0) of RAS records with every row of their tables.
// The mode is the one of the menu item that created the form and never changes.
class TfrmRAS_Inativos : public FormListaMarcada
{
    Q_OBJECT
public:
    explicit TfrmRAS_Inativos(int modoArquivamento,
                              const QList<int> &permissoes = {},
                              QWidget *parent = nullptr);

    bool modoArquivamento() const override { return m_arquivar; }

    // One record; false when it was not moved (already in the target base, or gone). Errors
    // are shown here and end with false.
    bool EnviarRASInativos(const QString &sID_RAS);
    bool RecuperarRASInativos(const QString &sID_RAS);

protected:
    bool executa() override;

private:
    ResultadoMovimento moveUm(MovimentoArquivo &m, const QString &id);
    bool m_arquivar;
};
