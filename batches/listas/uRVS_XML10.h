#pragma once

#include "batches/listas/FormLote.h"

// The RVS batch form: the RAS form on the sale side, the seller as the client company.
class TfrmRVS_XML10 : public FormLoteRegistro
{
    Q_OBJECT
public:
    explicit TfrmRVS_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RVS() { geraRegistro(); }
    void GeraXML_RVS_Retif() { geraRetificacao(); }
};
