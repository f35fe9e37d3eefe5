#include "imports/nucleo/ImportarSISCOMEX_Regras.h"

VendedorIncoterm vendedorIncotermDe(const QString &)
{
    return VendedorIncoterm::Nenhum;
}

ResultadoImportarSISCOMEX
importaDeclaracoes(QSqlDatabase, const QStringList &, const OpcoesImportarSISCOMEX &)
{
    return {};
}

ResultadoImportarSISCOMEX
ImportarSISCOMEX(QSqlDatabase, const QStringList &, const OpcoesImportarSISCOMEX &)
{
    return {};
}

QString textoRejeitados(const QStringList &)
{
    return {};
}

QString textoConclusaoSISCOMEX(const ResultadoImportarSISCOMEX &)
{
    return {};
}
