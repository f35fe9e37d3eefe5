#pragma once

#include "reports/base/FormFiltroRelatorio.h"

struct LadoLote;

// The deadline report's filter form, the same on both sides: the party code and the period
// (choosing operations by their start date), run with the progress bar.
class FormRelatPrazos : public FormFiltroRelatorio
{
    Q_OBJECT
public:
    FormRelatPrazos(const LadoLote &lado, const QString &unidade, QWidget *parent = nullptr);

protected:
    void gera() override;

private:
    const LadoLote &m_lado;
    QString m_unidade;
};
