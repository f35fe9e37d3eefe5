#pragma once

#include "batches/listas/FormLotePagamento.h"

// The RF batch form: registration, rectification and cancellation batches of the invoicings of
// registered RVS, portal registration invoicing by invoicing, the manual cancellation and
// rectification marks.
class TfrmRVS_RF_XML10 : public FormLotePagamento
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RVS_RF() { geraLote(Movimento::Registro); }
    void GeraXML_RVS_RF_Cancelamento() { geraLote(Movimento::Cancelamento); }
    void GeraXML_RVS_RF_Retificacao() { geraLote(Movimento::Retificacao); }
};
