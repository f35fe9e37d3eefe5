/*
 * Reads one workbook row into trimmed cell texts and converts such texts to dates, date-times,
 * amounts in cents and integers with fixed formats, giving nothing when a text does not convert;
 * colunaInvalida builds the refusal text for such a cell.
 */
#include "imports/nucleo/CelulasPlanilha.h"

#include "platform/Decimal.h"
#include "platform/planilha/PastaTrabalho.h"

QString aparado(const QString &texto)
{
    qsizetype i = 0;
    qsizetype f = texto.size();
    auto branco = [](QChar c) {
        // Blank means any Unicode space, a control character below 0x20 or DEL; "\t 12 \x7f" gives
        // "12", and blanks inside the text stay.
        return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f;
    };
    while (i < f && branco(texto.at(i)))
        ++i;
    while (f > i && branco(texto.at(f - 1)))
        --f;
    return texto.mid(i, f - i);
}

Celulas::Celulas(const PastaTrabalho &pasta, int linha, int colunas)
{
    m_texto.reserve(colunas + 1);
    // An empty slot 0 lets operator[] take the layout's 1-based column directly; colunas 3 gives
    // four entries.
    m_texto << QString();
    for (int c = 1; c <= colunas; ++c)
        m_texto << aparado(pasta.texto(linha, c));
}

std::optional<QDate> leData(const QString &texto)
{
    // The two-digit form is tried first, then the loose one; "1/2/2026" fails the first and reads
    // as 1 February.
    for (const char *formato : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(texto, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> leDataHora(const QString &texto)
{
    for (const char *formato :
         {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm"}) {
        const QDateTime d = QDateTime::fromString(texto, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    if (const auto d = leData(texto))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

std::optional<qint64> leValor(const QString &texto)
{
    const auto v = leDecimal(texto, 2, SeparadorDecimal::Virgula);
    // Only negatives are refused; zero is accepted.
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

std::optional<int> leInteiro(const QString &texto)
{
    bool ok = false;
    // QString::toInt reads C-locale digits, so "1.234" does not convert.
    const int n = texto.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool soAlgarismos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    // Only ASCII digits count; any other character, a sign included, fails.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString colunaInvalida(int coluna, const QString &titulo, const QString &texto)
{
    return QStringLiteral("Coluna %1 (%2) inválida: \"%3\".").arg(coluna).arg(titulo, texto);
}
