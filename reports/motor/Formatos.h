#pragma once

// Display formats of the report objects, shown the Brazilian way. The patterns are written as
// the report layouts of the product's era wrote them (thousands "," and decimals "." in the
// pattern); the text shows "." for thousands and "," for decimals.

#include <QString>
#include <QVariant>

class FormatoExibicao
{
public:
    enum class Tipo {
        Nenhum,    // the value's plain text
        Numero,    // "#,##0.00", "0.00;(0.00);-", "R$ #,##0.00"
        Data,      // "dd/mm/yyyy", "dd/mm/yyyy hh:nn", "mmmm/yyyy"
        Mascara,   // "99/99999999", "99/9999999-9", "00.000.000/0000-00"
        Numeracao, // "registro:NR_RAS": a record's number through FormataNumero
    };

    // The kind follows the pattern: "numero:", "data:" or "mascara:" in front chooses it;
    // "registro:" followed by a number column's name (NR_RAS, NR_RVS, NR_RP, NR_RF, NR_DI,
    // NR_RE, ID_NBS) shows the record's number the way every screen and workbook shows it;
    // otherwise a pattern with the digit 9 is a mask, one with day, month, year or time
    // letters and no "#" or "0" is a date, one made of "#", "0", "," and "." (with quoted text
    // and ";" sections) is a number, and any other is a mask. Empty: Nenhum. Never throws:
    // any text is some format.
    static FormatoExibicao le(const QString &padrao);
    // False for a "registro:" format naming no number column (the layout check refuses it).
    bool valido() const;

    Tipo tipo = Tipo::Nenhum;
    QString padrao; // without the kind prefix
    // Null shows as blank; when false, a number format shows null as zero.
    bool brancoSeNulo = true;
    // A value that shows as zero is left blank.
    bool ocultaZeros = false;
};

// The value as the format shows it. A value the format does not fit (text under a number
// format, say) shows its plain text; nothing is ever hidden but nulls and, on request, zeros.
QString formata(const QVariant &valor, const FormatoExibicao &formato);

// The plain text of a value: whole numbers as digits, decimals with "," and no thousands
// separator, dates dd/mm/yyyy, times hh:mm:ss, booleans "True"/"False", null empty.
QString textoSimples(const QVariant &valor);

// Delphi-style number pattern (sections "positive;negative;zero", "0" digit, "#" optional
// digit, "," thousands, "." decimals, quoted literal text), pt-BR separators in the result.
// Rounds half away from zero on the decimal value (1.005 -> "1,01").
QString formataNumero(double valor, const QString &padrao);
// Delphi-style date pattern: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "m"
// after an hour is minutes, quoted literal text; Portuguese month and day names.
QString formataData(const QDateTime &valor, const QString &padrao);
// Places the characters of the text into the placeholders of the mask (0 9 # L l A a C c;
// "\" escapes the next character; a ";..." tail is ignored). A text that already has the
// mask's literals stays as it is; characters beyond the mask are kept at the end.
QString aplicaMascaraTexto(const QString &texto, const QString &mascara);
