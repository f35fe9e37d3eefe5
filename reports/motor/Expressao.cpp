/*
 * Compiles the expression language of report layouts into a tree and evaluates it through
 * avaliaArvore. Compilador is a recursive-descent parser over the text. As it parses, it collects
 * the referenced fields and variables, numbers each SUM/COUNT, and notes any use of the total page
 * count. ModeloTexto splits a text with bracketed expressions into literal and expression parts,
 * and merges their aggregates into one template-wide numbering. ContextoDeslocado translates each
 * expression's local aggregate index into that numbering. AcumuladorAgregado keeps a sum as an
 * exact integer, then as a scaled decimal, and falls back to double on overflow; the last
 * functions turn stored codes into display text.
 */
#include "reports/motor/Expressao.h"

#include "reports/motor/ArvoreExpressao.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/TextosCodigo.h"
#include "platform/Decimal.h"
#include "reports/motor/Formatos.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <functional>

using namespace ArvoreExpressao;

namespace {

// Name and accepted argument-count range of a callable function; primario checks the range only
// after it has parsed all the arguments.
struct DescricaoFuncao
{
    const char *nome;
    int minimo;
    int maximo;
};

// The functions a layout may call, upper-cased.
constexpr DescricaoFuncao funcoes[] = {
    {"IIF", 3, 3},
    {"ISNULL", 1, 1},
    {"TRIM", 1, 1},
    {"TRIMLEFT", 1, 1},
    {"TRIMRIGHT", 1, 1},
    {"UPPERCASE", 1, 1},
    {"LOWERCASE", 1, 1},
    {"LENGTH", 1, 1},
    {"COPY", 3, 3},
    {"INTTOSTR", 1, 1},
    {"FORMATFLOAT", 2, 2},
    {"FORMATDATE", 2, 2},
    {"FORMATDATETIME", 2, 2},
    {"FORMATMASK", 2, 2},
    {"TIPOEMPRESA", 1, 1},
    {"MOTIVONIF", 1, 1},
    {"RETTXTMODOPRESTACAO", 1, 1},
    {"MODOPRESTACAO", 1, 1},
    {"STATUSLOTE", 1, 1},
};

// Holds an aggregate together with its argument tree until agregado splits them into the parallel
// lists of Dados, at the same index.
struct AgregadoCompilado
{
    Agregado agregado;
    PNo argumento; // null for COUNT()
};

} // namespace

// Shared by copies of an Expressao. campos and variaveis are deduplicated and keep their
// first-appearance order. agregados and argumentos are parallel lists addressed by No::indice.
// totalPaginas becomes true once any TotalPaginas node is built.
struct Expressao::Dados
{
    QString texto;
    PNo raiz;
    QList<QPair<QString, QString>> campos;
    QStringList variaveis;
    QList<Agregado> agregados;
    QList<PNo> argumentos;
    bool totalPaginas = false;
};

namespace {

// Recursive descent over the text; precedence from loose to tight: or, and, not, comparisons,
// + -, * / div mod, unary signs.
struct Compilador
{
    // The source text, held by reference, so it must outlive the compiler; compila keeps both in
    // the same scope.
    const QString &t;
    Expressao::Dados &d;
    // Current read position; every matcher advances it only on success, and errors report it.
    int p = 0;
    // Nesting count raised by expressao (each parenthesis and argument), by not and by unary
    // signs. Passing profundidadeMaxima raises an ErroLayout instead of recursing further.
    int profundidade = 0;
    // Set while the arguments of SUM/COUNT are parsed, so that an aggregate nested inside another
    // is rejected.
    bool dentroDeAgregado = false;

    // The message shows a 1-based position, while ErroLayout receives the 0-based one, which
    // ModeloTexto later shifts by the bracket's offset.
    [[noreturn]] void falha(const QString &detalhe, int posicao) const
    {
        throw ErroLayout(
            QStringLiteral("Expressão \"%1\": %2 (posição %3).").arg(t, detalhe).arg(posicao + 1),
            posicao);
    }

