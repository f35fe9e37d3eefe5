#pragma once

// The archive (modoArquivamento 1) and recovery (0) form of both sides: ticked records move
// with every row of their tables between the working tables and the base of inactive
// processes. The mode is the one of the menu item that created the form and never changes.

#include "base/dados/LadoLote.h"
#include "records/listas/ListaMarcada.h"
#include "records/nucleo/MovimentoArquivo.h"

class FormArquivo : public FormListaMarcada
{
    Q_OBJECT
public:
    // `unidade` names the form in ERRO.LOG ("uRAS_Inativos").
    FormArquivo(const LadoLote &lado,
                const QString &unidade,
                int modoArquivamento,
                const QList<int> &permissoes,
                QWidget *parent = nullptr);

    bool modoArquivamento() const override { return m_arquivar; }

    // One record; false when it was not moved (already in the target base, or gone). Errors
    // are shown here and end with false.
    bool enviaInativos(const QString &id);
    bool recuperaInativos(const QString &id);

protected:
    bool executa() override;

private:
    ResultadoMovimento moveUm(MovimentoArquivo &m, const QString &id);
    const LadoLote &m_lado;
    QString m_unidade;
    bool m_arquivar;
};
