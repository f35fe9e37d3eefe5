/*
 * Binds the shared archive form to the RVS side, passing the archive or recovery mode and the
 * permissions straight through.
 */
#include "sales/listas/uRVS_Inativos.h"

TfrmRVS_Inativos::TfrmRVS_Inativos(int modoArquivamento,
                                   const QList<int> &permissoes,
                                   QWidget *parent)
    : FormArquivo(ladoRVS(), QStringLiteral("uRVS_Inativos"), modoArquivamento, permissoes, parent)
{
    setObjectName(QStringLiteral("frmRVS_Inativos"));
}

#include "moc_uRVS_Inativos.cpp"
