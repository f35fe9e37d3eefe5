#pragma once

#include "batches/listas/FormLoteAditivo.h"

// The RAS amendment batch form: amendment and amendment-rectification batches, portal
// registration operation by operation, the manual amendment-rectification mark.
class TfrmRAS_Aditivo_XML10 : public FormLoteAditivo
{
    Q_OBJECT
public:
    explicit TfrmRAS_Aditivo_XML10(const QList<int> &permissoes = {}, QWidget *parent = nullptr);

    void GeraXML_RAS_Aditivo() { geraLote(Movimento::Registro); }
    void GeraXML_RAS_Aditivo_Retificacao() { geraLote(Movimento::Retificacao); }
};
