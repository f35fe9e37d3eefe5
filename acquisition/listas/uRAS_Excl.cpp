/*
 * Mass exclusion of RAS records: FormExclusaoRegistro over ladoRAS(), with the caller's
 * permissions and the unit name.
 */
#include "acquisition/listas/uRAS_Excl.h"

TfrmRAS_Excl::TfrmRAS_Excl(const QList<int> &permissoes, QWidget *parent)
    : FormExclusaoRegistro(ladoRAS(), QStringLiteral("uRAS_Excl"), permissoes, parent)
{
    setObjectName(QStringLiteral("frmRAS_Excl"));
}

#include "moc_uRAS_Excl.cpp"
