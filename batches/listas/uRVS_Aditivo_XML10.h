#pragma once

#include "batches/listas/FormLoteAditivo.h"

// The RVS amendment batch form: the RAS amendment form on the sale side, the seller as the
// client company.
class TfrmRVS_Aditivo_XML10 : public FormLoteAditivo
{
    Q_OBJECT
public:
    explicit TfrmRVS_Aditivo_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RVS_Aditivo() { geraLote(Movimento::Registro); }
    void GeraXML_RVS_Aditivo_Retificacao() { geraLote(Movimento::Retificacao); }
};
