/*
 * The payment registration form, set on the RVS side by ladoRVS().
 */
#include "followup/registro/uRVS_RF_Registro.h"

TfrmRVS_RF_Registro::TfrmRVS_RF_Registro(QWidget *parent)
    : FormRegistroPagamento(ladoRVS(), parent)
{
}

#include "moc_uRVS_RF_Registro.cpp"
