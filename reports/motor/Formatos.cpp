/*
 * Turns report values into display text the Brazilian way: "." for thousands and "," for decimals.
 * FormatoExibicao::le picks a kind from a prefix or, failing that, from the characters of the
 * pattern (tipoDoPadrao). formata then sends the value to number, date, mask or record-number
 * formatting, and falls back to textoSimples when the value does not fit the kind. For a number
 * pattern, secoes splits it into sections and leSecao parses each one into a SecaoNumero;
 * formataNumeroInterno rounds the magnitude through digitosArredondados and joins prefix, grouped
 * integer part, fraction and suffix. formataData walks a date pattern run by run, and
 * aplicaMascaraTexto fills a mask position by position.
 */
#include "reports/motor/Formatos.h"

#include "base/funcoes/FuncoesTexto.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {

// An invalid QVariant and a valid one holding null count the same, so formata treats both as null.
bool valorNulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The sections of a pattern split at ";" outside quotes.
QStringList secoes(const QString &padrao)
{
    // A quote opens with ' or " and closes only at that same character, so a ";" inside either
    // kind stays in the section. The quotes stay in the text for leSecao. Example: "0.00;'(;)'0"
    // gives "0.00" and "'(;)'0". An empty pattern still gives one empty section, so partes.at(0)
    // in formataNumeroInterno always exists.
    QStringList r;
    QString atual;
    QChar aspa;
    for (const QChar c : padrao) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == u'\'' || c == u'"') {
            aspa = c;
        } else if (c == u';') {
            r << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    r << atual;
    return r;
}

// The pattern without its quoted parts, for telling kinds apart.
QString semAspas(const QString &padrao)
{
    // Used only by tipoDoPadrao, so that digits or date letters inside quoted text never decide
    // the kind of a pattern.
    QString r;
    QChar aspa;
    for (const QChar c : padrao) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == u'\'' || c == u'"') {
            aspa = c;
        } else {
            r += c;
        }
    }
    return r;
}

// One section of a number pattern. prefixo is the text before the first placeholder and sufixo the
// text after the last one. inteirosMinimos counts the "0"s of the integer part. decimaisMaximos
// counts every decimal placeholder, and decimaisMinimos is the position of the last decimal "0".
// temDigitos false means the section is plain text.
struct SecaoNumero
{
    QString prefixo;
    QString sufixo;
    int inteirosMinimos = 0;
    int decimaisMinimos = 0;
    int decimaisMaximos = 0;
    bool milhar = false;
    bool temDigitos = false;
};

// Example "R$ #,##0.00": "R$ " becomes the prefix at the first "#", "," sets milhar, the integer
// "0" makes inteirosMinimos 1, and ".00" makes decimaisMaximos and decimaisMinimos 2. With "0.0#"
// the maximum is 2 and the minimum 1. A "," or "." that does not fit these rules is kept as
// literal text.
SecaoNumero leSecao(const QString &secao)
{
    SecaoNumero s;
    bool naParteDecimal = false;
    QString literal;
    QChar aspa;
    for (const QChar c : secao) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspa = c;
        } else if (c == u'0' || c == u'#') {
            if (!s.temDigitos) {
                s.prefixo = literal;
                s.temDigitos = true;
            }
            // Literals between placeholders have no place in the number: dropped.
            literal.clear();
            if (naParteDecimal) {
                ++s.decimaisMaximos;
                if (c == u'0')
                    s.decimaisMinimos = s.decimaisMaximos;
            } else if (c == u'0') {
                ++s.inteirosMinimos;
            }
        } else if (c == u'.' && s.temDigitos && !naParteDecimal) {
            naParteDecimal = true;
            literal.clear();
        } else if (c == u'.' && !s.temDigitos) {
            // ".00": the decimals begin before any integer placeholder.
            s.prefixo = literal;
            literal.clear();
            s.temDigitos = true;
            naParteDecimal = true;
        } else if (c == u',' && s.temDigitos && !naParteDecimal) {
            s.milhar = true;
        } else {
            literal += c;
        }
    }
    // A section with no placeholder is all prefix, and formataNumeroInterno prints it as written:
    // the "-" zero section of "0.00;(0.00);-", say.
    if (s.temDigitos)
        s.sufixo = literal;
    else
        s.prefixo = literal;
    return s;
}

