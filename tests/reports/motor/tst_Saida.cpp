// Output of prepared pages: where the drawing puts texts, fills and pictures on devices of
// different resolutions, and what the PDF, HTML and OpenDocument files hold when read back by
// other programs.
#include "platform/Erros.h"
#include "reports/motor/Medidas.h"
#include "reports/motor/Saida.h"
#include "tests/reports/motor/PaginasExemplo.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <zip.h>

#include <functional>

namespace {

// ---------------------------------------------------------------------------------------------
// Drawing

constexpr double mmPorPolegada = 25.4;

// A page drawn into an image of `dpi` dots per inch, white where nothing is drawn.
QImage desenha(const PaginaPreparada &p, int dpi)
{
    const double px = dpi / mmPorPolegada;
    QImage img(
        qRound(p.tamanho.width() * px), qRound(p.tamanho.height() * px), QImage::Format_RGB32);
    const int porMetro = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(porMetro);
    img.setDotsPerMeterY(porMetro);
    img.fill(Qt::white);
    QPainter pintor(&img);
    desenhaPagina(pintor, p, QRectF(0, 0, img.width(), img.height()));
    return img;
}

// The box (in millimetres) of the non-white pixels inside `regiao` (millimetres).
QRectF tinta(const QImage &img, const QRectF &regiao, int dpi)
{
    const double px = dpi / mmPorPolegada;
    const QRect r = QRect(QPoint(int(regiao.left() * px), int(regiao.top() * px)),
                          QPoint(int(regiao.right() * px), int(regiao.bottom() * px)))
                        .intersected(img.rect());
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    return QRectF(x0 / px, y0 / px, (x1 + 1 - x0) / px, (y1 + 1 - y0) / px);
}

QColor corEm(const QImage &img, const QPointF &mm, int dpi)
{
    const double px = dpi / mmPorPolegada;
    return img.pixelColor(int(mm.x() * px), int(mm.y() * px));
}

ItemPreparado texto(const QRectF &caixa, const QStringList &linhas, Qt::Alignment alinhamento)
{
    ItemPreparado it;
    it.tipo = ItemPreparado::Tipo::Texto;
    it.caixa = caixa;
    it.linhas = linhas;
    it.fonte = QFont(QStringLiteral("Arial"));
    it.fonte.setPointSizeF(12);
    it.cor = Qt::black;
    it.alinhamento = alinhamento;
    it.alturaLinha = Medidas::alturaLinha(it.fonte);
    return it;
}

struct CasoAlinhamento
{
    const char *nome;
    Qt::Alignment alinhamento;
    int dpi;
};

void PrintTo(const CasoAlinhamento &c, std::ostream *os)
{
    *os << c.nome;
}

class Alinhamento : public testing::TestWithParam<CasoAlinhamento>
{
};

// The ink of a one-line text sits where the engine measured it: on its side of the box, as
// wide as Medidas says, in the line box its vertical alignment gives, at any resolution.
TEST_P(Alinhamento, tintaOndeOMotorMediu)
{
    const CasoAlinhamento c = GetParam();
    const QRectF caixa(20, 8, 60, 16);
    const QString t = QStringLiteral("Remessa de serviços");
    PaginaPreparada p;
    p.tamanho = QSizeF(100, 32);
    p.itens << texto(caixa, {t}, c.alinhamento);
    const ItemPreparado &it = p.itens.first();

    const QRectF ink = tinta(desenha(p, c.dpi), caixa, c.dpi);
    ASSERT_FALSE(ink.isEmpty());
    const double largura = Medidas::larguraTexto(t, it.fonte);
    EXPECT_NEAR(ink.width(), largura, largura * 0.06);

    const QRectF area = caixa.adjusted(Medidas::folgaHorizontal,
                                       Medidas::folgaVertical,
                                       -Medidas::folgaHorizontal,
                                       -Medidas::folgaVertical);
    constexpr double tol = 0.6;
    if (c.alinhamento & Qt::AlignRight)
        EXPECT_NEAR(ink.right(), area.right(), tol);
    else if (c.alinhamento & Qt::AlignHCenter)
        EXPECT_NEAR(ink.center().x(), area.center().x(), tol);
    else
        EXPECT_NEAR(ink.left(), area.left(), tol);

    double topoLinha = area.top();
    if (c.alinhamento & Qt::AlignBottom)
        topoLinha = area.bottom() - it.alturaLinha;
    else if (c.alinhamento & Qt::AlignVCenter)
        topoLinha = area.top() + (area.height() - it.alturaLinha) / 2;
    EXPECT_GE(ink.top(), topoLinha - 0.3);
    EXPECT_LE(ink.bottom(), topoLinha + it.alturaLinha + 0.3);
    EXPECT_GT(ink.height(), it.alturaLinha / 2); // the font was not drawn tiny
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Alinhamento,
    testing::Values(CasoAlinhamento{"esquerdaTopoTela", Qt::AlignLeft | Qt::AlignTop, 96},
                    CasoAlinhamento{"direitaBaseTela", Qt::AlignRight | Qt::AlignBottom, 96},
                    CasoAlinhamento{"centroMeioTela", Qt::AlignHCenter | Qt::AlignVCenter, 96},
                    CasoAlinhamento{"esquerdaTopoImpressora", Qt::AlignLeft | Qt::AlignTop, 600},
                    CasoAlinhamento{"direitaBaseImpressora", Qt::AlignRight | Qt::AlignBottom, 600},
                    CasoAlinhamento{
                        "centroMeioImpressora", Qt::AlignHCenter | Qt::AlignVCenter, 600}),
    [](const auto &i) { return i.param.nome; });

// A justified paragraph spreads the lines the width broke over the whole width; its last line
// stays at its own length.
TEST(Desenho, justificadoEspalhaSoAsLinhasQuebradas)
{
    const QRectF caixa(10, 5, 70, 20);
    ItemPreparado it = texto(caixa, {}, Qt::AlignJustify | Qt::AlignTop);
    it.linhas = Medidas::linhas(QStringLiteral("Prestação de serviços de transporte internacional "
                                               "de cargas"),
                                it.fonte,
                                caixa.width() - 2 * Medidas::folgaHorizontal,
                                true);
    ASSERT_GE(it.linhas.size(), 2);
    PaginaPreparada p;
    p.tamanho = QSizeF(90, 30);
    p.itens << it;
    const QImage img = desenha(p, 300);

    const QRectF primeira =
        tinta(img, QRectF(caixa.left(), caixa.top(), caixa.width(), it.alturaLinha), 300);
    const double topoUltima = caixa.top() + 0.25 + (it.linhas.size() - 1) * it.alturaLinha;
    const QRectF ultima =
        tinta(img, QRectF(caixa.left(), topoUltima, caixa.width(), it.alturaLinha), 300);
    EXPECT_NEAR(primeira.right(), caixa.right() - Medidas::folgaHorizontal, 0.6);
    EXPECT_NEAR(ultima.width(), Medidas::larguraTexto(it.linhas.last(), it.fonte), 1.0);
}

// Fills cover their box, frames sit on its edges, and a picture fills only the area the engine
// fitted it into (its proportions kept), not the whole box.
TEST(Desenho, preenchimentoMolduraEFiguraNaAreaAjustada)
{
    PaginaPreparada p;
    p.tamanho = QSizeF(100, 50);
    ItemPreparado ret;
    ret.tipo = ItemPreparado::Tipo::Retangulo;
    ret.caixa = QRectF(5, 5, 30, 20);
    ret.preenchimento = QColor(255, 0, 0);
    ret.bordas = BordaBase;
    ret.larguraBorda = 0.5;
    ret.corBorda = Qt::black;
    ItemPreparado fig;
    fig.tipo = ItemPreparado::Tipo::Figura;
    fig.caixa = QRectF(50, 5, 40, 40);
    fig.areaFigura = QRectF(50, 15, 40, 20); // a 2:1 picture centred in a square box
    fig.figura = exemplo::logo();
    p.itens << ret << fig;
    const int dpi = 150;
    const QImage img = desenha(p, dpi);

    EXPECT_EQ(corEm(img, {20, 15}, dpi), QColor(255, 0, 0));
    EXPECT_EQ(corEm(img, {20, 27}, dpi), QColor(Qt::white));
    EXPECT_LT(qGray(corEm(img, {20, 25}, dpi).rgb()), 40);  // the bottom edge's frame
    EXPECT_EQ(corEm(img, {20, 7}, dpi), QColor(255, 0, 0)); // no top edge asked
    EXPECT_EQ(corEm(img, {70, 25}, dpi), QColor(0, 60, 200));
    EXPECT_EQ(corEm(img, {70, 10}, dpi), QColor(Qt::white));
    EXPECT_EQ(corEm(img, {70, 40}, dpi), QColor(Qt::white));
}

// ---------------------------------------------------------------------------------------------
// Exports

// True when `esperados` occur in `texto` in this order; `falta` names the first that does not.
bool emOrdem(const QString &texto, const QStringList &esperados, QString *falta)
{
    qsizetype desde = 0;
    for (const QString &e : esperados) {
        const qsizetype i = texto.indexOf(e, desde);
        if (i < 0) {
            *falta = e;
            return false;
        }
        desde = i + e.size();
    }
    return true;
}

#define EXPECT_EM_ORDEM(texto, esperados)                                                          \
    do {                                                                                           \
        QString falta_;                                                                            \
        EXPECT_TRUE(emOrdem((texto), (esperados), &falta_))                                        \
            << "missing or out of order: " << falta_.toStdString() << "\nin:\n"                    \
            << (texto).toStdString();                                                              \
    } while (false)

QString executa(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Entry of a ZIP archive read with libzip; empty when missing.
QByteArray entradaZip(const QString &arquivo, const char *nome)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray dados;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, nome, 0)) {
            dados.resize(qsizetype(st.size));
            if (zip_fread(f, dados.data(), st.size) != zip_int64_t(st.size))
                dados.clear();
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return dados;
}

