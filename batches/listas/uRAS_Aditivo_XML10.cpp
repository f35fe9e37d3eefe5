/*
 * Fills the RAS amendment profile on side ladoRAS and hands it to FormLoteAditivo; the profile's
 * names and texts are all this form adds.
 */
#include "batches/listas/uRAS_Aditivo_XML10.h"

namespace {

PerfilFormLoteAditivo perfilAditivoRAS()
{
    PerfilFormLoteAditivo p;
    p.lado = &ladoRAS;
    p.tipo = TipoLista::RAS_Aditivo_XML10;
    p.objeto = QStringLiteral("frmRAS_Aditivo_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - Aditivo RAS");
    p.unidade = QStringLiteral("uRAS_Aditivo_XML10");
    return p;
}

} // namespace

TfrmRAS_Aditivo_XML10::TfrmRAS_Aditivo_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLoteAditivo(perfilAditivoRAS(), permissoes, parent)
{
}

#include "moc_uRAS_Aditivo_XML10.cpp"