// Puts a "." before each digit whose distance from the end is a multiple of three: "1234567"
// becomes "1.234.567". It expects bare digits, with no sign and no decimals.
QString agrupaMilhares(const QString &digitos)
{
    QString r;
    const int n = digitos.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += digitos.at(i);
    }
    return r;
}

// The magnitude rounded at `casas` places, as its digits (no separator): exact through Decimal
// while it fits, through the double's own text beyond that.
QString digitosArredondados(double magnitude, int casas)
{
    // The result holds the rounded value scaled by 10^casas, with no separator. It may be shorter
    // than casas + 1 digits (0.05 at 2 places), so the caller pads it with leading zeros.
    if (const auto v = decimalDoValor(QVariant(magnitude), casas))
        return QString::number(*v);
    QString t = QString::number(magnitude, 'f', casas);
    t.remove(u'.');
    return t;
}

struct NumeroFormatado
{
    QString texto;
    bool zero = false;
};

// Non-finite values print as QString::number gives them, and no section applies to them.
NumeroFormatado formataNumeroInterno(double valor, const QString &padrao)
{
    if (!std::isfinite(valor))
        return {QString::number(valor), false};
    const QStringList partes = secoes(padrao);
    const SecaoNumero primeira = leSecao(partes.at(0));
    // The first section alone decides whether the value is zero. The count of places is held
    // between 0 and 18.
    const int casas = qBound(0, primeira.decimaisMaximos, 18);
    const QString digitosPrimeira = digitosArredondados(std::fabs(valor), casas);
    // The value is zero when every digit of the first section's rounding is "0". So -0.004 under
    // "0.00;(0.00);-" counts as zero: it prints "-" from the third section and has no sign.
    const bool zero = digitosPrimeira.count(u'0') == digitosPrimeira.size();

    SecaoNumero s = primeira;
    bool usaSinal = valor < 0 && !zero;
    // A non-empty second or third section replaces the first and drops the automatic "-": the
    // section carries its own marks, such as the parentheses of "(0.00)". An empty section (as in
    // "0.00;;0") keeps the first section and the sign.
    if (zero && partes.size() > 2 && !partes.at(2).isEmpty()) {
        s = leSecao(partes.at(2));
        usaSinal = false;
    } else if (valor < 0 && !zero && partes.size() > 1 && !partes.at(1).isEmpty()) {
        s = leSecao(partes.at(1));
        usaSinal = false;
    }
    if (!s.temDigitos)
        return {s.prefixo, zero};

    const int decimais = qBound(0, s.decimaisMaximos, 18);
    QString digitos = digitosArredondados(std::fabs(valor), decimais);
    // The padding leaves at least one integer digit: "5" at 2 decimals becomes "005", which splits
    // into "0" and "05".
    while (digitos.size() < decimais + 1)
        digitos.prepend(u'0');
    QString inteiros = digitos.left(digitos.size() - decimais);
    QString fracao = digitos.right(decimais);
    // Optional "#" places drop trailing zeros, but never below decimaisMinimos. With "0.##", 1.50
    // gives "1,5" and 2.00 gives "2", with no comma.
    while (fracao.size() > s.decimaisMinimos && fracao.endsWith(u'0'))
        fracao.chop(1);
    while (inteiros.size() > 1 && inteiros.startsWith(u'0'))
        inteiros.remove(0, 1);
    // With no "0" in the integer part, a zero integer disappears: 0.5 under "#.00" prints ",50".
    if (inteiros == u"0" && s.inteirosMinimos == 0)
        inteiros.clear();
    while (inteiros.size() < s.inteirosMinimos)
        inteiros.prepend(u'0');
    if (s.milhar)
        inteiros = agrupaMilhares(inteiros);

    // The separators come out pt-BR ("," decimals, "." thousands), whichever characters the
    // pattern used.
    QString texto = s.prefixo + inteiros;
    if (!fracao.isEmpty())
        texto += u',' + fracao;
    texto += s.sufixo;
    if (usaSinal)
        texto.prepend(u'-');
    return {texto, zero};
}

bool numeroDoValor(const QVariant &v, double *saida)
{
    if (tipoNumerico(v)) {
        *saida = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            *saida = d;
        return ok;
    }
    return false;
}

