#pragma once

// What the registration forms accept as typed by hand: a registry number that fills its mask
// (digits only, as many as the registry gives) and a batch protocol of the registry's shape.
// Each check returns why the text cannot be stored, naming the field; empty when it can. An
// empty text is none typed and is accepted (it empties the column).

#include <QString>

// Digit counts of the registry numbers' masks.
constexpr int DigitosNumeroRegistro = 10;  // NR_RAS, NR_RVS: 99/99999999
constexpr int DigitosNumeroPagamento = 12; // NR_RP, NR_RF, NR_RPC: 99/9999999999
constexpr int DigitosNumeroAditivo = 3;    // NR_ADITIVO: 999

// The number typed in a box masked with `digitos` digits, as shown (the mask's '/', '.' and
// blanks, and its blank character '_', are passed over). Refused: letters or other signs, fewer
// digits than the mask holds ("incompleto"), more.
QString recusaNumeroDigitado(const QString &campo, const QString &texto, int digitos);

// A protocol is two letters and ten digits ("IR2025000123"), read trimmed and upper-cased.
QString recusaProtocoloDigitado(const QString &texto);