// The pages of an OpenDocument text, told by the paragraphs whose style breaks the page; each
// paragraph one line, tabs and runs of blanks as written.
QStringList paginasOdt(const QByteArray &conteudo)
{
    QSet<QString> quebram;
    QStringList paginas{QString()};
    QXmlStreamReader x(conteudo);
    QString estilo;
    int profundidadeP = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QStringView n = x.qualifiedName();
            if (n == u"style:style")
                estilo = x.attributes().value(QLatin1String("style:name")).toString();
            else if (n == u"style:paragraph-properties" &&
                     x.attributes().value(QLatin1String("fo:break-before")) == u"page")
                quebram.insert(estilo);
            else if (n == u"text:p" || n == u"text:h") {
                if (profundidadeP++ == 0) {
                    if (quebram.contains(
                            x.attributes().value(QLatin1String("text:style-name")).toString()))
                        paginas << QString();
                    else if (!paginas.last().isEmpty())
                        paginas.last() += u'\n';
                }
            } else if (n == u"text:tab")
                paginas.last() += u'\t';
            else if (n == u"text:s")
                paginas.last() += QString(
                    std::max(1, x.attributes().value(QLatin1String("text:c")).toInt()), u' ');
            else if (n == u"text:line-break")
                paginas.last() += u'\n';
        } else if (x.isEndElement()) {
            const QStringView n = x.qualifiedName();
            if (n == u"text:p" || n == u"text:h")
                --profundidadeP;
        } else if (x.isCharacters() && profundidadeP > 0) {
            paginas.last() += x.text();
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return paginas;
}