// A date gets midnight. A time alone is put on a fixed date so that formataData can read its hour
// parts. Text is tried first as an ISO date-time, then as an ISO date, then as dd/MM/yyyy. The
// return tells whether the result is valid.
bool dataDoValor(const QVariant &v, QDateTime *saida)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        *saida = QDateTime(v.toDate(), QTime(0, 0));
        return v.toDate().isValid();
    case QMetaType::QDateTime:
        *saida = v.toDateTime();
        return saida->isValid();
    case QMetaType::QTime:
        *saida = QDateTime(QDate(1899, 12, 30), v.toTime());
        return v.toTime().isValid();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDateTime d = QDateTime::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        *saida = d;
        return d.isValid();
    }
    default:
        return false;
    }
}

// Kind prefixes. le compares them without regard to case and cuts them off, so padrao keeps only
// the pattern.
const QString prefixoNumero = QStringLiteral("numero:");
const QString prefixoData = QStringLiteral("data:");
const QString prefixoMascara = QStringLiteral("mascara:");
const QString prefixoRegistro = QStringLiteral("registro:");

// The order of the tests decides the kind. Any "9" outside quotes makes a mask. With no "#" or
// "0", a date letter makes a date, and anything else is a mask. With digit placeholders, a "/" or
// a mask letter, two "." in one section, or a "-" with placeholders on both sides ("000-00") makes
// a mask. "#,##0.00" and "0.00;(0.00);-" are numbers.
FormatoExibicao::Tipo tipoDoPadrao(const QString &padrao)
{
    using Tipo = FormatoExibicao::Tipo;
    const QString livre = semAspas(padrao);
    if (livre.contains(u'9'))
        return Tipo::Mascara;
    const bool temDigitos = livre.contains(u'#') || livre.contains(u'0');
    if (!temDigitos) {
        for (const QChar c : livre) {
            if (QStringLiteral("dmyhnszDMYHNSZ").contains(c))
                return Tipo::Data;
        }
        return Tipo::Mascara;
    }
    for (const QChar c : livre) {
        // "/", the mask's letter placeholders, its case switches and its escape.
        if (QStringLiteral("/LlAaCc<>\\").contains(c))
            return Tipo::Mascara;
    }
    for (const QString &secao : livre.split(u';')) {
        if (secao.count(u'.') > 1)
            return Tipo::Mascara;
        // "-" between two placeholders (a CPF's check digits) is a mask's literal.
        const int traco = secao.indexOf(u'-');
        if (traco > 0) {
            const QString antes = secao.left(traco);
            const QString depois = secao.mid(traco + 1);
            if ((antes.contains(u'0') || antes.contains(u'#')) &&
                (depois.contains(u'0') || depois.contains(u'#')))
                return Tipo::Mascara;
        }
    }
    return Tipo::Numero;
}

} // namespace

// An empty pattern stays Nenhum. The "registro:" column name is trimmed. Every other pattern is
// kept exactly as written, because its spaces may be literal text.
FormatoExibicao FormatoExibicao::le(const QString &padrao)
{
    FormatoExibicao f;
    if (padrao.isEmpty())
        return f;
    if (padrao.startsWith(prefixoNumero, Qt::CaseInsensitive)) {
        f.tipo = Tipo::Numero;
        f.padrao = padrao.mid(prefixoNumero.size());
    } else if (padrao.startsWith(prefixoData, Qt::CaseInsensitive)) {
        f.tipo = Tipo::Data;
        f.padrao = padrao.mid(prefixoData.size());
    } else if (padrao.startsWith(prefixoRegistro, Qt::CaseInsensitive)) {
        f.tipo = Tipo::Numeracao;
        f.padrao = padrao.mid(prefixoRegistro.size()).trimmed();
    } else if (padrao.startsWith(prefixoMascara, Qt::CaseInsensitive)) {
        f.tipo = Tipo::Mascara;
        f.padrao = padrao.mid(prefixoMascara.size());
    } else {
        f.tipo = tipoDoPadrao(padrao);
        f.padrao = padrao;
    }
    return f;
}

// Only a Numeracao format can be invalid: its column name must be known to tipoNumero.
bool FormatoExibicao::valido() const
{
    return tipo != Tipo::Numeracao || tipoNumero(padrao).has_value();
}

