/*
 * RAS duplication form: FormDuplicacao over ladoRAS() under its own unit name.
 */
#include "acquisition/listas/uRAS_Duplicar.h"

TfrmRAS_Duplicar::TfrmRAS_Duplicar(QWidget *parent)
    : FormDuplicacao(ladoRAS(), QStringLiteral("uRAS_Duplicar"), parent)
{
}

#include "moc_uRAS_Duplicar.cpp"
