/*
 * Draws prepared pages with QPainter and exports them as PDF, HTML and OpenDocument text. A text
 * item is placed line by line by disposicao, which the painter, the HTML writer and the
 * OpenDocument writer all share, so alignment and justification agree across outputs. PDF draws
 * each page through desenhaPagina onto a QPdfWriter, and HTML places every item absolutely in
 * millimetres. OpenDocument turns each page's text lines and pictures into paragraphs with tab
 * stops, and drops lines, rectangles, fills and borders. Every export writes through Gravacao, so
 * the target file is replaced only when commit succeeds.
 */
#include "reports/motor/Saida.h"

#include "platform/Erros.h"
#include "reports/motor/Layout.h"
#include "reports/motor/Medidas.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A text line as the page shows it: its top left corner in millimetres, and for a justified
// line the room added at each blank.
struct LinhaPosta
{
    QString texto;
    double x = 0;
    double y = 0;
    // Zero for every line that is not spread.
    double extraPorEspaco = 0;
};

QRectF areaInterna(const ItemPreparado &it)
{
    // The box shrunk by the horizontal gap at left and right and by the vertical gap at top and
    // bottom.
    return it.caixa.adjusted(Medidas::folgaHorizontal,
                             Medidas::folgaVertical,
                             -Medidas::folgaHorizontal,
                             -Medidas::folgaVertical);
}

// Where the first line starts: a text taller than its box starts at the top whatever its
// vertical alignment, so its first lines are never the ones cut off.
double topoDasLinhas(const ItemPreparado &it)
{
    const QRectF area = areaInterna(it);
    // Height left over under the lines. In a 20 mm area with 3 lines of 5 mm it is 5, so centred
    // text starts 2.5 mm down and bottom-aligned text starts 5 mm down.
    const double sobra = area.height() - it.linhas.size() * it.alturaLinha;
    if (sobra <= 0)
        return area.top();
    if (it.alinhamento & Qt::AlignVCenter)
        return area.top() + sobra / 2;
    if (it.alinhamento & Qt::AlignBottom)
        return area.top() + sobra;
    return area.top();
}

// A line that the width broke (its successor's first word did not fit on it) is spread over
// the width; a paragraph's last line is not. Only the lines themselves are known here, so the
// break is told from the measures.
bool foiQuebrada(const QString &linha, const QString &seguinte, const QFont &fonte, double largura)
{
    // First word of the next line, leading blanks skipped. A blank next line means the paragraph
    // ended there, so the line was not broken.
    const QString palavra = seguinte.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (palavra.isEmpty())
        return false;
    return Medidas::larguraTexto(linha + QLatin1Char(' ') + palavra, fonte) > largura;
}

QList<LinhaPosta> disposicao(const ItemPreparado &it)
{
    QList<LinhaPosta> r;
    const QRectF area = areaInterna(it);
    double y = topoDasLinhas(it);
    // y advances for every line, empty ones included, so blank lines keep their height.
    for (qsizetype i = 0; i < it.linhas.size(); ++i, y += it.alturaLinha) {
        LinhaPosta l;
        l.texto = it.linhas[i];
        l.y = y;
        const double largura = Medidas::larguraTexto(l.texto, it.fonte);
        // Placed from the measured width; a line wider than the area starts left of it under right
        // or centre alignment, and drawing clips it to the box.
        if (it.alinhamento & Qt::AlignRight)
            l.x = area.right() - largura;
        else if (it.alinhamento & Qt::AlignHCenter)
            l.x = area.left() + (area.width() - largura) / 2;
        else
            l.x = area.left();
        // The last line is never spread. Other lines need a blank, room to spare and a break by
        // width. A 100 mm area holding an 88 mm line with 4 blanks gets 3 mm per blank.
        if ((it.alinhamento & Qt::AlignJustify) && i + 1 < it.linhas.size()) {
            const qsizetype espacos = l.texto.count(QLatin1Char(' '));
            if (espacos > 0 && largura < area.width() &&
                foiQuebrada(l.texto, it.linhas[i + 1], it.fonte, area.width()))
                l.extraPorEspaco = (area.width() - largura) / double(espacos);
        }
        r << l;
    }
    return r;
}

