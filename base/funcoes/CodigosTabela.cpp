#include "base/funcoes/CodigosTabela.h"

#include "base/funcoes/FuncoesTexto.h"

QList<CampoStrZero> camposLarguraFixa()
{
    return {{QStringLiteral("ID_ENQUADRAMENTO"), 3},
            {QStringLiteral("ID_MOEDA"), 3},
            {QStringLiteral("ID_PAIS"), 3}};
}

int larguraCodigo(const QString &coluna)
{
    for (const CampoStrZero &c : camposLarguraFixa())
        if (c.campo == coluna)
            return c.tamanho;
    return 0;
}

QString codigoComLargura(const QString &texto, int largura)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? t : StrZero(t, largura);
}

QString codigoTabela(const QString &coluna, const QString &texto)
{
    return codigoComLargura(texto, larguraCodigo(coluna));
}

QStringList formasCodigo(const QString &coluna, const QString &texto)
{
    const QString digitado = texto.trimmed();
    if (digitado.isEmpty())
        return {};
    const QString gravado = codigoTabela(coluna, digitado);
    return gravado == digitado ? QStringList{gravado} : QStringList{gravado, digitado};
}
