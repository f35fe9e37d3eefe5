/*
 * Converts between column numbers and A1 addresses, works on cell rectangles whose corners may
 * come in either order, and turns the spreadsheet program's colour numbers into 0xRRGGBB. Each
 * IntervaloPlanilha comparison normalises both rectangles first, so stored corners are never
 * reordered.
 */
#include "platform/planilha/Planilha.h"

#include "platform/Erros.h"
#include "platform/planilha/FormatoNumero.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// Uses base 26 with no zero digit, hence the -1 before each step: 28 gives remainder 1 (B), then
// (28 - 1) / 26 = 1 gives A, so "AB".
QString ColunaPlanilha(int coluna)
{
    QString letras;
    while (coluna > 0) {
        const int resto = (coluna - 1) % 26;
        letras.prepend(QChar('A' + resto));
        coluna = (coluna - 1) / 26;
    }
    return letras;
}

bool enderecoCelula(const QString &endereco, int &linha, int &coluna)
{
    // Dollar signs are removed, so "$B$7" reads as B7: column 2, row 7, giving linha 6 and coluna
    // 1.
    const QString e = endereco.trimmed().toUpper().remove('$');
    int i = 0;
    int c = 0;
    while (i < e.size() && e[i] >= 'A' && e[i] <= 'Z') {
        c = c * 26 + (e[i].unicode() - 'A' + 1);
        // Stops as soon as the letters pass the last column, 16384, so a long run of letters
        // cannot overflow c.
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == e.size())
        return false;
    bool ok = false;
    const int l = e.mid(i).toInt(&ok);
    // toInt alone would accept a leading sign, as in "A+5"; requiring a digit right after the
    // letters refuses it.
    if (!ok || l < 1 || l > 1048576 || !e[i].isDigit())
        return false;
    linha = l - 1;
    coluna = c - 1;
    return true;
}

IntervaloPlanilha::IntervaloPlanilha(int l1, int c1, int l2, int c2)
    : linha1(l1)
    , coluna1(c1)
    , linha2(l2)
    , coluna2(c2)
{
}

IntervaloPlanilha::IntervaloPlanilha(const QString &primeira, const QString &ultima)
{
    if (!enderecoCelula(primeira, linha1, coluna1) || !enderecoCelula(ultima, linha2, coluna2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
}

IntervaloPlanilha IntervaloPlanilha::normalizado() const
{
    return {std::min(linha1, linha2),
            std::min(coluna1, coluna2),
            std::max(linha1, linha2),
            std::max(coluna1, coluna2)};
}

bool IntervaloPlanilha::contem(int linha, int coluna) const
{
    const IntervaloPlanilha n = normalizado();
    return linha >= n.linha1 && linha <= n.linha2 && coluna >= n.coluna1 && coluna <= n.coluna2;
}

bool IntervaloPlanilha::cruza(const IntervaloPlanilha &outro) const
{
    const IntervaloPlanilha a = normalizado(), b = outro.normalizado();
    // Two inclusive ranges cross when they overlap on both axes; sharing a single edge cell
    // counts.
    return a.linha1 <= b.linha2 && b.linha1 <= a.linha2 && a.coluna1 <= b.coluna2 &&
           b.coluna1 <= a.coluna2;
}

QString IntervaloPlanilha::texto() const
{
    const IntervaloPlanilha n = normalizado();
    // Shifts back to 1-based for display: (2, 0, 2, 4) gives "A3:E3".
    const QString a = ColunaPlanilha(n.coluna1 + 1) + QString::number(n.linha1 + 1);
    if (n.linha1 == n.linha2 && n.coluna1 == n.coluna2)
        return a;
    return a + ':' + ColunaPlanilha(n.coluna2 + 1) + QString::number(n.linha2 + 1);
}

bool IntervaloPlanilha::operator==(const IntervaloPlanilha &o) const
{
    // Comparing normalised copies makes (5, 5, 0, 0) equal to (0, 0, 5, 5).
    const IntervaloPlanilha a = normalizado(), b = o.normalizado();
    return a.linha1 == b.linha1 && a.coluna1 == b.coluna1 && a.linha2 == b.linha2 &&
           a.coluna2 == b.coluna2;
}

CorPlanilha CorPlanilha::deOle(quint32 bgr)
{
    // Swaps the low and high bytes: 255, red in BGR, becomes 0xFF0000.
    return deRgb(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

namespace {

// The spreadsheet program's default palette, indexes 1 to 56.
constexpr quint32 paletaPadrao[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

CorPlanilha CorPlanilha::daPaleta(int indice)
{
    // Indexes are 1-based, so index 1 reads the table's first entry.
    if (indice < 1 || indice > 56)
        throw Erro(QStringLiteral("Cor fora da paleta: %1").arg(indice));
    return deRgb(paletaPadrao[indice - 1]);
}
