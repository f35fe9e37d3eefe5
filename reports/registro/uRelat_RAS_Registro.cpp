/*
 * The registration data report for the RAS side, with Referencia as the focus field when no
 * criterion is set.
 */
#include "reports/registro/uRelat_RAS_Registro.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RAS_Registro::TfrmRelat_RAS_Registro(QWidget *parent)
    : FormDadosRegistro({.lado = &ladoRAS(), .focoSemCriterio = CampoFiltroRelatorio::Referencia},
                        parent)
{
}

#include "moc_uRelat_RAS_Registro.cpp"
