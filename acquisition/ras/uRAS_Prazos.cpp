/*
 * Deadline check of a RAS: the shared FormPrazos over the RAS side.
 */
#include "acquisition/ras/uRAS_Prazos.h"

#include "base/dados/LadoLote.h"

TfrmRAS_Prazos::TfrmRAS_Prazos(QWidget *parent)
    : FormPrazos(ladoRAS(), parent)
{
}

#include "moc_uRAS_Prazos.cpp"
