/*
 * Keeps decimal numbers as qint64 counts of 10^-escala units, with escala at most 18. leDecimal
 * parses text with a point or comma separator, and in comma mode it also accepts thousands dots.
 * formataDecimal and formataDecimalAgrupado print those values back. decimalDoValor converts a
 * QVariant holding an integer, a double or text into the same scaled form, going through leDecimal
 * for doubles and text.
 */
#include "platform/Decimal.h"

#include <QLocale>
#include <QtNumeric>

#include <limits>

namespace {

// Significant integer digits plus scale are held to 18, which keeps the value under 10^18 and
// inside qint64.
constexpr int digitosMaximos = 18;

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool soDigitos(QStringView t)
{
    for (QChar c : t)
        if (!digito(c))
            return false;
    return true;
}

// The integer part typed with thousands dots ("1.234.567") without them; empty when a group is
// not three digits, so that a slip such as "1.23,4" is refused instead of read as 123,4.
std::optional<QString> semMilhares(QStringView t)
{
    if (!t.contains(u'.'))
        return t.toString();
    const auto grupos = t.split(u'.');
    // The first group takes one to three digits and every later group exactly three: "1.234" gives
    // "1234", while "12.34" and ".123" are refused.
    if (grupos.first().isEmpty() || grupos.first().size() > 3)
        return std::nullopt;
    QString r;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        if (i > 0 && grupos[i].size() != 3)
            return std::nullopt;
        r += grupos[i];
    }
    return r;
}

} // namespace

qint64 potenciaDez(int expoente)
{
    // Precondition: 10^18 is the largest power that the scaled values use.
    Q_ASSERT(expoente >= 0 && expoente <= digitosMaximos);
    qint64 r = 1;
    for (int i = 0; i < expoente; ++i)
        r *= 10;
    return r;
}

std::optional<qint64> leDecimal(QStringView texto, int escala, SeparadorDecimal separador)
{
    // A scale outside 0..18 is refused before any parsing.
    if (escala < 0 || escala > digitosMaximos)
        return std::nullopt;
    QStringView t = texto.trimmed();
    const bool negativo = t.startsWith(u'-');
    // Only one leading sign is stripped; a second sign then fails the digit check.
    if (negativo || t.startsWith(u'+'))
        t = t.mid(1);

    const QChar marca = separador == SeparadorDecimal::Ponto ? u'.' : u',';
    const qsizetype posMarca = t.indexOf(marca);
    // Without the separator the whole text is the integer part and the fraction is empty.
    QStringView inteiraBruta = posMarca < 0 ? t : t.left(posMarca);
    const QStringView fracao = posMarca < 0 ? QStringView() : t.mid(posMarca + 1);

    // Thousands dots are handled only in comma mode; in point mode the integer part is taken as
    // typed, so a stray comma fails the digit check.
    std::optional<QString> inteira = separador == SeparadorDecimal::Virgula
                                         ? semMilhares(inteiraBruta)
                                         : std::optional<QString>(inteiraBruta.toString());
    if (!inteira || !soDigitos(*inteira) || !soDigitos(fracao))
        return std::nullopt;
    // A bare sign or a lone separator, such as "-" or ",", has no digits and is refused; "5," and
    // ",5" are accepted.
    if (inteira->isEmpty() && fracao.isEmpty())
        return std::nullopt;

    qsizetype zeros = 0;
    // Leading zeros are skipped so they don't count against the 18-digit limit.
    while (zeros < inteira->size() && inteira->at(zeros) == u'0')
        ++zeros;
    const QStringView significativa = QStringView(*inteira).mid(zeros);
    if (significativa.size() + escala > digitosMaximos)
        return std::nullopt;

    qint64 r = 0;
    for (QChar c : significativa)
        r = r * 10 + c.digitValue();
    for (int i = 0; i < escala; ++i)
        r = r * 10 + (i < fracao.size() ? fracao[i].digitValue() : 0);
    // The first dropped digit decides: 5 or more is at least half a unit of the last place.
    if (fracao.size() > escala && fracao[escala] >= u'5')
        ++r;
    // Rounding is half away from zero, since it acts on the magnitude before the sign: "-1,235" at
    // scale 2 builds 124 and returns -124.
    return negativo ? -r : r;
}