QColor ouPreto(const QColor &c)
{
    return c.isValid() ? c : QColor(Qt::black);
}

// The font at the size that makes its points come out as the engine's dots on this device.
QFont fonteNoDispositivo(const QFont &fonte, const QPaintDevice *dispositivo)
{
    QFont f = fonte;
    // Without a device, 96 dpi is assumed.
    const int dpi = dispositivo ? dispositivo->logicalDpiY() : 96;
    if (fonte.pointSizeF() > 0)
        f.setPointSizeF(fonte.pointSizeF() * Medidas::pontosPorPolegada / dpi);
    return f;
}

void desenhaBordas(QPainter &p, const ItemPreparado &it)
{
    if (!it.bordas)
        return;
    QPen caneta(ouPreto(it.corBorda), it.larguraBorda);
    caneta.setCapStyle(Qt::SquareCap);
    caneta.setJoinStyle(Qt::MiterJoin);
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);
    const QRectF &c = it.caixa;
    constexpr int todas = BordaEsquerda | BordaTopo | BordaDireita | BordaBase;
    // All four sides are drawn as one rectangle so the corners join with mitres; otherwise each
    // side is its own line, and square caps close the corners.
    if ((it.bordas & todas) == todas) {
        p.drawRect(c);
        return;
    }
    if (it.bordas & BordaEsquerda)
        p.drawLine(c.topLeft(), c.bottomLeft());
    if (it.bordas & BordaTopo)
        p.drawLine(c.topLeft(), c.topRight());
    if (it.bordas & BordaDireita)
        p.drawLine(c.topRight(), c.bottomRight());
    if (it.bordas & BordaBase)
        p.drawLine(c.bottomLeft(), c.bottomRight());
}

void desenhaTexto(QPainter &p, const ItemPreparado &it)
{
    if (it.linhas.isEmpty())
        return;
    p.save();
    // Clips to the box, intersected with any clip already set, so overflowing lines are cut; the
    // outer restore undoes the clip.
    p.setClipRect(it.caixa, Qt::IntersectClip);
    QFont fonte = fonteNoDispositivo(it.fonte, p.device());
    // drawText takes a baseline, so drawing at the ascent puts the top of each line at its y.
    const double subida = QFontMetricsF(fonte, p.device()).ascent();
    p.setPen(ouPreto(it.cor));
    for (const LinhaPosta &l : disposicao(it)) {
        if (l.texto.isEmpty())
            continue;
        // Word spacing is given in the font's units, which the scale below turns into mm, so the
        // extra mm is divided by mmPorPonto. It is set per line because each line has its own
        // extra.
        fonte.setWordSpacing(l.extraPorEspaco / Medidas::mmPorPonto);
        p.setFont(fonte);
        p.save();
        // Moves to the line's origin in mm, then scales so that font units come out as mm.
        p.translate(l.x, l.y);
        p.scale(Medidas::mmPorPonto, Medidas::mmPorPonto);
        p.drawText(QPointF(0, subida), l.texto);
        p.restore();
    }
    p.restore();
}

void desenhaItem(QPainter &p, const ItemPreparado &it)
{
    switch (it.tipo) {
    case ItemPreparado::Tipo::Texto:
    case ItemPreparado::Tipo::Retangulo:
        // The fill is painted first so the text and borders land on top of it.
        if (it.preenchimento.isValid())
            p.fillRect(it.caixa, it.preenchimento);
        if (it.tipo == ItemPreparado::Tipo::Texto)
            desenhaTexto(p, it);
        desenhaBordas(p, it);
        break;
    case ItemPreparado::Tipo::Linha: {
        QPen caneta(ouPreto(it.corBorda), it.larguraBorda);
        // Flat caps make the line end exactly at its two points.
        caneta.setCapStyle(Qt::FlatCap);
        p.setPen(caneta);
        p.drawLine(it.linha);
        break;
    }
    case ItemPreparado::Tipo::Figura:
        if (!it.figura.isNull() && !it.areaFigura.isEmpty())
            p.drawImage(it.areaFigura, it.figura);
        break;
    }
}