    void espacos()
    {
        while (p < t.size() && t.at(p).isSpace())
            ++p;
    }
    bool fim()
    {
        espacos();
        return p >= t.size();
    }
    // Only letters and underscore can start a name, so a leading digit always goes to numero.
    bool letra(int i) const { return i < t.size() && (t.at(i).isLetter() || t.at(i) == u'_'); }
    // A keyword (and, or, not, div, mod) at the position, as a whole word.
    bool palavra(const char *w)
    {
        espacos();
        const QLatin1String s(w);
        if (t.mid(p, s.size()).compare(s, Qt::CaseInsensitive) != 0)
            return false;
        // Whole-word check: for "order", "or" matches but the following 'd' is a letter, so the
        // method returns false and p stays put.
        const int depois = p + int(s.size());
        if (depois < t.size() && (t.at(depois).isLetterOrNumber() || t.at(depois) == u'_'))
            return false;
        p = depois;
        return true;
    }
    // Plain prefix match with no word boundary, so it is used only for punctuation; keywords go
    // through palavra.
    bool simbolo(QStringView s)
    {
        espacos();
        if (QStringView(t).mid(p).startsWith(s)) {
            p += int(s.size());
            return true;
        }
        return false;
    }
    void espera(QStringView s, const QString &oQue)
    {
        if (!simbolo(s))
            falha(QStringLiteral("esperava %1").arg(oQue), p);
    }

    PNo no(Tipo tipo, const QString &a, QList<PNo> filhos)
    {
        auto n = std::make_shared<No>();
        n->tipo = tipo;
        n->a = a;
        n->filhos = std::move(filhos);
        return n;
    }

    // Depth is released only on a normal return; after a throw the whole Compilador is discarded,
    // so the count is not reused.
    PNo expressao()
    {
        if (++profundidade > profundidadeMaxima)
            falha(QStringLiteral("expressão aninhada demais"), p);
        PNo r = ou();
        --profundidade;
        return r;
    }
    // Each precedence level loops so binary operators associate to the left: "a or b or c" builds
    // or(or(a,b),c).
    PNo ou()
    {
        PNo r = e();
        while (palavra("or"))
            r = no(Tipo::Binario, QStringLiteral("or"), {r, e()});
        return r;
    }
    PNo e()
    {
        PNo r = nao();
        while (palavra("and"))
            r = no(Tipo::Binario, QStringLiteral("and"), {r, nao()});
        return r;
    }
    // not binds looser than comparisons, so "not a = b" is not(a = b); each stacked not counts
    // toward the depth limit.
    PNo nao()
    {
        if (palavra("not")) {
            if (++profundidade > profundidadeMaxima)
                falha(QStringLiteral("expressão aninhada demais"), p);
            PNo r = no(Tipo::Unario, QStringLiteral("not"), {nao()});
            --profundidade;
            return r;
        }
        return comparacao();
    }
    // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
    // Comparisons chain to the left: "a < b < c" is (a < b) < c.
    PNo comparacao()
    {
        PNo r = soma();
        for (;;) {
            QString op;
            for (const char *s : {"<>", "<=", ">=", "=", "<", ">"}) {
                if (simbolo(QString::fromLatin1(s))) {
                    op = QString::fromLatin1(s);
                    break;
                }
            }
            if (op.isEmpty())
                return r;
            r = no(Tipo::Binario, op, {r, soma()});
        }
    }
    // "10 - 3 - 2" builds (10 - 3) - 2, which is 5.
    PNo soma()
    {
        PNo r = produto();
        for (;;) {
            if (simbolo(u"+"))
                r = no(Tipo::Binario, QStringLiteral("+"), {r, produto()});
            else if (simbolo(u"-"))
                r = no(Tipo::Binario, QStringLiteral("-"), {r, produto()});
            else
                return r;
        }
    }
    // div and mod need word boundaries ("a mod b"), while * and / may touch their operands.
    PNo produto()
    {
        PNo r = unario();
        for (;;) {
            if (simbolo(u"*"))
                r = no(Tipo::Binario, QStringLiteral("*"), {r, unario()});
            else if (simbolo(u"/"))
                r = no(Tipo::Binario, QStringLiteral("/"), {r, unario()});
            else if (palavra("div"))
                r = no(Tipo::Binario, QStringLiteral("div"), {r, unario()});
            else if (palavra("mod"))
                r = no(Tipo::Binario, QStringLiteral("mod"), {r, unario()});
            else
                return r;
        }
    }
    // Signs bind tighter than * and /, so "-2*3" is (-2)*3. "--5" nests two Unario nodes, each
    // counted in the depth. The single-character view points at the loop variable.
    PNo unario()
    {
        for (const char16_t s : {u'-', u'+'}) {
            if (simbolo(QStringView(&s, 1))) {
                if (++profundidade > profundidadeMaxima)
                    falha(QStringLiteral("expressão aninhada demais"), p);
                PNo r = no(Tipo::Unario, QString(QChar(s)), {unario()});
                --profundidade;
                return r;
            }
        }
        return primario();
    }