// Doubles use the shortest text that reads back as the same value, with "," for decimals. 1e21 has
// an exponent and magnitude of at least 1, so it prints as full digits. 1e-7 keeps its exponent.
// Types not listed here fall back to QVariant::toString.
QString textoSimples(const QVariant &valor)
{
    if (valorNulo(valor))
        return {};
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        QString t = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // Large values in full; tiny ones keep their exponent rather than show as 0.
        if (t.contains(u'e') && std::fabs(d) >= 1)
            t = QString::number(d, 'f', 0);
        return t.replace(u'.', u',');
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime d = valor.toDateTime();
        // A date stored with a timestamp column shows as a date, as the old reports did.
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

// An empty pattern gives the plain text with no grouping: 1234.5 becomes "1234,5".
QString formataNumero(double valor, const QString &padrao)
{
    if (padrao.isEmpty())
        return textoSimples(valor);
    return formataNumeroInterno(valor, padrao).texto;
}

// Reads the pattern in runs of one letter, ignoring case, so "DD" and "dd" mean the same. Quoted
// text is copied, and an unclosed quote copies the rest of the pattern. Other characters are
// copied as their run.
QString formataData(const QDateTime &valor, const QString &padrao)
{
    if (!valor.isValid())
        return {};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDate d = valor.date();
    const QTime t = valor.time();
    QString r;
    bool depoisDeHora = false;
    for (int i = 0; i < padrao.size();) {
        const QChar c = padrao.at(i);
        if (c == u'\'' || c == u'"') {
            const int fim = padrao.indexOf(c, i + 1);
            if (fim < 0) {
                r += padrao.mid(i + 1);
                break;
            }
            r += padrao.mid(i + 1, fim - i - 1);
            i = fim + 1;
            continue;
        }
        const QChar m = c.toLower();
        int n = 1;
        while (i + n < padrao.size() && padrao.at(i + n).toLower() == m)
            ++n;
        auto doisDigitos = [](int v) {
            return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        };
        // Delphi's rule: "m" right after an hour (separators aside) means minutes.
        bool hora = false;
        // Five or more "d" print the whole date as dd/MM/yyyy.
        if (m == u'd') {
            if (n == 1)
                r += QString::number(d.day());
            else if (n == 2)
                r += doisDigitos(d.day());
            else if (n == 3)
                r += br.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                r += br.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else
                r += d.toString(QStringLiteral("dd/MM/yyyy"));
        } else if ((m == u'm' && depoisDeHora && n <= 2) || m == u'n') {
            // depoisDeHora becomes true after an "h" run and stays true across ":" or " " runs;
            // any other run clears it. So in "hh:mm" the "mm" means minutes, while in "mm/yyyy" it
            // means the month. A run of three or more "m" is always a month name.
            r += n == 1 ? QString::number(t.minute()) : doisDigitos(t.minute());
        } else if (m == u'm') {
            if (n == 1)
                r += QString::number(d.month());
            else if (n == 2)
                r += doisDigitos(d.month());
            else if (n == 3)
                r += br.monthName(d.month(), QLocale::ShortFormat);
            else
                r += br.monthName(d.month(), QLocale::LongFormat);
        } else if (m == u'y') {
            // One or two "y" print the year in two digits; three or more print four.
            r += n <= 2 ? doisDigitos(d.year() % 100)
                        : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        } else if (m == u'h') {
            r += n == 1 ? QString::number(t.hour()) : doisDigitos(t.hour());
            hora = true;
        } else if (m == u's') {
            r += n == 1 ? QString::number(t.second()) : doisDigitos(t.second());
        } else if (m == u'z') {
            r += n < 3 ? QString::number(t.msec())
                       : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else {
            r += padrao.mid(i, n);
            hora = depoisDeHora && (c == u':' || c == u' ');
        }
        depoisDeHora = hora;
        i += n;
    }
    return r;
}

// The first pass turns the mask into positions. ">" and "<" set the case of the placeholders that
// follow, "<>" sets it back to as typed, and "!" is skipped. Placeholders take any character: "9"
// and "L" are not told apart.
QString aplicaMascaraTexto(const QString &texto, const QString &mascara)
{
    struct Posicao
    {
        bool lugar; // a placeholder, not a literal
        QChar literal;
        int caixa; // 1 upper, -1 lower, 0 as typed
    };
    QList<Posicao> posicoes;
    int caixa = 0;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u';')
            break; // Delphi's ";1;_" tail: whether literals are saved, and the blank character
        if (c == u'\\' && i + 1 < mascara.size()) {
            posicoes.append({false, mascara.at(++i), 0});
        } else if (c == u'>') {
            caixa = 1;
        } else if (c == u'<') {
            caixa = (i + 1 < mascara.size() && mascara.at(i + 1) == u'>') ? 0 : -1;
            if (caixa == 0)
                ++i;
        } else if (c == u'!') {
            continue;
        } else if (QStringLiteral("09#LlAaCc").contains(c)) {
            posicoes.append({true, QChar(), caixa});
        } else {
            posicoes.append({false, c, 0});
        }
    }
    const QString valor = texto.trimmed();
    if (valor.isEmpty() || posicoes.isEmpty())
        return valor;

    int lugares = 0;
    QString literais;
    // A value as long as the mask, with every literal in its place, is returned unchanged. This
    // only happens when the mask has literals.
    bool jaFormatado = valor.size() == posicoes.size();
    for (int i = 0; i < posicoes.size(); ++i) {
        if (posicoes.at(i).lugar) {
            ++lugares;
        } else {
            literais += posicoes.at(i).literal;
            if (jaFormatado && valor.at(i) != posicoes.at(i).literal)
                jaFormatado = false;
        }
    }
    if (jaFormatado && !literais.isEmpty())
        return valor;

    QString caracteres = valor;
    // When the count of characters differs from the count of placeholders, every character that
    // appears among the mask's literals is removed first. Example: "123.456.789-09" against
    // "00000000000" (no literals) stays as it is, and any extra characters are appended at the
    // end.
    if (caracteres.size() != lugares) {
        QString limpo;
        for (const QChar c : caracteres) {
            if (!literais.contains(c))
                limpo += c;
        }
        caracteres = limpo;
    }
    QString r;
    int proximo = 0;
    for (const Posicao &p : posicoes) {
        // Output stops as soon as the characters run out, so a short value gets no trailing
        // literal: "12" under "00/00" gives "12", not "12/".
        if (proximo >= caracteres.size())
            break;
        if (!p.lugar) {
            r += p.literal;
            continue;
        }
        QChar c = caracteres.at(proximo++);
        if (p.caixa > 0)
            c = c.toUpper();
        else if (p.caixa < 0)
            c = c.toLower();
        r += c;
    }
    // Never drop what the value holds beyond the mask.
    r += caracteres.mid(proximo);
    return r;
}

