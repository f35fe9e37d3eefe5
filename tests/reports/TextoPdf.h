#pragma once

#include "reports/motor/PaginasPreparadas.h"
#include "reports/motor/Saida.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

// The prepared pages written as PDF and read back by pdftotext (layout kept); nullopt when the
// tool is not installed.
inline std::optional<QString> textoPdf(const PaginasPreparadas &paginas, const QString &pdf)
{
    const QString ferramenta = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (ferramenta.isEmpty())
        return std::nullopt;
    exportaPdf(paginas, pdf);
    QProcess p;
    p.start(ferramenta, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

#include <QImage>
#include <QPainter>

// The first page drawn into a picture, to look at.
inline bool salvaPrimeiraPagina(const PaginasPreparadas &paginas, const QString &png)
{
    if (paginas.paginas.isEmpty())
        return false;
    const PaginaPreparada &p = paginas.paginas.first();
    QImage img(int(p.tamanho.width() * 5), int(p.tamanho.height() * 5), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter pintor(&img);
    desenhaPagina(pintor, p, QRectF(0, 0, img.width(), img.height()));
    pintor.end();
    return img.save(png);
}