    // Only valor is set; tipo and the other fields keep No's defaults.
    PNo literal(const QVariant &v)
    {
        auto n = std::make_shared<No>();
        n->valor = v;
        return n;
    }

    // Recording TotalPaginas here is what makes usaTotalPaginas answer for the whole expression.
    PNo sistema(Sistema s)
    {
        auto n = std::make_shared<No>();
        n->tipo = Tipo::Sistema;
        n->sistema = s;
        if (s == Sistema::TotalPaginas)
            d.totalPaginas = true;
        return n;
    }

    // Accepts any case and one trailing '#': "page#" becomes "PAGE", giving Sistema::Pagina.
    std::optional<Sistema> nomeDeSistema(QString nome) const
    {
        if (nome.endsWith(u'#'))
            nome.chop(1);
        nome = nome.toUpper();
        if (nome == u"PAGE")
            return Sistema::Pagina;
        if (nome == u"TOTALPAGES")
            return Sistema::TotalPaginas;
        if (nome == u"DATE")
            return Sistema::Data;
        if (nome == u"TIME")
            return Sistema::Hora;
        if (nome == u"NOW")
            return Sistema::Agora;
        return std::nullopt;
    }

    // Called with p on the opening quote. A doubled quote stands for one quote, so 'it''s' yields
    // it's. A missing closing quote is reported at the opening one.
    QString texto(QChar aspa)
    {
        const int inicio = p;
        ++p;
        QString r;
        for (;;) {
            if (p >= t.size())
                falha(QStringLiteral("texto sem aspas de fechamento"), inicio);
            const QChar c = t.at(p++);
            if (c == aspa) {
                if (p < t.size() && t.at(p) == aspa) {
                    r += aspa;
                    ++p;
                    continue;
                }
                return r;
            }
            r += c;
        }
    }

    // Digits alone become qint64; a '.' counts only if a digit follows, so in "3." the dot is left
    // unread. An 'e' without digits is not consumed. Integer text too big for qint64 falls through
    // to double, e.g. twenty nines become about 1e20. "1e400" parses to infinity and is rejected.
    // ".5" works because the first loop reads no digits.
    PNo numero()
    {
        const int inicio = p;
        while (p < t.size() && t.at(p).isDigit())
            ++p;
        bool real = false;
        if (p + 1 < t.size() && t.at(p) == u'.' && t.at(p + 1).isDigit()) {
            real = true;
            ++p;
            while (p < t.size() && t.at(p).isDigit())
                ++p;
        }
        if (p < t.size() && (t.at(p) == u'e' || t.at(p) == u'E')) {
            int q = p + 1;
            if (q < t.size() && (t.at(q) == u'+' || t.at(q) == u'-'))
                ++q;
            if (q < t.size() && t.at(q).isDigit()) {
                real = true;
                p = q;
                while (p < t.size() && t.at(p).isDigit())
                    ++p;
            }
        }
        const QString s = t.mid(inicio, p - inicio);
        bool ok = false;
        if (!real) {
            const qint64 i = s.toLongLong(&ok);
            if (ok)
                return literal(QVariant(i));
        }
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            falha(QStringLiteral("número inválido"), inicio);
        return literal(QVariant(v));
    }

    // Trims the text and strips one enclosing pair of double quotes, so ' "Nome Cliente" ' gives
    // Nome Cliente. An empty result or one with inner quotes fails, reported at the '<'.
    QString parteDeReferencia(QString s, int posicao)
    {
        s = s.trimmed();
        if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
            s = s.mid(1, s.size() - 2).trimmed();
        if (s.isEmpty() || s.contains(u'"'))
            falha(QStringLiteral("referência mal escrita"), posicao);
        return s;
    }

