/*
 * The payment registration form, set on the RAS side by ladoRAS().
 */
#include "followup/registro/uRAS_RP_Registro.h"

TfrmRAS_RP_Registro::TfrmRAS_RP_Registro(QWidget *parent)
    : FormRegistroPagamento(ladoRAS(), parent)
{
}

#include "moc_uRAS_RP_Registro.cpp"
