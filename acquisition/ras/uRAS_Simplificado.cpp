/*
 * Single-operation RAS screen: FormSimplificado over ladoRAS() with its window title.
 */
#include "acquisition/ras/uRAS_Simplificado.h"

TfrmRAS_Simplificado::TfrmRAS_Simplificado(QWidget *parent)
    : FormSimplificado(ladoRAS(), QStringLiteral(" RAS Simplificado"), parent)
{
}

#include "moc_uRAS_Simplificado.cpp"