    // <fonte.CAMPO>, <fonte."CAMPO">, <VARIAVEL>, <Page>.
    PNo referencia()
    {
        const int inicio = p;
        ++p;
        int ponto = -1;
        bool aspas = false;
        // Quotes toggle, so '.', '<' and '>' inside them are ignored. Only the first unquoted dot
        // splits source from field: <a.b.c> gives source a and field b.c, and <cli."x.y"> gives
        // field x.y.
        for (; p < t.size(); ++p) {
            const QChar c = t.at(p);
            if (c == u'"')
                aspas = !aspas;
            else if (!aspas && c == u'.' && ponto < 0)
                ponto = p;
            else if (!aspas && (c == u'>' || c == u'<' || c == u'\n'))
                break;
        }
        // The scan stops on an unquoted '<' or newline, or at the end of the text, and each of
        // these is an error here.
        if (p >= t.size() || t.at(p) != u'>')
            falha(QStringLiteral("referência sem \">\" de fechamento"), inicio);
        const int fecha = p++;
        // Without a dot the name is first tried as a system value such as <Page>; otherwise it
        // becomes a variable, listed once.
        if (ponto < 0) {
            const QString nome = parteDeReferencia(t.mid(inicio + 1, fecha - inicio - 1), inicio);
            if (const auto s = nomeDeSistema(nome))
                return sistema(*s);
            auto n = std::make_shared<No>();
            n->tipo = Tipo::Variavel;
            n->a = nome;
            if (!d.variaveis.contains(nome))
                d.variaveis << nome;
            return n;
        }
        auto n = std::make_shared<No>();
        n->tipo = Tipo::Campo;
        n->a = parteDeReferencia(t.mid(inicio + 1, ponto - inicio - 1), inicio);
        n->b = parteDeReferencia(t.mid(ponto + 1, fecha - ponto - 1), inicio);
        const QPair<QString, QString> campo(n->a, n->b);
        if (!d.campos.contains(campo))
            d.campos << campo;
        return n;
    }

    // Without "(" it returns no arguments, which lets SUM and COUNT be written bare; "()" also
    // gives none. Each argument is a full expression, so it counts toward the depth.
    QList<PNo> argumentos(const QString &nome, int posicao)
    {
        QList<PNo> r;
        if (!simbolo(u"("))
            return r;
        if (simbolo(u")"))
            return r;
        do {
            r << expressao();
        } while (simbolo(u","));
        espacos();
        if (!simbolo(u")"))
            falha(QStringLiteral("esperava \")\" ao fim dos argumentos de %1").arg(nome), posicao);
        return r;
    }

    // Band and scope must be written as quoted text, not computed, because they are read at
    // compile time.
    QString literalDeTexto(const PNo &n, const QString &oQue, int posicao)
    {
        if (n->tipo != Tipo::Literal || n->valor.typeId() != QMetaType::QString)
            falha(QStringLiteral("%1 deve ser um texto entre aspas").arg(oQue), posicao);
        return n->valor.toString();
    }

    // SUM takes 1 to 3 arguments and COUNT 0 to 3: value, band name, scope. Without a third
    // argument the scope keeps Agregado's default. The node only holds an index: in "SUM(<a.X>) +
    // COUNT()" the two aggregates get indices 0 and 1.
    PNo agregado(Agregado::Funcao funcao, const QString &nome, int posicao)
    {
        if (dentroDeAgregado)
            falha(QStringLiteral("%1 dentro de outro agregado").arg(nome), posicao);
        dentroDeAgregado = true;
        const QList<PNo> args = argumentos(nome, posicao);
        dentroDeAgregado = false;
        const int minimo = funcao == Agregado::Soma ? 1 : 0;
        // The minimum follows the function: a SUM with no value fails here, while a bare COUNT
        // passes.
        if (args.size() < minimo || args.size() > 3)
            falha(QStringLiteral("%1 pede de %2 a 3 argumentos").arg(nome).arg(minimo), posicao);
        AgregadoCompilado a;
        a.agregado.funcao = funcao;
        if (!args.isEmpty())
            a.argumento = args.at(0);
        if (args.size() > 1)
            a.agregado.banda =
                literalDeTexto(args.at(1), QStringLiteral("a banda"), posicao).trimmed();
        if (args.size() > 2) {
            const QString escopo =
                literalDeTexto(args.at(2), QStringLiteral("o escopo"), posicao).trimmed().toUpper();
            // The scope is compared after trimming and upper-casing, so ' grupo ' matches GRUPO.
            if (escopo == u"BANDA")
                a.agregado.escopo = Agregado::Banda;
            else if (escopo == u"GRUPO")
                a.agregado.escopo = Agregado::Grupo;
            else if (escopo == u"RELATORIO" || escopo == u"RELATÓRIO")
                a.agregado.escopo = Agregado::Relatorio;
            else
                falha(QStringLiteral("escopo desconhecido \"%1\" (Banda, Grupo ou Relatorio)")
                          .arg(escopo),
                      posicao);
        }
        auto n = std::make_shared<No>();
        n->tipo = Tipo::Agregado;
        n->indice = int(d.agregados.size());
        d.agregados << a.agregado;
        d.argumentos << a.argumento;
        return n;
    }

