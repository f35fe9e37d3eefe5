/*
 * Every reading of a return file throws ErroArquivo, while writing one, the batch error text and
 * the return date each give an empty value.
 */
#include "portal/RetornoArquivo.h"

#include "platform/Erros.h"

QList<RegistroRetorno> leRetorno(const QByteArray &)
{
    throw ErroArquivo(QStringLiteral("not yet"));
}

QList<RegistroRetorno> leArquivoRetorno(const QString &)
{
    throw ErroArquivo(QStringLiteral("not yet"));
}

QByteArray escreveRetorno(const QList<RegistroRetorno> &)
{
    return {};
}

QString textoErroLote(const RegistroRetorno &)
{
    return {};
}

QDate dataRetorno(const QString &)
{
    return {};
}
