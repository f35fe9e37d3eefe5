#include "reports/motor/Formatos.h"

FormatoExibicao FormatoExibicao::le(const QString &)
{
    return {};
}
QString formata(const QVariant &, const FormatoExibicao &)
{
    return {};
}
QString textoSimples(const QVariant &)
{
    return {};
}
QString formataNumero(double, const QString &)
{
    return {};
}
QString formataData(const QDateTime &, const QString &)
{
    return {};
}
QString aplicaMascara(const QString &, const QString &)
{
    return {};
}