    // Chooses the kind of value by its first character; anything else must be a name.
    PNo primario()
    {
        espacos();
        if (p >= t.size())
            falha(QStringLiteral("a expressão termina antes de um valor"), p);
        const QChar c = t.at(p);
        if (c.isDigit() || (c == u'.' && p + 1 < t.size() && t.at(p + 1).isDigit()))
            return numero();
        if (c == u'\'' || c == u'"')
            return literal(texto(c));
        if (c == u'<')
            return referencia();
        if (c == u'(') {
            ++p;
            PNo r = expressao();
            espera(u")", QStringLiteral("\")\""));
            return r;
        }
        if (!letra(p))
            falha(QStringLiteral("caractere inesperado \"%1\"").arg(c), p);
        const int inicio = p;
        while (p < t.size() && (t.at(p).isLetterOrNumber() || t.at(p) == u'_'))
            ++p;
        // A trailing '#' becomes part of the name, so "Page#" and "Date#" reach nomeDeSistema.
        if (p < t.size() && t.at(p) == u'#')
            ++p;
        const QString nome = t.mid(inicio, p - inicio);
        const QString maiusculo = nome.toUpper();
        // TRUE, FALSE and NULL are checked first, so they can never be read as functions.
        if (maiusculo == u"TRUE")
            return literal(true);
        if (maiusculo == u"FALSE")
            return literal(false);
        if (maiusculo == u"NULL")
            return literal(QVariant());
        // A system name may be followed by an empty "()", as in "Now()".
        if (const auto s = nomeDeSistema(nome)) {
            espacos();
            if (simbolo(u"("))
                espera(u")", QStringLiteral("\")\""));
            return sistema(*s);
        }
        if (maiusculo == u"SUM")
            return agregado(Agregado::Soma, QStringLiteral("SUM"), inicio);
        if (maiusculo == u"COUNT")
            return agregado(Agregado::Contagem, QStringLiteral("COUNT"), inicio);
        // A function needs "(" after optional spaces; the argument count is then checked against
        // the table.
        for (const DescricaoFuncao &f : funcoes) {
            if (maiusculo != QLatin1String(f.nome))
                continue;
            espacos();
            if (p >= t.size() || t.at(p) != u'(')
                falha(QStringLiteral("esperava \"(\" depois de %1").arg(nome), p);
            const QList<PNo> args = argumentos(nome, inicio);
            if (args.size() < f.minimo || args.size() > f.maximo)
                falha(QStringLiteral("%1 pede %2 argumento(s)").arg(nome).arg(f.maximo), inicio);
            return no(Tipo::Funcao, maiusculo, args);
        }
        // falha never returns, so no return statement follows.
        falha(QStringLiteral("nome desconhecido \"%1\"").arg(nome), inicio);
    }
};

// Passes the aggregate numbers of one expression of a template on to the template's numbering.
class ContextoDeslocado : public ContextoExpressao
{
public:
    ContextoDeslocado(const ContextoExpressao &base, int deslocamento)
        : m_base(base)
        , m_deslocamento(deslocamento)
    {
    }
    QVariant campo(const QString &fonte, const QString &campo) const override
    {
        return m_base.campo(fonte, campo);
    }
    QVariant variavel(const QString &nome) const override { return m_base.variavel(nome); }
    // Shifts the local index by the expression's first number: if the template's first expression
    // holds two aggregates, the second expression's index 0 reads template index 2. Every other
    // call is forwarded unchanged.
    QVariant agregado(int indice) const override
    {
        return m_base.agregado(indice + m_deslocamento);
    }
    int pagina() const override { return m_base.pagina(); }
    int totalPaginas() const override { return m_base.totalPaginas(); }
    QDateTime agora() const override { return m_base.agora(); }
    bool converteNulos() const override { return m_base.converteNulos(); }

private:
    // Held by reference; instances are only created as locals while the base context is alive.
    const ContextoExpressao &m_base;
    int m_deslocamento;
};

} // namespace

