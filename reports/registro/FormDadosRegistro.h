#pragma once

// The registration data report's filter form, once for both sides: the shared filter frame with
// the record reference. TfrmRelat_RAS_Registro and TfrmRelat_RVS_Registro are profiles of it.

#include "reports/base/FormFiltroRelatorio.h"

struct PerfilDadosRegistro
{
    const LadoLote *lado = nullptr;
    // Where "Por favor preencha um dos critérios..." sends the focus.
    CampoFiltroRelatorio focoSemCriterio = CampoFiltroRelatorio::Referencia;
};

class FormDadosRegistro : public FormFiltroRelatorio
{
    Q_OBJECT
public:
    explicit FormDadosRegistro(const PerfilDadosRegistro &perfil, QWidget *parent = nullptr);

protected:
    void gera() override;
};
