#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The prepared report: pages of positioned items, what the preview draws and the exports write.
// Every measure is in millimetres from the page's top left corner.
struct ItemPreparado
{
    enum class Tipo { Texto, Linha, Retangulo, Figura };
    Tipo tipo = Tipo::Texto;
    QString nome;  // the layout object it comes from
    QString banda; // the layout band it was printed by
    QRectF caixa;

    // Text: the lines on this page (a text stretched over a page break continues on the next).
    QStringList linhas;
    QFont fonte;
    QColor cor;
    Qt::Alignment alinhamento;
    double alturaLinha = 0; // millimetres per line

    // Frame (text and rectangle), fill; a line is drawn from `linha` with larguraBorda, corBorda.
    int bordas = 0; // BordaObjeto flags
    double larguraBorda = 0;
    QColor corBorda;
    QColor preenchimento;
    QLineF linha;

    // Picture, and where it goes inside the box (its aspect ratio kept when asked).
    QImage figura;
    QRectF areaFigura;

    QString texto() const { return linhas.join(QLatin1Char('\n')); }
};

struct PaginaPreparada
{
    QSizeF tamanho;
    QList<ItemPreparado> itens;

    // The texts of the page, top to bottom and left to right.
    QStringList textos() const;
    // The first text item printed from the named layout object, or null.
    const ItemPreparado *item(const QString &nome) const;
    QList<const ItemPreparado *> itensDe(const QString &nome) const;
};

struct PaginasPreparadas
{
    QList<PaginaPreparada> paginas;

    int quantas() const { return int(paginas.size()); }
    // Every text, page after page, one per line: what a text export writes.
    QString texto() const;
};