// ---- AcumuladorAgregado

namespace {
// Decimal places kept once the sum turns fractional: 1.5 is held as 150000000.
constexpr int escalaSoma = 8;
}

// Nulls are skipped and numeric text is converted; any other value throws. The sum starts as a
// plain qint64, is rescaled once to escalaSoma places at the first non-integer, and switches to
// double for good on overflow. Example: adding 3 and 4 gives 7; adding 0.25 rescales 7 to
// 700000000 and adds 25000000, and valor then reads 7.25.
void AcumuladorAgregado::adiciona(const QVariant &valor)
{
    if (ehNulo(valor))
        return;
    QVariant v = valor;
    if (ehTexto(v)) {
        const auto n = numeroDoTexto(textoDe(v));
        if (!n)
            throw ErroLayout(
                QStringLiteral("SUM de um valor que não é número: \"%1\".").arg(textoDe(v)));
        v = *n;
    } else if (!tipoNumerico(v)) {
        throw ErroLayout(
            QStringLiteral("SUM de um valor que não é número: \"%1\".").arg(textoDe(v)));
    }
    if (m_aproximado) {
        m_aproximadoValor += v.toDouble();
        return;
    }
    const bool inteiro = tipoInteiro(v);
    if (!inteiro && !m_real) {
        qint64 escalado = 0;
        // If rescaling the integer sum would overflow, the unscaled integer and the new value
        // continue as a double.
        if (__builtin_mul_overflow(m_inteiro, potenciaDez(escalaSoma), &escalado)) {
            m_aproximado = true;
            m_aproximadoValor = double(m_inteiro) + v.toDouble();
            return;
        }
        m_inteiro = escalado;
        m_real = true;
    }
    std::optional<qint64> parcela;
    if (m_real)
        parcela = decimalDoValor(v, escalaSoma);
    else
        parcela = v.toLongLong();
    qint64 soma = 0;
    // A value that decimalDoValor cannot convert, or an overflowing addition, also moves the sum
    // to double.
    if (!parcela || __builtin_add_overflow(m_inteiro, *parcela, &soma)) {
        // valor() is read before m_aproximado is set, so it still returns the exact sum so far.
        m_aproximadoValor = this->valor().toDouble() + v.toDouble();
        m_aproximado = true;
        return;
    }
    m_inteiro = soma;
}

// Returns qint64 while every input was an integer, and a double once decimals entered.
QVariant AcumuladorAgregado::valor() const
{
    if (m_aproximado)
        return m_aproximadoValor;
    if (m_real)
        return formataDecimal(m_inteiro, escalaSoma).toDouble();
    return m_inteiro;
}

void AcumuladorAgregado::zera()
{
    *this = AcumuladorAgregado();
}

// ---- Expressao

Expressao::Expressao()
    : m_d(std::make_shared<Dados>())
{
}

// The whole text must parse: blank text fails at position 0 and leftover text fails where it
// starts. A default Expressao has no tree, and avalia then returns an invalid QVariant.
Expressao Expressao::compila(const QString &texto)
{
    auto d = std::make_shared<Dados>();
    d->texto = texto;
    Compilador c{texto, *d};
    if (c.fim())
        c.falha(QStringLiteral("expressão vazia"), 0);
    d->raiz = c.expressao();
    if (!c.fim())
        c.falha(QStringLiteral("sobra texto depois da expressão"), c.p);
    Expressao e;
    e.m_d = std::move(d);
    return e;
}

QVariant Expressao::avalia(const ContextoExpressao &contexto) const
{
    if (!m_d->raiz)
        return {};
    return avaliaArvore(m_d->texto, *m_d->raiz, contexto);
}

QString Expressao::texto() const
{
    return m_d->texto;
}

QList<QPair<QString, QString>> Expressao::campos() const
{
    return m_d->campos;
}