// Writes through a temporary file that replaces the old one only when complete: a failed
// export leaves the previous file as it was.
class Gravacao
{
public:
    explicit Gravacao(const QString &caminho)
        : m_arquivo(caminho)
    {
        // A file that cannot be opened throws ErroArquivo at once, before any work is done.
        if (!m_arquivo.open(QIODevice::WriteOnly))
            falha();
    }
    QSaveFile &arquivo() { return m_arquivo; }
    void conclui()
    {
        // The target is replaced only here. A failed commit throws, and the existing file stays as
        // it was.
        if (!m_arquivo.commit())
            falha();
    }
    [[noreturn]] void falha() const
    {
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(m_arquivo.fileName(), m_arquivo.errorString()));
    }

private:
    QSaveFile m_arquivo;
};

QPageLayout layoutDaPagina(const PaginaPreparada &pagina)
{
    // A missing or empty size falls back to 210x297 mm.
    QSizeF tamanho =
        pagina.tamanho.isValid() && !pagina.tamanho.isEmpty() ? pagina.tamanho : QSizeF(210, 297);
    // QPageSize gets the upright size and the orientation says landscape, so 297x210 becomes a
    // 210x297 size, Landscape. Margins are zero so the full rect is the page.
    const bool paisagem = tamanho.width() > tamanho.height();
    if (paisagem)
        tamanho.transpose();
    return QPageLayout(QPageSize(tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

QString mm(double v)
{
    // Two decimals: 12.5 becomes "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString cssFonte(const QFont &f)
{
    QString familia = f.family();
    // Quotes and semicolons are removed so the family cannot close the quoted value or the
    // declaration inside the style attribute.
    familia.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    QString r =
        QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
            .arg(familia, QString::number(f.pointSizeF() > 0 ? f.pointSizeF() : 10, 'f', 1));
    if (f.bold())
        r += QStringLiteral("font-weight:bold;");
    if (f.italic())
        r += QStringLiteral("font-style:italic;");
    // Both flags give "text-decoration: underline line-through;".
    if (f.underline() || f.strikeOut())
        r += QStringLiteral("text-decoration:%1%2;")
                 .arg(f.underline() ? QStringLiteral(" underline") : QString(),
                      f.strikeOut() ? QStringLiteral(" line-through") : QString());
    return r;
}

QString cssBordas(const ItemPreparado &it)
{
    if (!it.bordas)
        return {};
    const QString borda = QStringLiteral("%1 solid %2;")
                              .arg(mm(std::max(it.larguraBorda, 0.1)), ouPreto(it.corBorda).name());
    QString r;
    if (it.bordas & BordaEsquerda)
        r += QStringLiteral("border-left:") + borda;
    if (it.bordas & BordaTopo)
        r += QStringLiteral("border-top:") + borda;
    if (it.bordas & BordaDireita)
        r += QStringLiteral("border-right:") + borda;
    if (it.bordas & BordaBase)
        r += QStringLiteral("border-bottom:") + borda;
    return r;
}

QString cssCaixa(const QRectF &c)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(c.left()), mm(c.top()), mm(c.width()), mm(c.height()));
}

QByteArray png(const QImage &imagem)
{
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

QString htmlItem(const ItemPreparado &it)
{
    switch (it.tipo) {
    case ItemPreparado::Tipo::Texto: {
        // Top padding is the distance from the box to the first line, which carries the vertical
        // alignment worked out by topoDasLinhas. Sides get the horizontal gap and the bottom gets
        // none; line-height is alturaLinha in mm.
        QString estilo = cssCaixa(it.caixa) + cssFonte(it.fonte) +
                         QStringLiteral("color:%1;line-height:%2;padding:%3 %4 0;")
                             .arg(ouPreto(it.cor).name(),
                                  mm(it.alturaLinha),
                                  mm(topoDasLinhas(it) - it.caixa.top()),
                                  mm(Medidas::folgaHorizontal));
        // Justification is not set on the div; only lines that disposicao spread get class j.
        if (it.alinhamento & Qt::AlignRight)
            estilo += QStringLiteral("text-align:right;");
        else if (it.alinhamento & Qt::AlignHCenter)
            estilo += QStringLiteral("text-align:center;");
        if (it.preenchimento.isValid())
            estilo += QStringLiteral("background:%1;").arg(it.preenchimento.name());
        estilo += cssBordas(it);
        QString r = QStringLiteral("<div class=\"t\" style=\"%1\">").arg(estilo);
        // Each line is its own paragraph under white-space:pre, so the browser keeps the engine's
        // breaks. Class j with text-align-last spreads that single line.
        for (const LinhaPosta &l : disposicao(it))
            r += l.extraPorEspaco > 0
                     ? QStringLiteral("<p class=\"j\">%1</p>").arg(l.texto.toHtmlEscaped())
                     : QStringLiteral("<p>%1</p>").arg(l.texto.toHtmlEscaped());
        return r + QStringLiteral("</div>\n");
    }
    case ItemPreparado::Tipo::Retangulo: {
        QString estilo = cssCaixa(it.caixa) + cssBordas(it);
        if (it.preenchimento.isValid())
            estilo += QStringLiteral("background:%1;").arg(it.preenchimento.name());
        return QStringLiteral("<div class=\"r\" style=\"%1\"></div>\n").arg(estilo);
    }
    case ItemPreparado::Tipo::Linha: {
        // Drawn in page millimetres: the viewBox is the line's own box, widened by the pen.
        const double w = std::max(it.larguraBorda, 0.1);
        // The line's bounds are widened by the pen width on each side, so a level line still has a
        // box and its stroke is not cut. For (10,20)-(60,20) with 0.3 the box is 9.7, 19.7, 50.6
        // by 0.6.
        const QRectF c = QRectF(it.linha.p1(), it.linha.p2()).normalized().adjusted(-w, -w, w, w);
        return QStringLiteral(
                   "<svg class=\"l\" style=\"%1\" viewBox=\"%2 %3 %4 %5\"><line x1=\"%6\" "
                   "y1=\"%7\" x2=\"%8\" y2=\"%9\" stroke=\"%10\" stroke-width=\"%11\"/></svg>\n")
            .arg(cssCaixa(c))
            .arg(c.left())
            .arg(c.top())
            .arg(c.width())
            .arg(c.height())
            .arg(it.linha.x1())
            .arg(it.linha.y1())
            .arg(it.linha.x2())
            .arg(it.linha.y2())
            .arg(ouPreto(it.corBorda).name())
            .arg(w);
    }
    case ItemPreparado::Tipo::Figura:
        if (it.figura.isNull() || it.areaFigura.isEmpty())
            return {};
        // Embedded as PNG data at the picture's area, not the whole box.
        return QStringLiteral("<img class=\"f\" style=\"%1\" alt=\"%2\" "
                              "src=\"data:image/png;base64,%3\">\n")
            .arg(cssCaixa(it.areaFigura),
                 it.nome.toHtmlEscaped(),
                 QString::fromLatin1(png(it.figura).toBase64()));
    }
    return {};
}

// OpenDocument text flows: each page becomes the rows of text its lines form, the pieces of a
// row placed by tab stops at their left, centre or right edge, the gap above a row kept as
// the paragraph's top margin. Qt's writer measures in pixels at 96 dpi.
constexpr double pixelsPorMm = 96 / 25.4;
// The text width of Qt's OpenDocument page (A4 with 2 cm margins): the writer sets no page
// size of its own, so wider rows are narrowed to it rather than wrapped.
constexpr double larguraUtilOdt = 170;

struct PedacoOdt
{
    // Top of the piece in page mm; pieces are sorted and grouped into rows by it.
    double y = 0;
    double altura = 0;
    double ancora = 0; // mm from the left: the tab stop
    QTextOption::TabType tipo = QTextOption::LeftTab;
    // Left edge of the placed text or picture, used for ordering and for the page's origin.
    double esquerda = 0;
    QString texto;
    QFont fonte;
    QColor cor;
    QImage figura;
    QSizeF tamanhoFigura;
};

QList<PedacoOdt> pedacosDaPagina(const PaginaPreparada &pagina)
{
    QList<PedacoOdt> r;
    for (const ItemPreparado &it : pagina.itens) {
        // A picture becomes one piece anchored at its left edge. Text gives one piece per
        // non-blank line, and every other kind of item is skipped.
        if (it.tipo == ItemPreparado::Tipo::Figura && !it.figura.isNull() &&
            !it.areaFigura.isEmpty()) {
            PedacoOdt p;
            p.y = it.areaFigura.top();
            p.altura = it.areaFigura.height();
            p.esquerda = p.ancora = it.areaFigura.left();
            p.figura = it.figura;
            p.tamanhoFigura = it.areaFigura.size();
            r << p;
            continue;
        }
        if (it.tipo != ItemPreparado::Tipo::Texto)
            continue;
        const QRectF area = areaInterna(it);
        for (const LinhaPosta &l : disposicao(it)) {
            if (l.texto.trimmed().isEmpty())
                continue;
            PedacoOdt p;
            p.y = l.y;
            p.altura = it.alturaLinha;
            p.esquerda = l.x;
            p.texto = l.texto;
            p.fonte = it.fonte;
            p.cor = ouPreto(it.cor);
            // The tab stop sits at the right edge of the inner area for right alignment, at its
            // centre for centred text, and at its left otherwise.
            if (it.alinhamento & Qt::AlignRight) {
                p.tipo = QTextOption::RightTab;
                p.ancora = area.right();
            } else if (it.alinhamento & Qt::AlignHCenter) {
                p.tipo = QTextOption::CenterTab;
                p.ancora = area.center().x();
            } else {
                p.ancora = area.left();
            }
            r << p;
        }
    }
    return r;
}

void escreveOdt(QTextDocument &doc, const PaginasPreparadas &paginas)
{
    QTextCursor cursor(&doc);
    bool primeiroBloco = true;
    int figuras = 0;
    for (qsizetype n = 0; n < paginas.paginas.size(); ++n) {
        QList<PedacoOdt> pedacos = pedacosDaPagina(paginas.paginas[n]);
        // Ordered by top; the stable sort keeps item order for equal tops.
        std::stable_sort(
            pedacos.begin(), pedacos.end(), [](const auto &a, const auto &b) { return a.y < b.y; });
        double origem = 0, fim = 0;
        if (!pedacos.isEmpty()) {
            // Origin is the leftmost piece; the end is the rightmost anchor, plus the width of a
            // picture.
            origem = std::min_element(pedacos.begin(), pedacos.end(), [](auto &a, auto &b) {
                         return a.esquerda < b.esquerda;
                     })->esquerda;
            for (const PedacoOdt &p : std::as_const(pedacos))
                fim = std::max(fim, p.ancora + (p.figura.isNull() ? 0 : p.tamanhoFigura.width()));
        }
        // Positions shrink to fit the 170 mm text width. A span from 10 to 200 mm gives 170/190,
        // about 0.89; narrower pages keep a scale of 1.
        const double escala = fim - origem > larguraUtilOdt ? larguraUtilOdt / (fim - origem) : 1;
        // The first row's top margin is 0, since the gap is measured from its own top.
        double baseAnterior = pedacos.isEmpty() ? 0 : pedacos.first().y;
        bool inicioDaPagina = true;
        for (qsizetype i = 0; i < pedacos.size();) {
            // A row: the pieces starting within half a line of the first one.
            const double topo = pedacos[i].y;
            qsizetype fimLinha = i + 1;
            // Pieces starting within half the first piece's height, and at least 0.5 mm, join its
            // row. With 4 mm lines that means within 2 mm.
            while (fimLinha < pedacos.size() &&
                   pedacos[fimLinha].y < topo + std::max(0.5, pedacos[i].altura / 2))
                ++fimLinha;
            QList<PedacoOdt> linha = pedacos.mid(i, fimLinha - i);
            i = fimLinha;
            std::stable_sort(linha.begin(), linha.end(), [](const auto &a, const auto &b) {
                return a.esquerda < b.esquerda;
            });
            // The row's bottom is its lowest piece bottom; the next row's top margin is measured
            // from it.
            double base = topo;
            for (const PedacoOdt &p : std::as_const(linha))
                base = std::max(base, p.y + p.altura);

            QTextBlockFormat bloco;
            // The gap from the row above, in mm turned to pixels; overlapping rows get no margin.
            bloco.setTopMargin(std::max(0.0, topo - baseAnterior) * pixelsPorMm);
            bloco.setBottomMargin(0);
            // The first row of every page after the first starts a new page.
            if (inicioDaPagina && n > 0)
                bloco.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            baseAnterior = base;
            inicioDaPagina = false;
            QList<QTextOption::Tab> tabs;
            double ultimaTab = -1;
            QList<bool> comTab;
            for (const PedacoOdt &p : std::as_const(linha)) {
                const double pos = (p.ancora - origem) * escala * pixelsPorMm;
                // A stop is added only when it lies more than 1 px right of the last one, so the
                // first piece needs a position above 0. A piece without its own stop follows the
                // previous one after a blank.
                const bool tab = pos > ultimaTab + 1;
                comTab << tab;
                if (tab) {
                    tabs << QTextOption::Tab(pos, p.tipo);
                    ultimaTab = pos;
                }
            }
            bloco.setTabPositions(tabs);
            // The first block reuses the document's initial empty block; every later row inserts a
            // new one.
            if (primeiroBloco)
                cursor.setBlockFormat(bloco);
            else
                cursor.insertBlock(bloco);
            primeiroBloco = false;
            for (qsizetype k = 0; k < linha.size(); ++k) {
                const PedacoOdt &p = linha[k];
                QTextCharFormat letra;
                if (!p.figura.isNull()) {
                    // Pictures are stored as resources named figura1.png, figura2.png and so on,
                    // in the order they appear.
                    const QString nome = QStringLiteral("figura%1.png").arg(++figuras);
                    doc.addResource(QTextDocument::ImageResource, QUrl(nome), p.figura);
                    QTextImageFormat imagem;
                    imagem.setName(nome);
                    imagem.setWidth(p.tamanhoFigura.width() * escala * pixelsPorMm);
                    imagem.setHeight(p.tamanhoFigura.height() * escala * pixelsPorMm);
                    cursor.insertText(comTab[k] ? QStringLiteral("\t") : QStringLiteral(" "));
                    cursor.insertImage(imagem);
                    continue;
                }
                letra.setFont(p.fonte);
                // Qt 6.4's writer names only the family of this older property ("Sans"
                // otherwise).
                letra.setProperty(QTextFormat::OldFontFamily, p.fonte.family());
                letra.setForeground(p.cor);
                cursor.insertText(comTab[k] ? QStringLiteral("\t") : QStringLiteral(" "), letra);
                cursor.insertText(p.texto, letra);
            }
        }
        // A page with no pieces still gets an empty block that breaks the page, except for the
        // first page.
        if (inicioDaPagina && n > 0) {
            // A page without text still starts a page of its own.
            QTextBlockFormat bloco;
            bloco.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(bloco);
        }
    }
}

} // namespace

void desenhaPagina(QPainter &pintor, const PaginaPreparada &pagina, const QRectF &alvo)
{
    // A page without width is skipped, since the scale divides by it.
    if (pagina.tamanho.width() <= 0)
        return;
    // One scale taken from the widths serves both axes, so the target should have the page's
    // proportions.
    const double escala = alvo.width() / pagina.tamanho.width();
    pintor.save();
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
    pintor.translate(alvo.topLeft());
    pintor.scale(escala, escala);
    for (const ItemPreparado &it : pagina.itens)
        desenhaItem(pintor, it);
    pintor.restore();
}

void exportaPdf(const PaginasPreparadas &paginas, const QString &caminho, const QString &titulo)
{
    Gravacao gravacao(caminho);
    {
        QPdfWriter pdf(&gravacao.arquivo());
        pdf.setCreator(QStringLiteral("Praventum"));
        pdf.setTitle(titulo);
        const PaginaPreparada vazia;
        const PaginaPreparada &primeira =
            paginas.paginas.isEmpty() ? vazia : paginas.paginas.first();
        pdf.setPageLayout(layoutDaPagina(primeira));
        QPainter pintor;
        if (!pintor.begin(&pdf))
            gravacao.falha();
        for (qsizetype i = 0; i < paginas.paginas.size(); ++i) {
            const QPageLayout layout = layoutDaPagina(paginas.paginas[i]);
            if (i > 0) {
                // The layout is set before newPage so each page takes its own size and
                // orientation.
                pdf.setPageLayout(layout);
                pdf.newPage();
            }
            // The target is the whole page in the writer's device pixels, so the mm-to-target
            // scale maps straight onto the PDF.
            desenhaPagina(
                pintor, paginas.paginas[i], QRectF(layout.fullRectPixels(pdf.resolution())));
        }
        pintor.end();
    }
    gravacao.conclui();
}

void exportaHtml(const PaginasPreparadas &paginas, const QString &caminho)
{
    // The title is the file's base name; the @page size comes from the first page only and is left
    // out when there are no pages.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>%1</title>\n<style>\n"
            "body{margin:0;padding:6mm 0;background:#8a8f96}\n"
            ".pagina{position:relative;overflow:hidden;margin:0 auto 6mm;background:#fff;"
            "box-shadow:0 0 2mm rgba(0,0,0,.4)}\n"
            ".t,.r,.l,.f{position:absolute;box-sizing:border-box;margin:0}\n"
            ".t{overflow:hidden;white-space:pre}\n"
            ".t p{margin:0;overflow:hidden}\n"
            ".t p.j{text-align:justify;text-align-last:justify}\n"
            ".l{overflow:visible}\n"
            "@media print{body{padding:0;background:none}"
            ".pagina{margin:0;box-shadow:none;break-after:page}}\n"
            "@page{margin:0%2}\n"
            "</style>\n</head>\n<body>\n")
            .arg(QFileInfo(caminho).completeBaseName().toHtmlEscaped(),
                 paginas.paginas.isEmpty()
                     ? QString()
                     : QStringLiteral(";size:%1 %2")
                           .arg(mm(paginas.paginas.first().tamanho.width()),
                                mm(paginas.paginas.first().tamanho.height())));
    for (const PaginaPreparada &p : paginas.paginas) {
        html += QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(p.tamanho.width()), mm(p.tamanho.height()));
        for (const ItemPreparado &it : p.itens)
            html += htmlItem(it);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");

    // The file is opened only after the whole document is built; a short write throws and the old
    // file stays.
    Gravacao gravacao(caminho);
    const QByteArray dados = html.toUtf8();
    if (gravacao.arquivo().write(dados) != dados.size())
        gravacao.falha();
    gravacao.conclui();
}

void exportaOdt(const PaginasPreparadas &paginas, const QString &caminho)
{
    QTextDocument doc;
    escreveOdt(doc, paginas);
    // The writer closes its device when done, which a QSaveFile must not be: the archive is made
    // in memory first.
    QByteArray dados;
    QBuffer buffer(&dados);
    QTextDocumentWriter escritor(&buffer, "odf");
    Gravacao gravacao(caminho);
    // A failure of the ODF writer or a short copy throws, with the message taken from the save
    // file.
    if (!escritor.write(&doc) || gravacao.arquivo().write(dados) != dados.size())
        gravacao.falha();
    gravacao.conclui();
}
