/*
 * Sale-side checking form; showing it clears only the period, keeping party and reference.
 */
#include "reports/conferencia/uRelat_Conf_RVS.h"

#include "base/dados/LadoLote.h"

TfrmConf_RVS::TfrmConf_RVS(QWidget *parent)
    : FormConferencia({.lado = &ladoRVS(), .limpaParteEReferencia = false}, parent)
{
}

#include "moc_uRelat_Conf_RVS.cpp"
