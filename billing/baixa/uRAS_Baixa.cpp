/*
 * Builds the acquisition-side settlement form from the RAS profile and gives it its object name.
 */
#include "billing/baixa/uRAS_Baixa.h"

TfrmRAS_Baixa::TfrmRAS_Baixa(QWidget *parent)
    : FormBaixa(perfilBaixaRAS(), parent)
{
    setObjectName(QStringLiteral("frmRAS_Baixa"));
}

#include "moc_uRAS_Baixa.cpp"
