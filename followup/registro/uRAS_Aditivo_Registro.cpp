/*
 * The amendment registration form, set on the RAS side by ladoRAS().
 */
#include "followup/registro/uRAS_Aditivo_Registro.h"

TfrmRAS_Aditivo_Registro::TfrmRAS_Aditivo_Registro(QWidget *parent)
    : FormRegistroAditivo(ladoRAS(), parent)
{
}

#include "moc_uRAS_Aditivo_Registro.cpp"
