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
