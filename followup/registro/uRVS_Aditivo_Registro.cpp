/*
 * The amendment registration form, set on the RVS side by ladoRVS().
 */
#include "followup/registro/uRVS_Aditivo_Registro.h"

TfrmRVS_Aditivo_Registro::TfrmRVS_Aditivo_Registro(QWidget *parent)
    : FormRegistroAditivo(ladoRVS(), parent)
{
}

#include "moc_uRVS_Aditivo_Registro.cpp"
