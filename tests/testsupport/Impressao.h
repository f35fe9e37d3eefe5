/*
 * Teaches googletest to print QString, QDate and QVariant values readably in assertion failures;
 * they sit in Qt's namespace so argument-dependent lookup finds them.
 */
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <ostream>

// Readable values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
}
QT_END_NAMESPACE
