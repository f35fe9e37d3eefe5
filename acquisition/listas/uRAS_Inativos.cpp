/*
 * Archive or recovery of RAS records: FormArquivo over ladoRAS(), with the archiving mode and
 * permissions passed through and the form's object name set.
 */
#include "acquisition/listas/uRAS_Inativos.h"

TfrmRAS_Inativos::TfrmRAS_Inativos(int modoArquivamento,
                                   const QList<int> &permissoes,
                                   QWidget *parent)
    : FormArquivo(ladoRAS(), QStringLiteral("uRAS_Inativos"), modoArquivamento, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_Inativos"));
}

#include "moc_uRAS_Inativos.cpp"
