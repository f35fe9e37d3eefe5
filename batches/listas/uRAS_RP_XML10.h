#pragma once

#include "batches/listas/FormLotePagamento.h"

// The RP batch form: registration, rectification and cancellation batches of the payments of
// registered RAS, portal registration payment by payment, the manual cancellation and
// rectification marks.
class TfrmRAS_RP_XML10 : public FormLotePagamento
{
    Q_OBJECT
public:
    explicit TfrmRAS_RP_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RAS_RP() { geraLote(Movimento::Registro); }
    void GeraXML_RAS_RP_Cancelamento() { geraLote(Movimento::Cancelamento); }
    void GeraXML_RAS_RP_Retificacao() { geraLote(Movimento::Retificacao); }
};
