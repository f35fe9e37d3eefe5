/*
 * Turns a stored number and a spreadsheet number-format code into the text a pt-BR spreadsheet
 * shows: decimal comma, dot grouping, Portuguese month and weekday names. textoExibido splits the
 * code on unquoted semicolons with secoes, picks the first, second (negatives) or third (zero)
 * section, and asks secaoDeData whether it formats dates. itens then turns that section into Item
 * tokens. Date sections go through momento, which turns the serial into calendar fields, and data,
 * which renders each run. Number sections go through formaNumero, which locates the placeholders,
 * and numero, which rounds with arredonda and joins parteInteira and parteFracao, or uses
 * cientifico for exponent formats.
 */
#include "platform/planilha/FormatoNumero.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <cmath>

namespace {

// Largest serial the format has a date for: 31/12/9999.
constexpr double SerialMaximo = 2958465.999999;
// Shown by data when momento rejects the serial: negative, not finite or past SerialMaximo.
const QString Estouro = QStringLiteral("########");

// Indexed by month minus one, so only months 1 to 12 are valid here.
const char *const MesesAbreviados[] = {
    "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char *const Meses[] = {"janeiro",
                             "fevereiro",
                             "março",
                             "abril",
                             "maio",
                             "junho",
                             "julho",
                             "agosto",
                             "setembro",
                             "outubro",
                             "novembro",
                             "dezembro"};
// Indexed by Momento::diaSemana, where 0 is Sunday; QDate's dayOfWeek gives 7 for Sunday and must
// be reduced mod 7 before use.
const char *const DiasAbreviados[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char *const Dias[] = {"domingo",
                            "segunda-feira",
                            "terça-feira",
                            "quarta-feira",
                            "quinta-feira",
                            "sexta-feira",
                            "sábado"};

// The digits of |v| rounded half away from zero to casas decimals. Only the 15 significant
// digits a spreadsheet keeps take part, so 2.675 rounds to 2.68 as the user expects.
struct Partes
{
    QString inteiro; // no leading zeros; empty for zero
    QString fracao;  // exactly casas digits
};

// Writes |v| with 15 significant digits in 'e' notation, drops the point, and splits the digit
// string by the exponent. Rounding then happens on that decimal string, not in binary. Example
// 2.675: "2.67500000000000e+00" gives integer "2" and fraction "67500000000000"; at 2 casas the
// third fraction digit is '5', so "267" becomes "268", split into "2" and "68". Zero, infinities
// and NaN give an empty integer part and casas zeros.
Partes arredonda(double v, int casas)
{
    v = std::fabs(v);
    Partes p;
    if (v == 0.0 || !std::isfinite(v)) {
        p.fracao = QString(casas, QLatin1Char('0'));
        return p;
    }
    const QString e = QString::number(v, 'e', 14);
    const int pos = e.indexOf(QLatin1Char('e'));
    const int expoente = e.mid(pos + 1).toInt();
    QString digitos = e.left(pos);
    digitos.remove(QLatin1Char('.'));
    const int pontoEm = expoente + 1;
    if (pontoEm <= 0) {
        // Under 1 the point sits -pontoEm places before the digits: 0.00123 has exponent -3, so
        // the fraction is "00" followed by "123…" and there is no integer part.
        p.fracao = QString(-pontoEm, QLatin1Char('0')) + digitos;
    } else if (pontoEm >= digitos.size()) {
        // With at least 15 integer digits, zeros pad the integer part: 1e20 gives the 15 digits
        // plus six zeros.
        p.inteiro = digitos + QString(pontoEm - digitos.size(), QLatin1Char('0'));
    } else {
        p.inteiro = digitos.left(pontoEm);
        p.fracao = digitos.mid(pontoEm);
    }
    if (p.fracao.size() > casas) {
        // Only the first dropped digit decides, half away from zero, because the digit string
        // already holds the rounded 15 significant digits.
        const bool sobe = p.fracao.at(casas) >= QLatin1Char('5');
        p.fracao.truncate(casas);
        if (sobe) {
            // The carry runs across integer and fraction together: 9.996 at 2 casas gives "999",
            // every nine turns to zero and a '1' is prepended, so "1000" splits into "10" and
            // "00".
            QString todos = p.inteiro + p.fracao;
            int i = todos.size() - 1;
            while (i >= 0 && todos.at(i) == QLatin1Char('9'))
                todos[i--] = QLatin1Char('0');
            if (i < 0)
                todos.prepend(QLatin1Char('1'));
            else
                todos[i] = QChar(todos.at(i).unicode() + 1);
            p.inteiro = todos.left(todos.size() - casas);
            p.fracao = todos.right(casas);
        }
    } else {
        // Padding keeps the rule that fracao has exactly casas digits, which parteFracao and
        // cientifico depend on.
        p.fracao += QString(casas - p.fracao.size(), QLatin1Char('0'));
    }
    // Strips leading zeros so a value under 1 has an empty integer part; callers treat empty as
    // zero.
    int zeros = 0;
    while (zeros < p.inteiro.size() && p.inteiro.at(zeros) == QLatin1Char('0'))
        ++zeros;
    p.inteiro.remove(0, zeros);
    return p;
}

// Puts a dot before each digit whose distance from the right end is a multiple of three: "1234567"
// becomes "1.234.567". Empty input stays empty.
QString agrupa(const QString &inteiro)
{
    QString r;
    for (int i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            r += QLatin1Char('.');
        r += inteiro.at(i);
    }
    return r;
}

// Writes v as one mantissa digit, casas decimals and an exponent padded to digitosExpoente digits.
// Example 123456 at 2 casas: floor(log10) is 5, the mantissa 1.23456 rounds to "1" and "23",
// giving "1,23E+05" with two exponent digits and sinalMais. The sign comes only from v. aparaZeros
// drops trailing mantissa zeros, and the comma too when none remain.
QString cientifico(double v, int casas, bool aparaZeros, int digitosExpoente, bool sinalMais)
{
    int expoente = v == 0.0 ? 0 : int(std::floor(std::log10(std::fabs(v))));
    Partes m = arredonda(v / std::pow(10.0, expoente), casas);
    // Example 9.999 at 2 casas: the first pass gives "10", so the exponent rises to 1 and 0.9999
    // rounds to "1" and "00", giving "1,00E+01".
    if (m.inteiro.size() > 1) { // 9.99 rounded up to 10
        ++expoente;
        m = arredonda(v / std::pow(10.0, expoente), casas);
    }
    QString fracao = m.fracao;
    if (aparaZeros)
        while (fracao.endsWith(QLatin1Char('0')))
            fracao.chop(1);
    QString r = v < 0 ? QStringLiteral("-") : QString();
    // Zero and mantissas that round below 1 leave the integer part empty, hence the explicit "0".
    r += m.inteiro.isEmpty() ? QStringLiteral("0") : m.inteiro;
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    r += QLatin1Char('E');
    if (expoente < 0)
        r += QLatin1Char('-');
    else if (sinalMais)
        r += QLatin1Char('+');
    r += QString::number(std::abs(expoente)).rightJustified(digitosExpoente, QLatin1Char('0'));
    return r;
}

// ---- format codes -----------------------------------------------------------------------

enum class Tipo {
    // itens merges adjacent literals into one item, so a run of plain characters is a single
    // Literal.
    Literal,
    Digito,   // 0 # ?
    Ponto,    // the decimal point (the first one only)
    Milhar,   // ,
    Porcento, // %
    Expoente, // E+ E- e+ e-
    Texto,    // @
    Geral,    // General
    Data,     // a run of d m y h s, elapsed [h] [m] [s], AM/PM, A/P
};

struct Item
{
    Tipo tipo;
    QString texto; // literal text, the placeholder, the date run, the exponent sign
};

// Splits on ';' outside quotes and brackets. An escape character is copied together with the
// character after it, so "\;" does not split. Quotes and brackets stay in the section text for
// itens to read. The result always has at least one element: "0;" gives "0" and an empty second
// section.
QStringList secoes(const QString &codigo)
{
    QStringList r;
    QString atual;
    bool aspas = false, colchete = false;
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo.at(i);
        if (aspas) {
            aspas = c != QLatin1Char('"');
        } else if (colchete) {
            colchete = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char('[')) {
            colchete = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            atual += c;
            if (i + 1 < codigo.size())
                atual += codigo.at(++i);
            continue;
        } else if (c == QLatin1Char(';')) {
            r << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    r << atual;
    return r;
}

// Case-insensitive, so "DD" and "dd" both count.
bool letraDeData(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 's':
        return true;
    default:
        return false;
    }
}

// Tokenizes one section. When data is set, date letters, AM/PM and A/P become Data items and every
// other unquoted character is literal. Otherwise 0 # ? . , % E± and @ get their numeric meaning.
// Quotes, escapes, '_', '*' and brackets are handled the same way in both modes.
QList<Item> itens(const QString &secao, bool data)
{
    QList<Item> r;
    // Appends to the previous literal when there is one, keeping literal runs in a single item.
    auto literal = [&](const QString &t) {
        if (!r.isEmpty() && r.last().tipo == Tipo::Literal)
            r.last().texto += t;
        else
            r << Item{Tipo::Literal, t};
    };
    bool pontoVisto = false;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao.at(i);
        const QChar prox = i + 1 < secao.size() ? secao.at(i + 1) : QChar();
        if (c == QLatin1Char('"')) {
            const int fim = secao.indexOf(QLatin1Char('"'), i + 1);
            // An unterminated quote takes the rest of the section as literal text.
            literal(secao.mid(i + 1, (fim < 0 ? secao.size() : fim) - i - 1));
            i = fim < 0 ? secao.size() : fim;
        } else if (c == QLatin1Char('\\')) {
            if (!prox.isNull())
                literal(QString(prox));
            // Skips the escaped character; a trailing backslash adds nothing.
            ++i;
        } else if (c == QLatin1Char('_')) {
            // The space stands for the width of the following character, which is skipped.
            literal(QStringLiteral(" "));
            ++i;
        } else if (c == QLatin1Char('*')) {
            ++i; // fill character: a column width matter
        } else if (c == QLatin1Char('[')) {
            const int fim = secao.indexOf(QLatin1Char(']'), i + 1);
            const QString dentro = secao.mid(i + 1, (fim < 0 ? secao.size() : fim) - i - 1);
            i = fim < 0 ? secao.size() : fim;
            if (dentro.startsWith(QLatin1Char('$'))) {
                const int traco = dentro.indexOf(QLatin1Char('-'));
                // "[$R$-416]" yields the literal "R$": the text between '$' and the first '-', or
                // all of it after '$' when there is no dash.
                literal(dentro.mid(1, traco < 0 ? -1 : traco - 1));
            } else if (!dentro.isEmpty() && letraDeData(dentro.at(0)) &&
                       dentro.count(dentro.at(0)) == dentro.size()) {
                // Elapsed time only when the bracket holds one letter repeated: "[hh]" gives the
                // item "[hh]", "[hm]" gives nothing. It is kept even outside date mode.
                r << Item{Tipo::Data, QLatin1Char('[') + dentro.toLower() + QLatin1Char(']')};
            }
            // colours and conditions show nothing
        } else if (secao.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            // The whole word is consumed, so its letters are never read as literals or date
            // letters.
            r << Item{Tipo::Geral, {}};
            i += 6;
        } else if (secao.mid(i, 5).compare(QLatin1String("Geral"), Qt::CaseInsensitive) == 0) {
            r << Item{Tipo::Geral, {}};
            i += 4;
        } else if (data &&
                   secao.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // Stored lowercase so data can match it whatever case the code used.
            r << Item{Tipo::Data, QStringLiteral("am/pm")};
            i += 4;
        } else if (data &&
                   secao.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            r << Item{Tipo::Data, QStringLiteral("a/p")};
            i += 2;
        } else if (data && letraDeData(c)) {
            // A run is consecutive copies of one letter ignoring case: "dd/MM/yyyy" gives "dd",
            // "/", "mm", "/", "yyyy".
            int fim = i;
            while (fim < secao.size() && secao.at(fim).toLower() == c.toLower())
                ++fim;
            r << Item{Tipo::Data, secao.mid(i, fim - i).toLower()};
            i = fim - 1;
        } else if (data) {
            // Digit placeholders included: in a date section '0' is plain text.
            literal(QString(c));
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            r << Item{Tipo::Digito, QString(c)};
        } else if (c == QLatin1Char('.') && !pontoVisto) {
            // Only the first '.' is the point; later ones become literal dots.
            pontoVisto = true;
            r << Item{Tipo::Ponto, {}};
        } else if (c == QLatin1Char(',')) {
            r << Item{Tipo::Milhar, {}};
        } else if (c == QLatin1Char('%')) {
            r << Item{Tipo::Porcento, {}};
            // Both an item and a literal: formaNumero counts the item, and the literal prints the
            // sign where it stands.
            literal(QStringLiteral("%"));
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) &&
                   (prox == QLatin1Char('+') || prox == QLatin1Char('-'))) {
            // 'E' counts only with a sign right after it; the sign is kept so numeroCientifico
            // knows whether '+' shows.
            r << Item{Tipo::Expoente, QString(prox)};
            ++i;
        } else if (c == QLatin1Char('@')) {
            r << Item{Tipo::Texto, {}};
        } else {
            literal(QString(c));
        }
    }
    return r;
}

