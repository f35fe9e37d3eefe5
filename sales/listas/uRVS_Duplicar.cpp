#include "sales/listas/uRVS_Duplicar.h"

TfrmRVS_Duplicar::TfrmRVS_Duplicar(QWidget *parent)
    : FormDuplicacao(ladoRVS(), QStringLiteral("uRVS_Duplicar"), parent)
{
}
