/*
 * The manual registration form, set on the RVS side by ladoRVS().
 */
#include "followup/registro/uRVS_Registro.h"

TfrmRVS_Registro::TfrmRVS_Registro(QWidget *parent)
    : FormRegistroManual(ladoRVS(), parent)
{
}

#include "moc_uRVS_Registro.cpp"