class Exportacao : public TestePasta
{
protected:
    const PaginasPreparadas paginas = exemplo::paginas();

    void SetUp() override
    {
        TestePasta::SetUp();
        ASSERT_EQ(paginas.quantas(), 2);
    }
    static QString pagina(int n, int de)
    {
        return QStringLiteral("Página %1 de %2").arg(n).arg(de);
    }
};

// pdftotext reads each page's texts in the order they are printed, ending with "Página n de 2";
// the page keeps the layout's landscape size.
TEST_F(Exportacao, pdfLidoPeloPdftotext)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        FAIL() << "pdftotext (poppler-utils) not installed";
    const QString pdf = arquivo(QStringLiteral("Conferência.pdf"));
    exportaPdf(paginas, pdf, QStringLiteral("Conferência"));

    const QStringList lidas = executa(pdftotext,
                                      {QStringLiteral("-layout"),
                                       QStringLiteral("-enc"),
                                       QStringLiteral("UTF-8"),
                                       pdf,
                                       QStringLiteral("-")})
                                  .split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(lidas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EM_ORDEM(lidas[i], paginas.paginas[i].textos());
        EXPECT_TRUE(lidas[i].trimmed().endsWith(pagina(i + 1, 2))) << lidas[i].toStdString();
    }
    EXPECT_TRUE(lidas[0].contains(exemplo::nomeLinha(7)));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        const QString info = executa(pdfinfo, {QStringLiteral("-l"), QStringLiteral("2"), pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Conferência\\n"))));
        // 148 x 105 mm in whole points.
        EXPECT_EQ(info.count(QRegularExpression(QStringLiteral("Page +\\d size: +420 x 297 pts"))),
                  2)
            << info.toStdString();
    }
}