QString formata(const QVariant &valor, const FormatoExibicao &formato)
{
    using Tipo = FormatoExibicao::Tipo;
    // A null value is blank unless the format is a number with brancoSeNulo false and ocultaZeros
    // off. In that case it prints the pattern's zero, such as "0,00", or the text of the zero
    // section.
    if (valorNulo(valor)) {
        if (formato.brancoSeNulo || formato.tipo != Tipo::Numero || formato.ocultaZeros)
            return {};
        return formataNumeroInterno(0, formato.padrao).texto;
    }
    double numero = 0;
    const bool numerico = tipoNumerico(valor);
    switch (formato.tipo) {
    case Tipo::Numero:
        if (numeroDoValor(valor, &numero)) {
            const NumeroFormatado f = formataNumeroInterno(numero, formato.padrao);
            // Zero is judged on the rounded text, so 0.001 under "0.00" is hidden when ocultaZeros
            // is set.
            return f.zero && formato.ocultaZeros ? QString() : f.texto;
        }
        break;
    case Tipo::Data: {
        QDateTime d;
        if (dataDoValor(valor, &d))
            return formataData(d, formato.padrao);
        break;
    }
    case Tipo::Mascara:
        // Here zero is judged on the raw number, before the mask is applied.
        if (formato.ocultaZeros && numerico && valor.toDouble() == 0)
            return {};
        return aplicaMascaraTexto(textoSimples(valor), formato.padrao);
    case Tipo::Numeracao:
        if (const auto t = tipoNumero(formato.padrao))
            return FormataNumero(*t, textoSimples(valor));
        break;
    case Tipo::Nenhum:
        break;
    }
    // Reached when the value does not fit the kind, or when the kind is Nenhum. The plain text is
    // shown, and a raw numeric zero is still hidden on request.
    if (formato.ocultaZeros && numerico && valor.toDouble() == 0)
        return {};
    return textoSimples(valor);
}
