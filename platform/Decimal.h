#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// Exact decimals: an amount is an integer at a fixed scale (cents at scale 2, rates at scale 8),
// never a double. Every parse, rounding and formatting of such amounts goes through here so that
// a value read, stored and shown rounds the same way everywhere.
//
// Rounding is half up on the magnitude, so negatives round away from zero (-0.125 -> -0.13), as
// the database does for NUMERIC columns. At most 18 digits at the scale are accepted: more could
// not be stored in NUMERIC(18,x) and could overflow 64 bits.

enum class SeparadorDecimal {
    Ponto,  // "-1234.5": database text, service answers
    Virgula // "-1.234,5" or "-1234,5": what a user types in Brazil; dots only group thousands
};

// The text at the scale (0 to 18 places), blanks around ignored. Empty when it is not a number:
// empty text, a lone sign, letters, a second separator, misplaced thousands dots, too many
// digits.
std::optional<qint64>
leDecimal(QStringView texto, int escala, SeparadorDecimal separador = SeparadorDecimal::Ponto);

// The integer at the scale as text with every decimal place: (-123, 2) -> "-1.23".
QString
formataDecimal(qint64 valor, int escala, SeparadorDecimal separador = SeparadorDecimal::Ponto);

// Whether a value holds a whole number type (of any width) or any number type (floating ones
// too): how a column or an expression's value is told apart from text and dates.
bool tipoInteiro(const QVariant &valor);
bool tipoNumerico(const QVariant &valor);

// As a Brazilian screen shows an amount ("#,##0.00"): thousands grouped with dots, the decimal
// comma, every place of the scale: (-123456, 2) -> "-1.234,56".
QString formataDecimalAgrupado(qint64 valor, int escala);
// A column value shown that way: empty for null, the value's own text when it is no number.
QString textoDecimalAgrupado(const QVariant &valor, int escala);

// A column value at the scale: integers are exact, a double counts as the shortest decimal that
// reads back as it (1.005 is 1.005, not 1.00499...), text is read with the dot. Null is zero.
// Empty when the value is not a number or does not fit.
std::optional<qint64> decimalDoValor(const QVariant &valor, int escala);

// 10 to the power (0 to 18).
qint64 potenciaDez(int expoente);
