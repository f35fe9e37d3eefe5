/*
 * Both choice lists are built fresh on each call. Index 0 of the company-type list is blank and
 * stands for none.
 */
#include "base/funcoes/TextosCodigo.h"

QStringList itensTipoEmpresa()
{
    return {QString(),
            QStringLiteral("Filial"),
            QStringLiteral("Sucursal"),
            QStringLiteral("Controlada"),
            QStringLiteral("Outros")};
}

QStringList itensMotivoNIF()
{
    return {QStringLiteral("Dispensado do NIF"), QStringLiteral("País não exige NIF")};
}
