/*
 * The shared duplication form, bound to the RVS side under the name uRVS_Duplicar.
 */
#include "sales/listas/uRVS_Duplicar.h"

TfrmRVS_Duplicar::TfrmRVS_Duplicar(QWidget *parent)
    : FormDuplicacao(ladoRVS(), QStringLiteral("uRVS_Duplicar"), parent)
{
}

#include "moc_uRVS_Duplicar.cpp"
