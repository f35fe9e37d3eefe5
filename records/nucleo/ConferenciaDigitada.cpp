/*
 * Validates hand-typed registry numbers and batch protocols; each check returns a refusal message
 * naming the problem, or empty text when the input may be stored.
 */
#include "records/nucleo/ConferenciaDigitada.h"

namespace {

bool digito(QChar c)
{
    // ASCII digits only; any other character counts as a refused sign.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool letra(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

QString recusaNumeroDigitado(const QString &campo, const QString &texto, int digitos)
{
    QString numero;
    for (QChar c : texto) {
        // Mask separators and blanks are skipped, so "12/34567890" with 10 digits gathers ten and
        // passes.
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('_') || c.isSpace())
            continue;
        if (!digito(c))
            return QStringLiteral("%1 inválido: \"%2\" (informe somente os %3 dígitos do "
                                  "número).")
                .arg(campo, texto.trimmed().left(40))
                .arg(digitos);
        numero += c;
    }
    // A text made of separators only gathers nothing and is accepted as empty.
    if (numero.isEmpty() || numero.size() == digitos)
        return {};
    // Example: "12/345" with 10 digits gathers five and reads incompleto; eleven or more read
    // inválido.
    return QStringLiteral("%1 %2: \"%3\" (o número tem %4 dígitos).")
        .arg(campo,
             numero.size() < digitos ? QStringLiteral("incompleto") : QStringLiteral("inválido"),
             texto.trimmed().left(40))
        .arg(digitos);
}

QString recusaProtocoloDigitado(const QString &texto)
{
    const QString p = texto.trimmed().toUpper();
    if (p.isEmpty())
        return {};
    // Upper-casing comes first, so lower-case letters pass the letter test.
    bool ok = p.size() == 12 && letra(p.at(0)) && letra(p.at(1));
    for (int i = 2; ok && i < p.size(); ++i)
        ok = digito(p.at(i));
    if (ok)
        return {};
    return QStringLiteral("Protocolo inválido: \"%1\" (o protocolo tem duas letras e dez dígitos, "
                          "como IR2025000123).")
        .arg(texto.trimmed().left(40));
}
