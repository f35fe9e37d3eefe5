#include "acquisition/ras/uRAS_Prazos.h"

#include "app/dados/LadoLote.h"

TfrmRAS_Prazos::TfrmRAS_Prazos(QWidget *parent)
    : FormPrazos(ladoRAS(), parent)
{
}
