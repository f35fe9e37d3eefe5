/*
 * Evaluates a compiled expression tree by recursive descent, starting at avaliaArvore, which
 * builds a short-lived Avaliador holding the expression's text for error messages and the context
 * that supplies fields, variables, aggregates, page numbers and the clock. Leaf nodes come
 * straight from the node or the context. Unary and binary nodes evaluate their children first,
 * except and, or and IIF, which may skip a child. A few helpers coerce values: comoNumero and
 * numeroDoTexto turn values into numbers, logico into truth and textoDe into text. Null mostly
 * propagates as null, while a failed conversion or an unknown function throws ErroLayout through
 * falha.
 */
#include "reports/motor/ArvoreExpressao.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/TextosCodigo.h"
#include "platform/Decimal.h"
#include "reports/motor/Formatos.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <functional>

// The evaluator of a compiled expression: operators, comparisons, the functions a layout may
// call and the system values.
namespace ArvoreExpressao {

// Both an invalid QVariant and a typed null variant count as null.
bool ehNulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Byte arrays count as text too, so they join, compare and convert through textoDe just as strings
// do.
bool ehTexto(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QString textoDe(const QVariant &v)
{
    return textoSimples(v);
}

// A whole number is tried first, so "12" stays a qint64 and integer arithmetic stays exact.
// Otherwise the text is read as a double, and only when that fails and the text has exactly one
// comma and no dot is the comma read as the decimal point. So "12,5" gives 12.5, while "1,234.5"
// and "1,2,3" give no number.
std::optional<QVariant> numeroDoTexto(const QString &t)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return QVariant(qint64(0));
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok)
        return QVariant(i);
    double d = s.toDouble(&ok);
    if (!ok && s.count(u',') == 1 && !s.contains(u'.'))
        d = QString(s).replace(u',', u'.').toDouble(&ok);
    // A non-finite result is rejected here, so it is treated as text that is no number.
    if (ok && std::isfinite(d))
        return QVariant(d);
    return std::nullopt;
}

