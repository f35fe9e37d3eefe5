#pragma once

// What a field of a form or a column read becomes in a statement, and back: the conversions
// the record writes share.

#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// A column's value as text; null reads as empty text.
inline QString textoDoValor(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A typed text as it stands; a blank one stores null.
inline QVariant textoOuNulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
}

// Party codes are integers; a field holding anything else stores none.
inline QVariant inteiroOuNulo(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// A mark column (EXCLUSAO, RETIFICACAO...): -1 when set, null otherwise.
inline QVariant marcaOuNula(bool m)
{
    return m ? QVariant(-1) : QVariant();
}

// A number that may be missing.
inline QVariant opcionalOuNulo(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// A date; an invalid one stores null.
inline QVariant dataOuNula(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// An amount in cents as the exact decimal text the engine takes; a missing one stores null.
inline QVariant centavosOuNulo(const std::optional<qint64> &v)
{
    return v ? QVariant(formataDecimal(*v, 2)) : QVariant();
}
