/*
 * Shapes the codes of the fixed-width columns listed by camposLarguraFixa. larguraCodigo finds a
 * column's width in that list, codigoTabela pads typed text with StrZero, and the sql helpers
 * build the same padding as SQL text, so a stored code and a looked-up code compare alike.
 */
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
    // StrZero leaves a text at or past the width untouched: " 7 " becomes "007", while "1234"
    // stays "1234".
    return t.isEmpty() ? t : StrZero(t, largura);
}

QString codigoTabela(const QString &coluna, const QString &texto)
{
    return codigoComLargura(texto, larguraCodigo(coluna));
}

QString sqlCodigoTabela(const QString &coluna, const QString &expressao)
{
    const int largura = larguraCodigo(coluna);
    if (largura == 0)
        return expressao;
    // LPAD of an empty text would give "000": an empty code is no code.
    return QStringLiteral("CASE WHEN TRIM(%1) = '' THEN '' ELSE LPAD(TRIM(%1), %2, '0') END")
        .arg(expressao)
        .arg(largura);
}

QString sqlMesmoCodigo(const QString &coluna, const QString &tabela, const QString &linha)
{
    return sqlCodigoTabela(coluna, tabela + QLatin1Char('.') + coluna) + QStringLiteral(" = ") +
           sqlCodigoTabela(coluna, linha + QLatin1Char('.') + coluna);
}

QStringList formasCodigo(const QString &coluna, const QString &texto)
{
    const QString digitado = texto.trimmed();
    if (digitado.isEmpty())
        return {};
    const QString gravado = codigoTabela(coluna, digitado);
    // On ID_PAIS, "23" gives {"023", "23"} and "023" gives only {"023"}, so a lookup never tries
    // the same code twice.
    return gravado == digitado ? QStringList{gravado} : QStringList{gravado, digitado};
}
