#include "imports/nucleo/DeclaracaoXml.h"

#include "platform/Erros.h"

QStringList ImportadorDi::faltantes() const
{
    return {};
}

QList<DeclaracaoLida> leDeclaracoes(const QByteArray &, const OpcoesLeituraDi &)
{
    throw ErroArquivo(QStringLiteral("não implementado"));
}

QDate leDataDi(const QString &)
{
    return {};
}

std::optional<qint64> leValorDi(const QString &)
{
    return std::nullopt;
}
