/*
 * The registration data report for the RVS side, with Parte as the focus field without a
 * criterion.
 */
#include "reports/registro/uRelat_RVS_Registro.h"

#include "base/dados/LadoLote.h"

TfrmRelat_RVS_Registro::TfrmRelat_RVS_Registro(QWidget *parent)
    : FormDadosRegistro({.lado = &ladoRVS(), .focoSemCriterio = CampoFiltroRelatorio::Parte},
                        parent)
{
}

#include "moc_uRelat_RVS_Registro.cpp"
