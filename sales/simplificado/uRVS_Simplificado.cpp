/*
 * Builds the one-screen RVS form from FormSimplificado with the sale side and title.
 */
#include "sales/simplificado/uRVS_Simplificado.h"

TfrmRVS_Simplificado::TfrmRVS_Simplificado(QWidget *parent)
    : FormSimplificado(ladoRVS(), QStringLiteral(" RVS Simplificado"), parent)
{
}

#include "moc_uRVS_Simplificado.cpp"