QStringList Expressao::variaveis() const
{
    return m_d->variaveis;
}

const QList<Agregado> &Expressao::agregados() const
{
    return m_d->agregados;
}

// Gives the per-row value fed to the accumulator. COUNT() is always 1; COUNT(x) is 1, or null
// (which adiciona skips) when x is null. SUM's null becomes 0 only when the context converts
// nulls. An index out of range gives an invalid QVariant.
QVariant Expressao::argumentoAgregado(int indice, const ContextoExpressao &contexto) const
{
    if (indice < 0 || indice >= m_d->argumentos.size())
        return {};
    const PNo &argumento = m_d->argumentos.at(indice);
    const bool contagem = m_d->agregados.at(indice).funcao == Agregado::Contagem;
    if (!argumento)
        return qint64(1);
    const QVariant v = avaliaArvore(m_d->texto, *argumento, contexto);
    if (contagem)
        return ehNulo(v) ? QVariant() : QVariant(qint64(1));
    if (ehNulo(v) && contexto.converteNulos())
        return qint64(0);
    return v;
}

bool Expressao::usaTotalPaginas() const
{
    return m_d->totalPaginas;
}

// ---- ModeloTexto

struct ModeloTexto::Dados
{
    QString texto;
    // Literal text, or the expression at `expressao` (index into `expressoes`).
    struct Parte
    {
        QString literal;
        int expressao = -1;
    };
    QList<Parte> partes;
    QList<Expressao> expressoes;
    QList<int> primeiroAgregado; // per expression, its first number in the template
    QList<QPair<QString, QString>> campos;
    QStringList variaveis;
    // The aggregates of all expressions in order, so local index k of expression e is template
    // index primeiroAgregado[e] + k.
    QList<Agregado> agregados;
};

ModeloTexto::ModeloTexto()
    : m_d(std::make_shared<Dados>())
{
}

// "[[" gives a literal "[", while a lone "]" outside brackets is just text. The matching "]" is
// found by skipping quoted text and counting nested brackets, so "[IIF(<a.X> = ']', 1, 2)]" ends
// at the last bracket.
ModeloTexto ModeloTexto::compila(const QString &texto)
{
    auto d = std::make_shared<Dados>();
    d->texto = texto;
    QString literal;
    int i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < texto.size() && texto.at(i + 1) == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // The closing bracket, skipping quoted texts and references that may hold one.
        int j = i + 1;
        QChar aspa;
        int aninhados = 0;
        for (; j < texto.size(); ++j) {
            const QChar k = texto.at(j);
            if (!aspa.isNull()) {
                if (k == aspa)
                    aspa = QChar();
            } else if (k == u'\'' || k == u'"') {
                aspa = k;
            } else if (k == u'[') {
                ++aninhados;
            } else if (k == u']') {
                if (aninhados == 0)
                    break;
                --aninhados;
            }
        }
        if (j >= texto.size())
            throw ErroLayout(
                QStringLiteral("Texto \"%1\": \"[\" sem \"]\" (posição %2).").arg(texto).arg(i + 1),
                i);
        const QString fonte = texto.mid(i + 1, j - i - 1);
        Expressao e;
        try {
            e = Expressao::compila(fonte);
        } catch (const ErroLayout &erro) {
            // Moves an inner error position into the template. In "Total: [1 +]" the inner failure
            // at 3 becomes 7 + 1 + 3 = 11, the "]". A negative position maps to the start of the
            // bracket's content.
            const int posicao = i + 1 + qMax(0, erro.posicao());
            throw ErroLayout(QStringLiteral("Texto \"%1\": %2").arg(texto, erro.texto()), posicao);
        }
        // Text before an expression becomes one literal part, and each expression gets its own
        // part, even when two are adjacent.
        if (!literal.isEmpty())
            d->partes.append({literal, -1});
        literal.clear();
        d->partes.append({QString(), int(d->expressoes.size())});
        d->primeiroAgregado << int(d->agregados.size());
        d->agregados << e.agregados();
        for (const auto &campo : e.campos()) {
            if (!d->campos.contains(campo))
                d->campos << campo;
        }
        for (const QString &v : e.variaveis()) {
            if (!d->variaveis.contains(v))
                d->variaveis << v;
        }
        d->expressoes << e;
        i = j + 1;
    }
    if (!literal.isEmpty())
        d->partes.append({literal, -1});
    ModeloTexto m;
    m.m_d = std::move(d);
    return m;
}

