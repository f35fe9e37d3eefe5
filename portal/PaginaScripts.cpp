/*
 * Builds the JavaScript that runs element operations and frame listings in the page, and turns
 * what the engine returns into C++ values. scriptOperacao wraps the embedded library in a function
 * that receives the target frame's document and window. It then calls the named operation with
 * JSON-encoded arguments and wraps the outcome as {ok, valor | nativo | erro}, which leResultado
 * reads back. scriptQuadros and leQuadros pair the same way for the page's frames.
 */
#include "portal/PaginaScripts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// The library is read from the resource on first use and kept for the program's life; a resource
// that cannot be opened leaves the text empty for every later script.
const QString &biblioteca()
{
    static const QString texto = [] {
        QFile f(QStringLiteral(":/portal/OperacoesPagina.js"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }();
    return texto;
}

} // namespace

// With quadro -1 the operation acts on the page's window; otherwise on window.frames[quadro], and
// a missing frame answers ok false without running the library. Each .arg is applied to its own
// literal only, so the library text is never scanned for %1 or %2 placeholders.
QString scriptOperacao(const QString &operacao, const QJsonArray &argumentos, int quadro)
{
    // The name is encoded as a one-element JSON array, so quotes or backslashes in it stay inside
    // a string literal; the script reads it back as %1[0]. For example, preenche becomes
    // ["preenche"].
    const QString nome =
        QString::fromUtf8(QJsonDocument(QJsonArray{operacao}).toJson(QJsonDocument::Compact));
    const QString args =
        QString::fromUtf8(QJsonDocument(argumentos).toJson(QJsonDocument::Compact));
    // The library takes the document and window it works on as its own names.
    return QStringLiteral(
               "(function () {\n"
               "var alvo = %1 < 0 ? window : window.frames[%1];\n"
               "if (!alvo) return {ok: false, erro: 'Quadro %1 não encontrado na página'};\n"
               "var P = (function (document, window) {\n")
               .arg(quadro) +
           biblioteca() +
           QStringLiteral("\nreturn P;\n})(alvo.document, alvo);\n"
                          "try {\n"
                          "  var v = P[%1[0]].apply(null, %2);\n"
                          "  if (v && v.nativo) return {ok: true, nativo: v.nativo};\n"
                          "  return {ok: true, valor: v};\n"
                          "} catch (e) {\n"
                          "  return {ok: false, erro: String(e && e.message ? e.message : e)};\n"
                          "}\n})()")
               .arg(nome, args);
}

// A retorno that is not a map also gives an empty map and lands here. A missing ok reads as false,
// and nativo is taken only when it is a two-item list [x, y].
ResultadoOperacao leResultado(const QVariant &retorno)
{
    ResultadoOperacao r;
    const QVariantMap m = retorno.toMap();
    if (m.isEmpty()) {
        // The page went away or the script could not run at all.
        r.erro = QStringLiteral("A página não respondeu à operação");
        return r;
    }
    r.ok = m.value(QStringLiteral("ok")).toBool();
    r.valor = m.value(QStringLiteral("valor"));
    r.erro = m.value(QStringLiteral("erro")).toString();
    const QVariantList p = m.value(QStringLiteral("nativo")).toList();
    if (p.size() == 2)
        r.nativo = QPointF(p[0].toDouble(), p[1].toDouble());
    return r;
}

// Each list item becomes one element, in order; an item that is not a map yields an element with
// every field empty rather than being dropped.
QList<ElementoPagina> leElementos(const QVariant &valor)
{
    QList<ElementoPagina> l;
    const QVariantList lista = valor.toList();
    l.reserve(lista.size());
    for (const QVariant &v : lista) {
        const QVariantMap m = v.toMap();
        l << ElementoPagina{m.value(QStringLiteral("tag")).toString(),
                            m.value(QStringLiteral("id")).toString(),
                            m.value(QStringLiteral("nome")).toString(),
                            m.value(QStringLiteral("titulo")).toString(),
                            m.value(QStringLiteral("src")).toString(),
                            m.value(QStringLiteral("texto")).toString()};
    }
    return l;
}

// Each complete document is marked with __praventumVisto, so the next call reports it with novo
// false. A reloaded frame has a fresh, unmarked document and is reported as new again. Reading a
// frame of another origin throws, and that frame is reported as null.
QString scriptQuadros()
{
    return QStringLiteral(
        "(function () {\n"
        "  var r = [];\n"
        "  for (var i = 0; i < window.frames.length; i++) {\n"
        "    try {\n"
        "      var f = window.frames[i], d = f.document;\n"
        "      var novo = d.readyState === 'complete' && !d.__praventumVisto;\n"
        "      if (novo) d.__praventumVisto = true;\n"
        "      r.push({indice: i, endereco: String(f.location.href), novo: novo});\n"
        "    } catch (e) {\n"
        "      r.push(null);\n"
        "    }\n"
        "  }\n"
        "  return r;\n"
        "})()");
}

QList<QuadroPagina> leQuadros(const QVariant &valor)
{
    QList<QuadroPagina> l;
    for (const QVariant &v : valor.toList()) {
        const QVariantMap m = v.toMap();
        // The nulls of other-origin frames arrive as empty maps and are skipped, so a frame is
        // identified by indice, not by its position in the returned list.
        if (m.isEmpty())
            continue;
        l << QuadroPagina{m.value(QStringLiteral("indice")).toInt(),
                          m.value(QStringLiteral("endereco")).toString(),
                          m.value(QStringLiteral("novo")).toBool()};
    }
    return l;
}
