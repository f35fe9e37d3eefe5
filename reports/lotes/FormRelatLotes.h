#pragma once

#include "reports/base/FormFiltroRelatorio.h"
#include "reports/lotes/Relat_Lotes_Regras.h"

#include <array>

class QCheckBox;
class QComboBox;
struct LadoLote;

// The batch report's filter form, the same on both sides: the party code, the processing
// period, the batch's state and the seven kinds of batch with "Selecionar Todos".
class FormRelatLotes : public FormFiltroRelatorio
{
    Q_OBJECT
public:
    FormRelatLotes(const LadoLote &lado, const QString &unidade, QWidget *parent = nullptr);

    // Keeps "Selecionar Todos" in step after a click on one of the seven kinds.
    void ChecaTodos();
    std::array<bool, kTiposLote> tiposMarcados() const;

    QComboBox *cbSituacao = nullptr;
    std::array<QCheckBox *, kTiposLote> cbTipos{}; // cbRAS ... cbRP_Canc (sale side cbRVS ...)
    QCheckBox *cbTodos = nullptr;

protected:
    void gera() override;

private:
    void todosClicado(bool marcado);

    const LadoLote &m_lado;
    QString m_unidade;
};
