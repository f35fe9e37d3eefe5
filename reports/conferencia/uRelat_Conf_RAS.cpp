/*
 * Acquisition-side checking form; showing it also clears the party code and reference.
 */
#include "reports/conferencia/uRelat_Conf_RAS.h"

#include "base/dados/LadoLote.h"

TfrmConf_RAS::TfrmConf_RAS(QWidget *parent)
    : FormConferencia({.lado = &ladoRAS(), .limpaParteEReferencia = true}, parent)
{
}

#include "moc_uRelat_Conf_RAS.cpp"
