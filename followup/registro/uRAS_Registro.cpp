/*
 * The manual registration form, set on the RAS side by ladoRAS().
 */
#include "followup/registro/uRAS_Registro.h"

TfrmRAS_Registro::TfrmRAS_Registro(QWidget *parent)
    : FormRegistroManual(ladoRAS(), parent)
{
}

#include "moc_uRAS_Registro.cpp"
