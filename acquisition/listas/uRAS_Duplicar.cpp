#include "acquisition/listas/uRAS_Duplicar.h"

TfrmRAS_Duplicar::TfrmRAS_Duplicar(QWidget *parent)
    : FormDuplicacao(ladoRAS(), QStringLiteral("uRAS_Duplicar"), parent)
{
}