namespace {

bool ehData(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Only integer, numeric and text values convert. A bool or anything else gives no number. Text
// goes through numeroDoTexto, so blank text counts as 0.
std::optional<QVariant> comoNumero(const QVariant &v)
{
    if (tipoInteiro(v))
        return QVariant(v.toLongLong());
    if (tipoNumerico(v))
        return QVariant(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return std::nullopt;
    if (ehTexto(v))
        return numeroDoTexto(textoDe(v));
    return std::nullopt;
}

// Keeps a reference to the context, so it lives only for the single call in avaliaArvore. All its
// methods are const and only read.
class Avaliador
{
public:
    Avaliador(const QString &texto, const ContextoExpressao &c)
        : m_texto(texto)
        , m_c(c)
    {
    }
    QVariant avalia(const No &n) const;

    // Being noreturn lets logico and funcao end with this call instead of a return.
    [[noreturn]] void falha(const QString &detalhe) const
    {
        throw ErroLayout(QStringLiteral("Expressão \"%1\": %2.").arg(m_texto, detalhe));
    }

private:
    // Converts or throws, naming both the value and the operator or function that needed a number.
    QVariant numero(const QVariant &v, const QString &op) const
    {
        const auto n = comoNumero(v);
        if (!n)
            falha(QStringLiteral("\"%1\" não é um número (operador %2)").arg(textoDe(v), op));
        return *n;
    }
    bool logico(const QVariant &v) const;
    QVariant binario(const QString &op, const QVariant &x, const QVariant &y) const;
    QVariant aritmetica(const QString &op, const QVariant &x, const QVariant &y) const;
    QVariant compara(const QString &op, const QVariant &x, const QVariant &y) const;
    QVariant funcao(const No &n) const;

    QString m_texto;
    const ContextoExpressao &m_c;
};

// Gives the zero of a null field's own type: 0 for integers, 0.0 for floating types, false for
// bool, and empty text for every other type, including dates and an invalid variant.
QVariant converteNulo(const QVariant &v)
{
    if (tipoInteiro(v))
        return QVariant(qint64(0));
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(0.0);
    case QMetaType::Bool:
        return QVariant(false);
    default:
        return QVariant(QString());
    }
}

// Null is false and a number is true when non-zero. Text is true or false only when it reads
// "true" or "false" in any case, and blank text is false. Anything else, such as "yes" or a date,
// throws.
bool Avaliador::logico(const QVariant &v) const
{
    if (ehNulo(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (tipoNumerico(v))
        return v.toDouble() != 0;
    if (ehTexto(v)) {
        const QString t = textoDe(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.isEmpty())
            return false;
    }
    falha(QStringLiteral("\"%1\" não é verdadeiro nem falso").arg(textoDe(v)));
}

// For two QDates, subtraction gives whole days as an integer (y.daysTo(x), that is x minus y). If
// either side is a QDateTime it gives fractional days, so values 36 hours apart give 1.5.
QVariant Avaliador::aritmetica(const QString &op, const QVariant &x, const QVariant &y) const
{
    // Dates: a date plus or minus days, and the days between two dates.
    if (ehData(x) && (op == u"+" || op == u"-")) {
        if (ehData(y) && op == u"-") {
            if (x.typeId() == QMetaType::QDate && y.typeId() == QMetaType::QDate)
                return QVariant(qint64(y.toDate().daysTo(x.toDate())));
            return QVariant(double(y.toDateTime().msecsTo(x.toDateTime())) / 86400000.0);
        }
        const QVariant dias = numero(y, op);
        const double n = op == u"+" ? dias.toDouble() : -dias.toDouble();
        // Beyond ten thousand years there is no date to show (and no integer to convert to).
        if (!(std::fabs(n) < 3652500.0))
            falha(
                QStringLiteral("%1 dias levam a data para fora do calendário").arg(textoDe(dias)));
        // Only a QDate plus an integer count stays a QDate. A fractional count or a QDateTime base
        // moves by milliseconds and yields a QDateTime, so a date plus 0.5 gives midnight plus
        // twelve hours.
        if (x.typeId() == QMetaType::QDate && tipoInteiro(dias))
            return QVariant(x.toDate().addDays(qint64(n)));
        return QVariant(x.toDateTime().addMSecs(qint64(std::llround(n * 86400000.0))));
    }
    const QVariant a = numero(x, op);
    const QVariant b = numero(y, op);
    const bool inteiros = tipoInteiro(a) && tipoInteiro(b);
    // A zero divisor gives null instead of throwing. The one quotient that cannot fit a qint64,
    // the minimum divided by -1, is returned as a double.
    if (op == u"div" || op == u"mod") {
        if (!inteiros)
            falha(QStringLiteral("%1 pede números inteiros").arg(op));
        if (b.toLongLong() == 0)
            return {};
        if (a.toLongLong() == std::numeric_limits<qint64>::min() && b.toLongLong() == -1)
            return QVariant(-a.toDouble());
        return op == u"div" ? QVariant(a.toLongLong() / b.toLongLong())
                            : QVariant(a.toLongLong() % b.toLongLong());
    }
    // Always a double, so 7 / 2 gives 3.5. A zero divisor gives null.
    if (op == u"/") {
        if (b.toDouble() == 0)
            return {};
        return QVariant(a.toDouble() / b.toDouble());
    }
    // Integer +, - and * stay exact unless they overflow. On overflow the double path below
    // computes them, so the qint64 maximum plus 1 becomes about 9.22e18 as a double. Any operator
    // other than + or - reaching here is multiplied.
    if (inteiros) {
        qint64 r = 0;
        const qint64 i = a.toLongLong();
        const qint64 j = b.toLongLong();
        bool estouro = false;
        if (op == u"+")
            estouro = __builtin_add_overflow(i, j, &r);
        else if (op == u"-")
            estouro = __builtin_sub_overflow(i, j, &r);
        else
            estouro = __builtin_mul_overflow(i, j, &r);
        if (!estouro)
            return QVariant(r);
    }
    const double i = a.toDouble();
    const double j = b.toDouble();
    if (op == u"+")
        return QVariant(i + j);
    if (op == u"-")
        return QVariant(i - j);
    return QVariant(i * j);
}

// A null operand never reaches the conversions. The last fallthrough answers >=, and so does any
// operator not matched above.
QVariant Avaliador::compara(const QString &op, const QVariant &x, const QVariant &y) const
{
    const bool nx = ehNulo(x);
    const bool ny = ehNulo(y);
    if (nx || ny) {
        // Null equals only null; every order comparison with null is false.
        if (op == u"=")
            return nx && ny;
        if (op == u"<>")
            return nx != ny;
        return false;
    }
    int ordem = 0;
    // Conversion is tried only when a side already holds a number, so "10" = 10 is true. Two texts
    // that look numeric still compare as text, so "10" < "9" holds because '1' sorts before '9'.
    const auto a = tipoNumerico(x) || tipoNumerico(y) ? comoNumero(x) : std::nullopt;
    const auto b = a ? comoNumero(y) : std::nullopt;
    if (a && b) {
        if (tipoInteiro(*a) && tipoInteiro(*b)) {
            const qint64 i = a->toLongLong(), j = b->toLongLong();
            ordem = i < j ? -1 : (i > j ? 1 : 0);
        } else {
            const double i = a->toDouble(), j = b->toDouble();
            ordem = i < j ? -1 : (i > j ? 1 : 0);
        }
    } else if (ehData(x) && ehData(y)) {
        // A QDate is compared as midnight of its day, so it can be ordered against a QDateTime.
        const QDateTime i =
            x.typeId() == QMetaType::QDate ? QDateTime(x.toDate(), QTime(0, 0)) : x.toDateTime();
        const QDateTime j =
            y.typeId() == QMetaType::QDate ? QDateTime(y.toDate(), QTime(0, 0)) : y.toDateTime();
        ordem = i < j ? -1 : (i > j ? 1 : 0);
    } else if (x.typeId() == QMetaType::Bool && y.typeId() == QMetaType::Bool) {
        ordem = int(x.toBool()) - int(y.toBool());
    } else {
        ordem = textoDe(x).compare(textoDe(y));
        ordem = ordem < 0 ? -1 : (ordem > 0 ? 1 : 0);
    }
    if (op == u"=")
        return ordem == 0;
    if (op == u"<>")
        return ordem != 0;
    if (op == u"<")
        return ordem < 0;
    if (op == u">")
        return ordem > 0;
    if (op == u"<=")
        return ordem <= 0;
    return ordem >= 0;
}

// Tracing +: "abc" + 1 gives "abc1" and "A" + null gives "A". "12" + 1 skips concatenation because
// "12" reads as a number, and aritmetica then returns 13. A date with text also skips
// concatenation and goes to aritmetica.
QVariant Avaliador::binario(const QString &op, const QVariant &x, const QVariant &y) const
{
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
        return compara(op, x, y);
    if (op == u"+") {
        // Concatenation: text with text; text that is no number with a number. Null joins as
        // empty text.
        const bool tx = ehTexto(x), ty = ehTexto(y);
        if ((tx || ty) && !(ehData(x) || ehData(y))) {
            if (tx && ty)
                return textoDe(x) + textoDe(y);
            if ((tx && (ehNulo(y) || !numeroDoTexto(textoDe(x)))) ||
                (ty && (ehNulo(x) || !numeroDoTexto(textoDe(y)))))
                return textoDe(x) + textoDe(y);
        }
    }
    // Every other operator with a null side gives null, so null + 1 is null.
    if (ehNulo(x) || ehNulo(y))
        return {};
    return aritmetica(op, x, y);
}

// A position or length: whole, and far beyond any text's size when huge.
qint64 inteiroLimitado(const QVariant &n)
{
    if (tipoInteiro(n))
        return n.toLongLong();
    // A double is truncated toward zero, so 3.9 gives 3 and -2.5 gives -2. The ±1e12 clamp keeps
    // the cast to qint64 defined, and NaN is caught first as 0.
    const double d = n.toDouble();
    if (std::isnan(d))
        return 0;
    return qint64(std::trunc(qBound(-1.0e12, d, 1.0e12)));
}

QString textoArgumento(const QVariant &v)
{
    return textoDe(v);
}

// IIF is handled before the arguments are evaluated, so only the chosen branch runs. Every other
// function evaluates all its children, left to right, before looking at them.
QVariant Avaliador::funcao(const No &n) const
{
    const QString &f = n.a;
    if (f == u"IIF")
        return logico(avalia(*n.filhos.at(0))) ? avalia(*n.filhos.at(1)) : avalia(*n.filhos.at(2));
    QList<QVariant> args;
    for (const PNo &filho : n.filhos)
        args << avalia(*filho);
    if (f == u"ISNULL")
        return ehNulo(args.at(0));
    if (f == u"TRIM")
        return textoArgumento(args.at(0)).trimmed();
    if (f == u"TRIMLEFT") {
        QString t = textoArgumento(args.at(0));
        int i = 0;
        while (i < t.size() && t.at(i).isSpace())
            ++i;
        return t.mid(i);
    }
    if (f == u"TRIMRIGHT") {
        QString t = textoArgumento(args.at(0));
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        return t;
    }
    if (f == u"UPPERCASE")
        return textoArgumento(args.at(0)).toUpper();
    if (f == u"LOWERCASE")
        return textoArgumento(args.at(0)).toLower();
    if (f == u"LENGTH")
        return qint64(textoArgumento(args.at(0)).size());
    if (f == u"COPY") {
        // Pascal's Copy: 1-based start, at most `count` characters, nothing out of range.
        const QString t = textoArgumento(args.at(0));
        if (ehNulo(args.at(1)) || ehNulo(args.at(2)))
            return QString();
        // A start below 1 counts as 1, and a count past the end stops there. So COPY('abcdef', 0,
        // 3) gives "abc" and COPY('abcdef', 5, 10) gives "ef".
        const qint64 inicio = qMax<qint64>(1, inteiroLimitado(numero(args.at(1), f)));
        const qint64 quantos = inteiroLimitado(numero(args.at(2), f));
        if (quantos <= 0 || inicio > t.size())
            return QString();
        return t.mid(inicio - 1, qMin<qint64>(quantos, t.size()));
    }
    if (f == u"INTTOSTR") {
        if (ehNulo(args.at(0)))
            return QString();
        const QVariant n = numero(args.at(0), f);
        if (tipoInteiro(n))
            return QString::number(n.toLongLong());
        // A double is rounded half away from zero, so 2.5 gives "3" and -2.5 gives "-3". Beyond
        // ±9e18 it is printed with no decimals instead of through a qint64 cast.
        const double d = std::round(n.toDouble());
        return std::fabs(d) < 9.0e18 ? QString::number(qint64(d)) : QString::number(d, 'f', 0);
    }
    if (f == u"FORMATFLOAT") {
        // The format is the first argument and the value the second. A null value prints as empty
        // text.
        if (ehNulo(args.at(1)))
            return QString();
        return formataNumero(numero(args.at(1), f).toDouble(), textoArgumento(args.at(0)));
    }
    if (f == u"FORMATDATE" || f == u"FORMATDATETIME") {
        if (ehNulo(args.at(1)))
            return QString();
        // Both names take a date pattern as the first argument and the value as the second,
        // formatted by formata as a date.
        FormatoExibicao fmt;
        fmt.tipo = FormatoExibicao::Tipo::Data;
        fmt.padrao = textoArgumento(args.at(0));
        return formata(args.at(1), fmt);
    }
    // The two arguments reach aplicaMascaraTexto in reverse order: the second argument is passed
    // first.
    if (f == u"FORMATMASK")
        return aplicaMascaraTexto(textoArgumento(args.at(1)), textoArgumento(args.at(0)));
    if (f == u"TIPOEMPRESA")
        return textoTipoEmpresa(args.at(0));
    if (f == u"MOTIVONIF")
        return textoMotivoNif(args.at(0));
    if (f == u"RETTXTMODOPRESTACAO" || f == u"MODOPRESTACAO")
        return textoModoPrestacao(args.at(0));
    if (f == u"STATUSLOTE")
        return textoStatusLote(args.at(0));
    // Any name not matched above throws, naming the function.
    falha(QStringLiteral("função desconhecida %1").arg(f));
}

QVariant Avaliador::avalia(const No &n) const
{
    switch (n.tipo) {
    case Tipo::Literal:
        return n.valor;
    case Tipo::Campo: {
        const QVariant v = m_c.campo(n.a, n.b);
        // A null field becomes its type's zero only when the context asks for converted nulls.
        // Otherwise the null propagates.
        if (ehNulo(v) && m_c.converteNulos())
            return converteNulo(v);
        return v;
    }
    case Tipo::Variavel:
        return m_c.variavel(n.a);
    case Tipo::Sistema:
        switch (n.sistema) {
        case Sistema::Pagina:
            return qint64(m_c.pagina());
        case Sistema::TotalPaginas:
            return qint64(m_c.totalPaginas());
        case Sistema::Data:
            return m_c.agora().date();
        case Sistema::Hora:
            return m_c.agora().time();
        case Sistema::Agora:
            return m_c.agora();
        }
        return {};
    case Tipo::Unario: {
        const QVariant v = avalia(*n.filhos.at(0));
        // not keeps null as null, and the other unary operators return null for null too. Unary
        // minus negates an integer exactly, except the qint64 minimum, which has no positive
        // counterpart and becomes a double.
        if (n.a == u"not")
            return ehNulo(v) ? QVariant() : QVariant(!logico(v));
        if (ehNulo(v))
            return {};
        const QVariant x = numero(v, n.a);
        if (n.a == u"+")
            return x;
        if (tipoInteiro(x) && x.toLongLong() != std::numeric_limits<qint64>::min())
            return -x.toLongLong();
        return -x.toDouble();
    }
    case Tipo::Binario: {
        // The C++ short-circuit means the second operand is not evaluated once the first decides.
        // Null operands count as false through logico instead of propagating.
        if (n.a == u"and")
            return logico(avalia(*n.filhos.at(0))) && logico(avalia(*n.filhos.at(1)));
        if (n.a == u"or")
            return logico(avalia(*n.filhos.at(0))) || logico(avalia(*n.filhos.at(1)));
        return binario(n.a, avalia(*n.filhos.at(0)), avalia(*n.filhos.at(1)));
    }
    case Tipo::Funcao:
        return funcao(n);
    case Tipo::Agregado: {
        const QVariant v = m_c.agregado(n.indice);
        // A null aggregate reads as the integer 0.
        return ehNulo(v) ? QVariant(qint64(0)) : v;
    }
    }
    return {};
}

} // namespace

// Builds a new evaluator on each call, so nothing carries over between evaluations. Any ErroLayout
// it throws reaches the caller.
QVariant avaliaArvore(const QString &texto, const No &raiz, const ContextoExpressao &contexto)
{
    return Avaliador(texto, contexto).avalia(raiz);
}

} // namespace ArvoreExpressao
