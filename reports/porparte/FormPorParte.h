#pragma once

// The report per counterparty's filter form, once for both sides: the shared filter frame with
// the role box (cbAdq_Vend) in the party label's place. TfrmRelat_RAS_Adquirente and
// TfrmRelat_RVS_Vendedor are profiles of it.

#include "reports/base/FormFiltroRelatorio.h"

class QComboBox;

struct PerfilPorParte
{
    const LadoLote *lado = nullptr;
    QString titulo;        // window caption
    QString naoEncontrado; // "<Adquirente / Vendedor não encontrado>": empty code or no party
    // Hints of the code, the name box and the lookup; empty: the side's usual ones.
    QString dicaParte, dicaNomeParte, dicaPesquisaParte;
    QString dicaPapel; // hint of the role box; empty for none
};

class FormPorParte : public FormFiltroRelatorio
{
    Q_OBJECT
public:
    explicit FormPorParte(const PerfilPorParte &perfil, QWidget *parent = nullptr);

    QComboBox *cbAdq_Vend = nullptr;

protected:
    void gera() override;
};