QString formataDecimal(qint64 valor, int escala, SeparadorDecimal separador)
{
    Q_ASSERT(escala >= 0 && escala <= digitosMaximos);
    // The magnitude in unsigned: the most negative value has no positive twin.
    const quint64 magnitude = valor < 0 ? quint64(0) - quint64(valor) : quint64(valor);
    // Left-padded to escala+1 digits so there is always an integer digit: 5 at scale 2 becomes
    // "005" and prints "0,05".
    QString digitos = QString::number(magnitude).rightJustified(escala + 1, u'0');
    QString r = valor < 0 ? QStringLiteral("-") : QString();
    r += QStringView(digitos).left(digitos.size() - escala);
    if (escala > 0) {
        r += separador == SeparadorDecimal::Ponto ? u'.' : u',';
        r += QStringView(digitos).right(escala);
    }
    return r;
}

bool tipoInteiro(const QVariant &valor)
{
    // Float and Double are excluded here; tipoNumerico adds them.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool tipoNumerico(const QVariant &valor)
{
    return tipoInteiro(valor) || valor.typeId() == QMetaType::Double ||
           valor.typeId() == QMetaType::Float;
}

QString formataDecimalAgrupado(qint64 valor, int escala)
{
    QString r = formataDecimal(valor, escala, SeparadorDecimal::Virgula);
    const qsizetype inicio = valor < 0 ? 1 : 0;
    const qsizetype virgula = r.indexOf(u',');
    // A dot goes in every three digits back from the comma, stopping before the first digit or the
    // minus sign: -1234567,89 prints "-1.234.567,89".
    for (qsizetype i = (virgula < 0 ? r.size() : virgula) - 3; i > inicio; i -= 3)
        r.insert(i, u'.');
    return r;
}

QString textoDecimalAgrupado(const QVariant &valor, int escala)
{
    // Invalid or null values print as empty text; a value that can't be scaled prints through its
    // own toString.
    if (!valor.isValid() || valor.isNull())
        return {};
    const std::optional<qint64> v = decimalDoValor(valor, escala);
    return v ? formataDecimalAgrupado(*v, escala) : valor.toString();
}

std::optional<qint64> decimalDoValor(const QVariant &valor, int escala)
{
    if (escala < 0 || escala > digitosMaximos)
        return std::nullopt;
    // A null variant counts as zero, not as a failure.
    if (valor.isNull())
        return 0;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt: {
        qint64 r = 0;
        // Integers are scaled by multiplying, and an overflow gives nullopt instead of wrapping.
        if (qMulOverflow(valor.toLongLong(), potenciaDez(escala), &r))
            return std::nullopt;
        return r;
    }
    case QMetaType::ULongLong: {
        const quint64 u = valor.toULongLong();
        qint64 r = 0;
        // Values above qint64's maximum are refused before the cast.
        if (u > quint64(std::numeric_limits<qint64>::max()) ||
            qMulOverflow(qint64(u), potenciaDez(escala), &r))
            return std::nullopt;
        return r;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles pass through their shortest round-trip text, so 0.1 is read as "0.1" rather than
        // its binary expansion, and leDecimal then rounds it.
        return leDecimal(QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest),
                         escala);
    default: {
        // Any other type, text included, is first tried as a plain decimal string.
        const QString texto = valor.toString().trimmed();
        if (const std::optional<qint64> r = leDecimal(texto, escala))
            return r;
        // A number written with an exponent ("1e+05", "1.5e+06"): how the database layer hands
        // over a double column read at high precision once its value is round enough. Read as
        // the double it names.
        if (texto.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            bool ok = false;
            const double d = texto.toDouble(&ok);
            if (ok)
                return decimalDoValor(QVariant(d), escala);
        }
        return std::nullopt;
    }
    }
}