// Decides date mode with the same skipping rules as itens: true when a date letter or a one-letter
// bracket such as "[h]" appears outside quotes and escapes. "0.00E+00" and "\"d\"0" give false;
// "dd/mm" gives true.
bool secaoDeData(const QString &secao)
{
    bool aspas = false;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao.at(i);
        if (aspas) {
            aspas = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int fim = secao.indexOf(QLatin1Char(']'), i + 1);
            const QString dentro = secao.mid(i + 1, (fim < 0 ? secao.size() : fim) - i - 1);
            if (!dentro.isEmpty() && letraDeData(dentro.at(0)) &&
                dentro.count(dentro.at(0)) == dentro.size())
                return true;
            i = fim < 0 ? secao.size() : fim;
        } else if (secao.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (secao.mid(i, 5).compare(QLatin1String("Geral"), Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (letraDeData(c)) {
            return true;
        }
    }
    return false;
}

// ---- numbers ----------------------------------------------------------------------------

// Where a number section puts its placeholders, and what it does to the number.
struct FormaNumero
{
    // Number of % items; numero multiplies by 100 for each.
    int porcento = 0;
    // Placeholders after the point and before any exponent, capped at 30.
    int casas = 0;
    // Item indexes, -1 when absent; a point after the exponent is not recorded.
    int idxPonto = -1, idxExpoente = -1;
    // First placeholder anywhere, and last placeholder before the point or exponent (-1 when
    // none).
    int primeiroDigito = -1, ultimoDigitoInteiro = -1;
    // Set by a comma that follows the first placeholder and sits no later than the last integer
    // placeholder.
    bool milhar = false;
    // Commas after the last integer placeholder; numero divides by 1000 for each.
    int escala = 0;
    // End of the integer items: the point, else the exponent, else the item count.
    int fimInteiro = 0;
};

// One pass records where the point, the exponent and the placeholders are, and a second pass
// classifies the commas in the integer part.
FormaNumero formaNumero(const QList<Item> &itens)
{
    FormaNumero f;
    for (int i = 0; i < itens.size(); ++i) {
        const Item &it = itens[i];
        if (it.tipo == Tipo::Porcento)
            ++f.porcento;
        else if (it.tipo == Tipo::Ponto && f.idxExpoente < 0)
            f.idxPonto = i;
        else if (it.tipo == Tipo::Expoente && f.idxExpoente < 0)
            f.idxExpoente = i;
        else if (it.tipo == Tipo::Digito) {
            if (f.primeiroDigito < 0)
                f.primeiroDigito = i;
            if (f.idxPonto < 0 && f.idxExpoente < 0)
                f.ultimoDigitoInteiro = i;
            else if (f.idxPonto >= 0 && f.idxExpoente < 0)
                ++f.casas;
        }
    }
    f.casas = std::min(f.casas, 30);
    // Thousands separators between integer placeholders; commas right after the last one
    // scale the number down by a thousand each.
    f.fimInteiro =
        f.idxPonto >= 0 ? f.idxPonto : (f.idxExpoente >= 0 ? f.idxExpoente : int(itens.size()));
    // Example "#,##0": the comma at index 1 lies between placeholders 0 and 4, so it groups. In
    // "#,##0,," the two trailing commas give escala 2, so 1234567 shows "1".
    for (int i = 0; i < f.fimInteiro; ++i) {
        if (itens[i].tipo != Tipo::Milhar)
            continue;
        if (i > f.ultimoDigitoInteiro)
            ++f.escala;
        else if (f.primeiroDigito >= 0 && i > f.primeiroDigito)
            f.milhar = true;
    }
    return f;
}

// The number in scientific notation, the section's literals around it.
QString numeroCientifico(double v, const QList<Item> &itens, const FormaNumero &f)
{
    int digitosExp = 0;
    for (int i = f.idxExpoente + 1; i < itens.size(); ++i)
        if (itens[i].tipo == Tipo::Digito)
            ++digitosExp;
    QString prefixo, sufixo;
    for (int i = 0; i < itens.size(); ++i) {
        if (itens[i].tipo != Tipo::Literal)
            continue;
        (f.primeiroDigito >= 0 && i < f.primeiroDigito ? prefixo : sufixo) += itens[i].texto;
    }
    return prefixo +
           cientifico(std::fabs(v),
                      f.casas,
                      false,
                      std::max(digitosExp, 1),
                      itens[f.idxExpoente].texto == QLatin1String("+")) +
           sufixo;
}

// Integer part, filled from the right: each placeholder takes a digit, literals between them
// stay in place ("00\.000\.000\/0000\-00"), digits left over go before the first one.
QString parteInteira(double v, const QList<Item> &itens, const FormaNumero &f, const Partes &p)
{
    // True when any placeholder precedes the point or exponent.
    bool temDigitoInteiro = false;
    for (int i = 0; i <= f.ultimoDigitoInteiro; ++i)
        temDigitoInteiro |= itens[i].tipo == Tipo::Digito;
    QString inteiro;
    // With grouping the placeholders collapse into one run: the digits are padded to the count of
    // '0' placeholders and grouped by agrupa. Literals after the first placeholder move behind the
    // number: "(#,##0)" with 1235 gives "(1.235)".
    if (f.milhar) {
        int minimo = 0;
        for (int i = 0; i < f.fimInteiro; ++i)
            if (itens[i].tipo == Tipo::Digito && itens[i].texto == QLatin1String("0"))
                ++minimo;
        QString d = p.inteiro.rightJustified(minimo, QLatin1Char('0'));
        QString antes, depois;
        for (int i = 0; i < f.fimInteiro; ++i) {
            if (itens[i].tipo == Tipo::Literal)
                (i < f.primeiroDigito ? antes : depois) += itens[i].texto;
            else if (itens[i].tipo == Tipo::Geral || itens[i].tipo == Tipo::Texto)
                depois += textoGeral(v);
        }
        return antes + agrupa(d) + depois;
    }
    QString resto = p.inteiro;
    // Despite its name, this is the leftmost integer placeholder, which receives all the digits
    // left over.
    int ultimoPlaceholderDaEsquerda = -1;
    for (int i = 0; i < f.fimInteiro; ++i)
        if (itens[i].tipo == Tipo::Digito) {
            ultimoPlaceholderDaEsquerda = i;
            break;
        }
    for (int i = f.fimInteiro - 1; i >= 0; --i) {
        const Item &it = itens[i];
        if (it.tipo == Tipo::Literal) {
            inteiro.prepend(it.texto);
        } else if (it.tipo == Tipo::Geral || it.tipo == Tipo::Texto) {
            inteiro.prepend(textoGeral(v));
        } else if (it.tipo == Tipo::Digito) {
            // Extra digits all go to the leftmost placeholder: 12345 under "0" still shows
            // "12345".
            if (i == ultimoPlaceholderDaEsquerda && resto.size() > 1) {
                inteiro.prepend(resto);
                resto.clear();
            } else if (!resto.isEmpty()) {
                inteiro.prepend(resto.right(1));
                resto.chop(1);
            } else if (it.texto == QLatin1String("0")) {
                inteiro.prepend(QLatin1Char('0'));
            } else if (it.texto == QLatin1String("?")) {
                inteiro.prepend(QLatin1Char(' '));
            }
        }
    }
    // Example ".00" with 12.5: there is no integer placeholder, so "12" is appended and then ",50"
    // follows.
    if (!temDigitoInteiro && !p.inteiro.isEmpty() && f.idxPonto >= 0)
        inteiro += p.inteiro; // ".00" still shows the integer part
    return inteiro;
}

// What follows the integer part: the decimal comma and places, or the literals.
QString parteFracao(double v, const QList<Item> &itens, const FormaNumero &f, const Partes &p)
{
    QString r;
    if (f.idxPonto < 0) {
        for (int i = f.fimInteiro; i < itens.size(); ++i)
            if (itens[i].tipo == Tipo::Literal)
                r += itens[i].texto;
        return r;
    }
    // Trailing zeros under '#' vanish, under '?' turn into blanks.
    QList<int> posicoes;
    for (int i = f.idxPonto + 1; i < itens.size(); ++i)
        if (itens[i].tipo == Tipo::Digito)
            posicoes << i;
    QStringList digitos;
    for (int k = 0; k < posicoes.size(); ++k)
        digitos << (k < p.fracao.size() ? QString(p.fracao.at(k)) : QStringLiteral("0"));
    // Walks back from the last place and stops at the first nonzero digit or '0' placeholder. For
    // 1.5 under "0.0#", the '#' place drops its zero, giving "1,5".
    for (int k = posicoes.size() - 1; k >= 0; --k) {
        if (digitos[k] != QLatin1String("0"))
            break;
        const QString &ph = itens[posicoes[k]].texto;
        if (ph == QLatin1String("#"))
            digitos[k].clear();
        else if (ph == QLatin1String("?"))
            digitos[k] = QStringLiteral(" ");
        else
            break;
    }
    // The comma is written whenever there is a point, so 1 under "0.##" gives "1,".
    r += QLatin1Char(',');
    int k = 0;
    for (int i = f.idxPonto + 1; i < itens.size(); ++i) {
        const Item &it = itens[i];
        // Milhar and Porcento items print nothing here; a percent sign comes from its own literal.
        if (it.tipo == Tipo::Digito)
            r += k < digitos.size() ? digitos[k++] : QString();
        else if (it.tipo == Tipo::Literal)
            r += it.texto;
        else if (it.tipo == Tipo::Geral || it.tipo == Tipo::Texto)
            r += textoGeral(v);
    }
    return r;
}

// v must already be non-negative; sinal adds the minus. Example "0.00%" with 0.1234: the value
// becomes 12.34, giving "12,34%".
QString numero(double v, const QList<Item> &itens, bool sinal)
{
    const FormaNumero f = formaNumero(itens);
    for (int k = 0; k < f.porcento; ++k)
        v *= 100.0;
    for (int k = 0; k < f.escala; ++k)
        v /= 1000.0;
    const QString menos = sinal ? QStringLiteral("-") : QString();
    if (f.idxExpoente >= 0)
        return menos + numeroCientifico(v, itens, f);
    // One rounding serves both halves, so a carry reaches the integer part: 9.996 under "0.00"
    // gives "10,00".
    const Partes p = arredonda(v, f.casas);
    return menos + parteInteira(v, itens, f, p) + parteFracao(v, itens, f, p);
}

// ---- dates ------------------------------------------------------------------------------

struct Momento
{
    // dia 0 is the 1900 system's day before 01/01/1900; months are 1 to 12.
    int ano = 1900, mes = 1, dia = 0, diaSemana = 0; // 0 Sunday
    qint64 segundosTotais = 0;                       // since serial 0, for elapsed times
    int hora = 0, minuto = 0, segundo = 0;
};

// Fills m from a serial and returns false when the serial is negative, not finite or beyond
// SerialMaximo. In the 1900 system serials from 61 on are shifted back one day to skip the counted
// 29/02/1900.
bool momento(double serial, bool data1904, Momento &m)
{
    if (!std::isfinite(serial) || serial < 0 || serial > SerialMaximo)
        return false;
    // Rounded to the nearest second: 0.5 gives 43200 s, or 12:00:00. A fraction within half a
    // second of the next day rolls into it.
    const qint64 total = qint64(std::llround(serial * 86400.0));
    m.segundosTotais = total;
    const qint64 dias = total / 86400;
    const int s = int(total % 86400);
    m.hora = s / 3600;
    m.minuto = s / 60 % 60;
    m.segundo = s % 60;
    QDate d;
    if (data1904) {
        d = QDate(1904, 1, 1).addDays(dias);
        // dayOfWeek runs 1 Monday to 7 Sunday, so mod 7 gives Sunday 0.
        m.diaSemana = d.dayOfWeek() % 7;
    } else if (dias == 0) {
        // Serial under 1 is day 0 of January 1900, shown as 00/01/1900, a Saturday.
        m.ano = 1900, m.mes = 1, m.dia = 0, m.diaSemana = 6;
        return true;
    } else if (dias == 60) { // the day the 1900 system counts though it never was
        m.ano = 1900, m.mes = 2, m.dia = 29, m.diaSemana = 3;
        return true;
    } else {
        // Serial 1 is 31/12/1899 plus 1, or 01/01/1900; serial 61 is 30/12/1899 plus 61, or
        // 01/03/1900.
        d = QDate(1899, 12, dias < 60 ? 31 : 30).addDays(dias);
        // Counted from the serial, not from QDate: serial 1 gives 0 (Sunday) and serial 61 gives 4
        // (Thursday), continuous through the counted 29 February.
        m.diaSemana = int((dias + 6) % 7);
    }
    if (!d.isValid())
        return false;
    m.ano = d.year();
    m.mes = d.month();
    m.dia = d.day();
    return true;
}

// Renders each date item from one Momento and copies literals in between. A serial momento rejects
// gives Estouro instead.
QString data(double v, const QList<Item> &itens, bool data1904)
{
    Momento m;
    if (!momento(v, data1904, m))
        return Estouro;
    bool dozeHoras = false;
    // One AM/PM or A/P item anywhere switches every hour in the section to the 12-hour clock.
    for (const Item &it : itens)
        dozeHoras |= it.texto == QLatin1String("am/pm") || it.texto == QLatin1String("a/p");
    // "m" is minutes right after an hour or right before seconds.
    QList<int> datas;
    // Only date items are listed, so the minute test below looks past literals such as ':'.
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].tipo == Tipo::Data)
            datas << i;
    auto dois = [](int n) {
        return QString::number(n).rightJustified(2, QLatin1Char('0'));
    };
    QString r;
    for (int i = 0; i < itens.size(); ++i) {
        const Item &it = itens[i];
        if (it.tipo != Tipo::Data) {
            if (it.tipo == Tipo::Literal)
                r += it.texto;
            continue;
        }
        const QString &t = it.texto;
        const QChar c = t.at(0);
        if (t.startsWith(QLatin1Char('['))) {
            // Elapsed items count from serial 0, zero-padded to the number of bracketed letters:
            // 1.5 under "[h]:mm:ss" gives 36 hours, so "36:00:00".
            const qint64 n = t.at(1) == QLatin1Char('h')   ? m.segundosTotais / 3600
                             : t.at(1) == QLatin1Char('m') ? m.segundosTotais / 60
                                                           : m.segundosTotais;
            r += QString::number(n).rightJustified(int(t.size()) - 2, QLatin1Char('0'));
        } else if (t == QLatin1String("am/pm")) {
            r += m.hora < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (t == QLatin1String("a/p")) {
            r += m.hora < 12 ? QStringLiteral("A") : QStringLiteral("P");
        } else if (c == QLatin1Char('y')) {
            // y and yy give two digits; three or more y give the full year.
            r += t.size() <= 2 ? dois(m.ano % 100) : QString::number(m.ano);
        } else if (c == QLatin1Char('d')) {
            // d and dd give the day of the month; ddd gives the abbreviated weekday, dddd or more
            // the full weekday.
            if (t.size() == 1)
                r += QString::number(m.dia);
            else if (t.size() == 2)
                r += dois(m.dia);
            else if (t.size() == 3)
                r += QString::fromUtf8(DiasAbreviados[m.diaSemana]);
            else
                r += QString::fromUtf8(Dias[m.diaSemana]);
        } else if (c == QLatin1Char('h')) {
            int h = m.hora;
            if (dozeHoras)
                h = h % 12 == 0 ? 12 : h % 12;
            r += t.size() == 1 ? QString::number(h) : dois(h);
        } else if (c == QLatin1Char('s')) {
            r += t.size() == 1 ? QString::number(m.segundo) : dois(m.segundo);
        } else if (c == QLatin1Char('m')) {
            const int pos = int(datas.indexOf(i));
            // m or mm means minutes right after an hour item or right before a seconds item:
            // "h:mm" and "mm:ss" give minutes, "dd/mm/yyyy" gives the month.
            const bool depoisDeHora =
                pos > 0 && (itens[datas[pos - 1]].texto.startsWith(QLatin1Char('h')) ||
                            itens[datas[pos - 1]].texto.startsWith(QLatin1String("[h")));
            const bool antesDeSegundo =
                pos + 1 < datas.size() && itens[datas[pos + 1]].texto.startsWith(QLatin1Char('s'));
            const bool minuto = t.size() <= 2 && (depoisDeHora || antesDeSegundo);
            // As a month: m gives 1, mm 01, mmm the abbreviation, mmmmm the first letter, and mmmm
            // or six or more letters the full name.
            if (minuto)
                r += t.size() == 1 ? QString::number(m.minuto) : dois(m.minuto);
            else if (t.size() == 1)
                r += QString::number(m.mes);
            else if (t.size() == 2)
                r += dois(m.mes);
            else if (t.size() == 3)
                r += QString::fromUtf8(MesesAbreviados[m.mes - 1]);
            else if (t.size() == 5)
                r += QString::fromUtf8(Meses[m.mes - 1]).left(1);
            else
                r += QString::fromUtf8(Meses[m.mes - 1]);
        }
    }
    return r;
}

} // namespace