// The HTML holds every text in order (escaped, so "<Ltda>" survives a browser) and the logo as
// an embedded PNG of its own size.
TEST_F(Exportacao, htmlComOsMesmosTextosEFiguraPng)
{
    const QString html = arquivo(QStringLiteral("Conferência.html"));
    exportaHtml(paginas, html);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString fonte = QString::fromUtf8(f.readAll());

    QTextDocument lido;
    lido.setHtml(fonte);
    EXPECT_EM_ORDEM(lido.toPlainText(), paginas.paginas[0].textos() + paginas.paginas[1].textos());
    EXPECT_EQ(fonte.count(QStringLiteral("class=\"pagina\"")), 2);

    const QRegularExpression png(QStringLiteral("src=\"data:image/png;base64,([^\"]+)\""));
    const auto m = png.match(fonte);
    ASSERT_TRUE(m.hasMatch());
    const QImage logo = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
    EXPECT_EQ(logo.size(), exemplo::logo().size());
}

// The .odt's content.xml, read back, holds each page's texts in order, the second page
// starting on a page break.
TEST_F(Exportacao, odtComOsMesmosTextosPorPagina)
{
    const QString odt = arquivo(QStringLiteral("Conferência.odt"));
    exportaOdt(paginas, odt);
    EXPECT_EQ(entradaZip(odt, "mimetype"), "application/vnd.oasis.opendocument.text");
    const QStringList lidas = paginasOdt(entradaZip(odt, "content.xml"));
    ASSERT_EQ(lidas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EM_ORDEM(lidas[i], paginas.paginas[i].textos());
        EXPECT_TRUE(lidas[i].trimmed().endsWith(pagina(i + 1, 2))) << lidas[i].toStdString();
    }
    // A row keeps its pieces on one line, apart by a tab.
    EXPECT_TRUE(lidas[1].contains(exemplo::nomeLinha(16) + QStringLiteral("\t16.008,00")))
        << lidas[1].toStdString();
}

using Exporta = std::function<void(const PaginasPreparadas &, const QString &)>;
struct CasoArquivo
{
    const char *nome;
    Exporta exporta;
    QByteArray inicio; // how the new file starts
};

void PrintTo(const CasoArquivo &c, std::ostream *os)
{
    *os << c.nome;
}

class ArquivoExportado : public TestePasta, public testing::WithParamInterface<CasoArquivo>
{
};

// Every export replaces a file that is there; a path it cannot write (a missing folder, a
// folder) throws ErroArquivo naming the path.
TEST_P(ArquivoExportado, substituiOuFalhaSemEstragar)
{
    const CasoArquivo &c = GetParam();
    const PaginasPreparadas paginas = exemplo::paginas(false);

    const QString existente = escreve(QStringLiteral("Relatório.saida"), QByteArray(100000, 'v'));
    c.exporta(paginas, existente);
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray novo = f.readAll();
    EXPECT_TRUE(novo.startsWith(c.inicio)) << novo.left(40).toStdString();
    EXPECT_FALSE(novo.contains("vvvvvvvv"));

    for (const QString &ruim : {arquivo(QStringLiteral("não existe/r.saida")), pasta()}) {
        SCOPED_TRACE(ruim.toStdString());
        try {
            c.exporta(paginas, ruim);
            ADD_FAILURE() << "no error";
        } catch (const ErroArquivo &e) {
            EXPECT_TRUE(e.texto().contains(ruim)) << e.texto().toStdString();
        }
    }
    EXPECT_TRUE(QDir(pasta()).exists());
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ArquivoExportado,
                         testing::Values(CasoArquivo{"pdf",
                                                     [](const PaginasPreparadas &p,
                                                        const QString &c) { exportaPdf(p, c); },
                                                     "%PDF-"},
                                         CasoArquivo{"html", &exportaHtml, "<!DOCTYPE html>"},
                                         CasoArquivo{"odt", &exportaOdt, "PK"}),
                         [](const auto &i) { return i.param.nome; });

} // namespace