// Each expression is evaluated through an offset context, so its aggregate indices reach the
// template numbering, and its result is formatted with the shared formato.
QString ModeloTexto::avalia(const ContextoExpressao &contexto, const FormatoExibicao &formato) const
{
    QString r;
    for (const Dados::Parte &parte : m_d->partes) {
        if (parte.expressao < 0) {
            r += parte.literal;
            continue;
        }
        const ContextoDeslocado deslocado(contexto, m_d->primeiroAgregado.at(parte.expressao));
        r += formata(m_d->expressoes.at(parte.expressao).avalia(deslocado), formato);
    }
    return r;
}

QString ModeloTexto::texto() const
{
    return m_d->texto;
}

// True when there are no brackets, with "[[" already turned into plain text.
bool ModeloTexto::estatico() const
{
    return m_d->expressoes.isEmpty();
}

QList<QPair<QString, QString>> ModeloTexto::campos() const
{
    return m_d->campos;
}

QStringList ModeloTexto::variaveis() const
{
    return m_d->variaveis;
}

const QList<Agregado> &ModeloTexto::agregados() const
{
    return m_d->agregados;
}

// Searches backward for the last expression starting at or below indice. With starts [0, 2, 2] and
// indice 2, the third expression is chosen, which is right because the second has no aggregates.
// An index past the end reaches the last expression, whose own range check returns empty.
QVariant ModeloTexto::argumentoAgregado(int indice, const ContextoExpressao &contexto) const
{
    for (int e = int(m_d->expressoes.size()) - 1; e >= 0; --e) {
        const int primeiro = m_d->primeiroAgregado.at(e);
        if (indice >= primeiro) {
            const ContextoDeslocado deslocado(contexto, primeiro);
            return m_d->expressoes.at(e).argumentoAgregado(indice - primeiro, deslocado);
        }
    }
    return {};
}

bool ModeloTexto::usaTotalPaginas() const
{
    for (const Expressao &e : m_d->expressoes) {
        if (e.usaTotalPaginas())
            return true;
    }
    return false;
}

// ---- Code texts

namespace {

// The item of a stored index; empty for null, text that is no number or outside the list.
QString itemDoCodigo(const QStringList &itens, const QVariant &codigo)
{
    // Surrounding spaces are trimmed before parsing, so " 2 " picks item 2.
    bool ok = false;
    const int i = textoSimples(codigo).trimmed().toInt(&ok);
    return ok && i >= 0 && i < itens.size() ? itens.at(i) : QString();
}

} // namespace

QString textoTipoEmpresa(const QVariant &codigo)
{
    return itemDoCodigo(itensTipoEmpresa(), codigo);
}

QString textoMotivoNif(const QVariant &codigo)
{
    return itemDoCodigo(itensMotivoNIF(), codigo);
}

// Any integer goes to RetTxtModoPrestacao; text that is not a number gives empty text.
QString textoModoPrestacao(const QVariant &codigo)
{
    bool ok = false;
    const int i = textoSimples(codigo).trimmed().toInt(&ok);
    return ok ? RetTxtModoPrestacao(i) : QString();
}

// Codes match case-insensitively after trimming, and empty or null shows as "Não Enviado".
QString textoStatusLote(const QVariant &codigo)
{
    const QString s = textoSimples(codigo).trimmed().toUpper();
    if (s.isEmpty())
        return QStringLiteral("Não Enviado");
    static const QList<QPair<QString, QString>> textos = {
        {QStringLiteral("NR"), QStringLiteral("Não Recebido")},
        {QStringLiteral("EP"), QStringLiteral("Em Processamento")},
        {QStringLiteral("EX"), QStringLiteral("Excluído")},
        {QStringLiteral("FA"), QStringLiteral("Falha")},
        {QStringLiteral("PS"), QStringLiteral("Processado com Sucesso")},
        {QStringLiteral("PR"), QStringLiteral("Processado com Ressalvas")},
    };
    for (const auto &[cod, texto] : textos) {
        if (cod == s)
            return texto;
    }
    // An unknown code shows as stored rather than vanish.
    return textoSimples(codigo).trimmed();
}