// Ids not listed, among them 0, 12, 13, 23 to 36 and 41 to 44, fall to "General". Ids 37 to 40
// share the accounting codes of 5 and 6, and 45 and 47 give the same code.
QString formatoEmbutido(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 5:
    case 37:
    case 38:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 6:
    case 7:
    case 8:
    case 39:
    case 40:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("dd/mm/yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("hh:mm");
    case 21:
        return QStringLiteral("hh:mm:ss");
    case 22:
        return QStringLiteral("dd/mm/yyyy hh:mm");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("General");
    }
}

bool formatoDeData(const QString &codigo)
{
    // Only the first section decides; value(0) gives an empty section for an empty code.
    return secaoDeData(secoes(codigo).value(0));
}

// Uses the same fields as date display, so the same range and rounding to the second apply. Day 0
// (serials under 1) and 29/02/1900 are not valid QDates, so these give an invalid QDateTime.
QDateTime dataDeSerial(double serial, bool data1904)
{
    Momento m;
    if (!momento(serial, data1904, m))
        return {};
    const QDate d(m.ano, m.mes, m.dia);
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime(m.hora, m.minuto, m.segundo));
}

QString textoGeral(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("#NÚM!");
    if (v == 0.0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    // From 1E+11 up and below 1E-5 the number goes to scientific notation with five decimals and
    // trailing zeros trimmed: 123456789012 gives "1,23457E+11".
    if (a >= 1e11 || a < 1e-5)
        return cientifico(v, 5, true, 2, true);
    // Eleven characters in all, as in a column of the standard width.
    const Partes inteiro = arredonda(a, 0);
    const int digitosInteiros = std::max(1, int(inteiro.inteiro.size()));
    const int casas = std::max(0, 11 - (v < 0 ? 1 : 0) - digitosInteiros - 1);
    const Partes p = arredonda(a, casas);
    QString fracao = p.fracao;
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    QString r = v < 0 ? QStringLiteral("-") : QString();
    r += p.inteiro.isEmpty() ? QStringLiteral("0") : p.inteiro;
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    return r == QLatin1String("-0") ? QStringLiteral("0") : r;
}

// The text for valor under codigo, choosing the section by sign. A negative value in its own
// section is shown as its magnitude, so parentheses or other literals mark it. Date sections,
// sections without placeholders, and numeric sections each take their own path.
QString textoExibido(double valor, const QString &codigo, bool data1904)
{
    const QStringList s = secoes(codigo);
    QString secao = s.value(0);
    bool sinal = valor < 0;
    // Example "#,##0 ;(#,##0)" with -1234.5: the second section applies to 1234.5, giving
    // "(1.235)".
    if (valor < 0 && s.size() >= 2) {
        secao = s.at(1); // the negative section shows its own sign, if any
        sinal = false;
    } else if (valor == 0 && s.size() >= 3) {
        // Zero takes the third section only when at least three exist; otherwise the first.
        secao = s.at(2);
    }
    const bool ehData = secaoDeData(secao);
    // A negative value under a date section has no date and gives "########".
    if (ehData)
        return data(valor, itens(secao, true), data1904);
    const QList<Item> lista = itens(secao, false);
    bool temNumero = false;
    for (const Item &it : lista)
        temNumero |= it.tipo == Tipo::Digito;
    if (!temNumero) {
        // "General", "@" or only literals: the literals with the number in general form where
        // the format asks for it.
        QString r;
        bool algum = false;
        for (const Item &it : lista) {
            if (it.tipo == Tipo::Literal) {
                r += it.texto;
            } else if (it.tipo == Tipo::Geral || it.tipo == Tipo::Texto) {
                // Passes the magnitude when the negative section was chosen, since that section
                // supplies its own sign.
                r += textoGeral(sinal || s.size() < 2 ? valor : std::fabs(valor));
                algum = true;
            }
        }
        if (lista.isEmpty())
            return secao.isEmpty() && s.size() > 1 ? QString() : textoGeral(valor);
        // A literal-only section used for a negative in a one-section code still gets the minus.
        return algum ? r : (sinal ? QStringLiteral("-") + r : r);
    }
    // numero gets the magnitude; sinal alone decides whether a minus is written.
    return numero(std::fabs(valor), lista, sinal);
}
