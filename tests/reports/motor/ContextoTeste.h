#pragma once

// A small context for the expression tests: one current row per source, report variables,
// the accumulated aggregates, the page numbers and a fixed clock.

#include "reports/motor/Expressao.h"
#include "reports/motor/Formatos.h"

#include <QDate>
#include <QHash>

struct ContextoTeste : ContextoExpressao
{
    QHash<QString, QVariant> campos; // "FONTE.CAMPO"
    QHash<QString, QVariant> variaveis;
    QList<QVariant> agregados;
    int numeroPagina = 2;
    int paginas = 5;
    QDateTime relogio{QDate(2026, 12, 14), QTime(10, 30, 15)};
    bool nulosConvertidos = false;

    QVariant campo(const QString &fonte, const QString &campo) const override
    {
        return campos.value(fonte + u'.' + campo);
    }
    QVariant variavel(const QString &nome) const override { return variaveis.value(nome); }
    QVariant agregado(int indice) const override { return agregados.value(indice); }
    int pagina() const override { return numeroPagina; }
    int totalPaginas() const override { return paginas; }
    QDateTime agora() const override { return relogio; }
    bool converteNulos() const override { return nulosConvertidos; }
};

// The kind and shown text of a value, so a table can state both: "int:3", "real:1234,5",
// "text:Ana", "bool:True", "date:05/03/2024", "null".
inline QString descreve(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("bool:") + textoSimples(v);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QStringLiteral("int:") + textoSimples(v);
    case QMetaType::Double:
        return QStringLiteral("real:") + textoSimples(v);
    case QMetaType::QString:
        return QStringLiteral("text:") + v.toString();
    case QMetaType::QDate:
        return QStringLiteral("date:") + textoSimples(v);
    case QMetaType::QTime:
        return QStringLiteral("time:") + textoSimples(v);
    case QMetaType::QDateTime:
        return QStringLiteral("datetime:") + v.toDateTime().toString(Qt::ISODate);
    default:
        return QString::fromLatin1(v.typeName()) + u':' + v.toString();
    }
}
