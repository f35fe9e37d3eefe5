#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// How the engine measures text, in millimetres, on a device of its own at a fixed resolution:
// the pages come out the same on every screen and printer, and whoever draws them uses these
// same measures.
namespace Medidas {

// The engine measures text at 720 dots per inch; text is drawn in those dots so that every line
// lands where the engine measured it, whatever the device.
constexpr double pontosPorPolegada = 720;
constexpr double mmPorPonto = 25.4 / pontosPorPolegada;

// Inner margins of a text object's box.
constexpr double folgaHorizontal = 0.5;
constexpr double folgaVertical = 0.25;

double alturaLinha(const QFont &fonte);
double larguraTexto(const QString &texto, const QFont &fonte);
// What ends a text cut because it holds more than a page can show.
inline const QString marcaCorte = QStringLiteral(" [...]");

// How many characters a page body of `largura` x `altura` mm can show at most in the font: its
// lines times the narrowest characters a line holds.
qsizetype caracteresPorPagina(const QFont &fonte, double largura, double altura);
// The text, or its first `maximo` characters followed by marcaCorte when it is longer.
QString corta(const QString &texto, qsizetype maximo);

// The lines the text shows in a box `largura` wide: its own line breaks ("\r\n", "\r" or
// "\n"), and, when `quebra`, breaks at word boundaries (inside a word too long for the line).
// The time is linear in the text's length, however long its words.
QStringList linhas(const QString &texto, const QFont &fonte, double largura, bool quebra);

} // namespace Medidas
