/*
 * The RAS amendment editor: the shared FormAditivo over ladoRAS(), with the rectification mode
 * passed through.
 */
#include "acquisition/aditivo/uRAS_Aditivo.h"

TfrmRAS_Aditivo::TfrmRAS_Aditivo(int modoRetificacao, QWidget *parent)
    : FormAditivo(ladoRAS(), modoRetificacao, parent)
{
    setObjectName(QStringLiteral("frmRAS_Aditivo"));
}

#include "moc_uRAS_Aditivo.cpp"
