#include "reports/motor/Medidas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QImage &dispositivo()
{
    static const QImage d = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        const int porMetro = qRound(Medidas::pontosPorPolegada / 0.0254);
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
    return QFontMetricsF(fonte, &dispositivo()).lineSpacing() * Medidas::mmPorPonto;
}

double larguraTexto(const QString &texto, const QFont &fonte)
{
    return QFontMetricsF(fonte, &dispositivo()).horizontalAdvance(texto) * Medidas::mmPorPonto;
}

namespace {

// Where each line of `p` (one paragraph) begins and how long it is, as QTextLayout breaks it.
// The layout is run over a window of the paragraph a few lines long, its lines but the last
// are kept (the last may end only because the window does), and the next window starts after
// them: each character is laid out a bounded number of times, so the time is linear in the
// paragraph's length even for one endless word, where a layout of the whole paragraph is not.
void quebraParagrafo(const QString &p,
                     const QFont &fonte,
                     double larguraPontos,
                     QList<QPair<qsizetype, qsizetype>> &saida)
{
    const QFontMetricsF fm(fonte, &dispositivo());
    // Characters of the narrowest kind that fit in a line, for the window's size.
    const double menor = std::max(0.1, fm.horizontalAdvance(QLatin1Char('i')));
    const qsizetype porLinha = qsizetype(larguraPontos / menor) + 1;
    qsizetype janela = std::max<qsizetype>(256, 4 * porLinha);
    qsizetype inicio = 0;
    while (inicio < p.size()) {
        const qsizetype tamanho = std::min(janela, p.size() - inicio);
        const bool fim = inicio + tamanho >= p.size();
        QTextLayout tl(p.mid(inicio, tamanho), fonte, &dispositivo());
        QTextOption op;
        op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(op);
        tl.beginLayout();
        QList<QPair<qsizetype, qsizetype>> daJanela;
        for (QTextLine l = tl.createLine(); l.isValid(); l = tl.createLine()) {
            l.setLineWidth(larguraPontos);
            daJanela.append({inicio + l.textStart(), l.textLength()});
        }
        tl.endLayout();
        if (daJanela.isEmpty())
            break;
        if (!fim) {
            if (daJanela.size() < 2) {
                // One line filled the whole window: a larger window shows where it ends.
                janela *= 2;
                continue;
            }
            daJanela.removeLast();
        }
        saida.append(daJanela);
        const auto &ultima = daJanela.last();
        if (ultima.first + ultima.second <= inicio) {
            janela *= 2; // nothing consumed (not expected): look further
            continue;
        }
        inicio = ultima.first + ultima.second;
    }
}

} // namespace

qsizetype caracteresPorPagina(const QFont &fonte, double largura, double altura)
{
    const QFontMetricsF fm(fonte, &dispositivo());
    double menor = fm.horizontalAdvance(QLatin1Char('i'));
    for (const QChar c : QStringLiteral(".,:;'|l!"))
        menor = std::min(menor, fm.horizontalAdvance(c));
    const double porLinha = largura / Medidas::mmPorPonto / std::max(0.1, menor);
    const double linhasPagina = altura / Medidas::mmPorPonto / std::max(0.1, fm.lineSpacing());
    return std::max<qsizetype>(1, qsizetype(std::ceil(porLinha) * std::ceil(linhasPagina)));
}

QString corta(const QString &texto, qsizetype maximo)
{
    if (texto.size() <= maximo)
        return texto;
    return texto.left(maximo) + marcaCorte;
}

QStringList linhas(const QString &texto, const QFont &fonte, double largura, bool quebra)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragrafos = t.split(QLatin1Char('\n'));
    if (!quebra)
        return paragrafos;
    const double larguraPontos = std::max(1.0, largura / Medidas::mmPorPonto);
    const QFontMetricsF fm(fonte, &dispositivo());
    QStringList r;
    for (const QString &p : paragrafos) {
        // A short paragraph that fits is measured at once; a long one cannot fit anyway.
        if (p.isEmpty() || (p.size() <= 4096 && fm.horizontalAdvance(p) <= larguraPontos)) {
            r << p;
            continue;
        }
        QList<QPair<qsizetype, qsizetype>> partes;
        quebraParagrafo(p, fonte, larguraPontos, partes);
        for (const auto &[inicio, tamanho] : partes) {
            QString linha = p.mid(inicio, tamanho);
            while (linha.endsWith(QLatin1Char(' ')))
                linha.chop(1);
            r << linha;
        }
    }
    return r;
}

} // namespace Medidas
