#include "reports/motor/Medidas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

constexpr double pontosPorPolegada = 720;
constexpr double mmPorPonto = 25.4 / pontosPorPolegada;

const QImage &dispositivo()
{
    static const QImage d = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        const int porMetro = qRound(pontosPorPolegada / 0.0254);
        i.setDotsPerMeterX(porMetro);
        i.setDotsPerMeterY(porMetro);
        return i;
    }();
    return d;
}

} // namespace

namespace Medidas {

double alturaLinha(const QFont &fonte)
{
    return QFontMetricsF(fonte, &dispositivo()).lineSpacing() * mmPorPonto;
}

double larguraTexto(const QString &texto, const QFont &fonte)
{
    return QFontMetricsF(fonte, &dispositivo()).horizontalAdvance(texto) * mmPorPonto;
}

QStringList linhas(const QString &texto, const QFont &fonte, double largura, bool quebra)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragrafos = t.split(QLatin1Char('\n'));
    if (!quebra)
        return paragrafos;
    const double larguraPontos = std::max(1.0, largura / mmPorPonto);
    const QFontMetricsF fm(fonte, &dispositivo());
    QStringList r;
    for (const QString &p : paragrafos) {
        if (p.isEmpty() || fm.horizontalAdvance(p) <= larguraPontos) {
            r << p;
            continue;
        }
        QTextLayout tl(p, fonte, &dispositivo());
        QTextOption op;
        op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(op);
        tl.beginLayout();
        for (QTextLine l = tl.createLine(); l.isValid(); l = tl.createLine()) {
            l.setLineWidth(larguraPontos);
            QString linha = p.mid(l.textStart(), l.textLength());
            while (linha.endsWith(QLatin1Char(' ')))
                linha.chop(1);
            r << linha;
        }
        tl.endLayout();
    }
    return r;
}

} // namespace Medidas
