#pragma once

// What a field of a form or a column read becomes in a statement, and back: the conversions
// the record writes share.

#include <QString>
#include <QVariant>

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
