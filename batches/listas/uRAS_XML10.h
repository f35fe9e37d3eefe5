#pragma once

#include "batches/listas/FormLote.h"

// The RAS batch form: registration and rectification batches, portal registration record by
// record, the manual rectification mark.
class TfrmRAS_XML10 : public FormLoteRegistro
{
    Q_OBJECT
public:
    explicit TfrmRAS_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RAS() { geraRegistro(); }
    void GeraXML_RAS_Retif() { geraRetificacao(); }
};
