/*
 * The RVS deadline window is FormPrazos run with the RVS side.
 */
#include "sales/rvs/uRVS_Prazos.h"

#include "base/dados/LadoLote.h"

TfrmRVS_Prazos::TfrmRVS_Prazos(QWidget *parent)
    : FormPrazos(ladoRVS(), parent)
{
}

#include "moc_uRVS_Prazos.cpp"
