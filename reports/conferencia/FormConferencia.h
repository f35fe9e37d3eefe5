#pragma once

// The checking report's filter form, once for both sides: the shared filter frame plus the
// choice of the date the period filters (rgFiltroData). TfrmConf_RAS and TfrmConf_RVS are
// profiles of it.

#include "reports/base/FormFiltroRelatorio.h"
#include "reports/conferencia/Relat_Conf_Regras.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

struct PerfilConferencia
{
    const LadoLote *lado = nullptr;
    // Showing the form, and a reference without record, also clear the party code and the
    // reference (acquisition side); otherwise only the period.
    bool limpaParteEReferencia = false;
};

class FormConferencia : public FormFiltroRelatorio
{
    Q_OBJECT
public:
    explicit FormConferencia(const PerfilConferencia &perfil, QWidget *parent = nullptr);

    // The filters with the date chosen.
    FiltrosConferencia filtrosConferencia() const;

    QGroupBox *rgFiltroData = nullptr;
    QRadioButton *rbRegistro = nullptr;
    QRadioButton *rbCadastro = nullptr;
    QRadioButton *rbInicioOperacao = nullptr;

protected:
    void gera() override;

private:
    QButtonGroup *m_datas = nullptr;
};
