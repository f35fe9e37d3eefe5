/*
 * Parses JSON text by recursive descent into a ValorJson tree and throws Erro at the first
 * malformed spot, giving a 1-based position. leJson builds one LeitorJson over the caller's text,
 * and le calls valor. valor looks at the first non-blank character and reads an object, array,
 * string, literal or number from there, recursing for nested items with a depth count. All methods
 * share one cursor, m_i, and each moves it past what it consumed, so every step starts where the
 * previous one stopped. Numbers are kept as the text written, not converted.
 */
#include "platform/Json.h"

#include "platform/Erros.h"

namespace {

// Deeper nesting than any service answer needs; the limit keeps a hostile answer from
// exhausting the stack.
constexpr int profundidadeMaxima = 256;

class LeitorJson
{
public:
    explicit LeitorJson(const QString &texto)
        : m_t(texto)
    {
    }

    ValorJson le()
    {
        // Depth starts at 0; anything but blanks after the top value is refused, so "1 2" fails at
        // position 3.
        ValorJson v = valor(0);
        espacos();
        if (m_i < m_t.size())
            falha(QStringLiteral("texto após o fim do valor"));
        return v;
    }

private:
    [[noreturn]] void falha(const QString &oque) const
    {
        // m_i + 1 makes the position 1-based; it is wherever the cursor stands when the fault is
        // found.
        throw Erro(QStringLiteral("JSON inválido na posição %1: %2").arg(m_i + 1).arg(oque));
    }

    void espacos()
    {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }

    // Past the end it yields a null QChar, which equals none of the characters callers test for,
    // so they need no bound check.
    QChar atual() const { return m_i < m_t.size() ? m_t[m_i] : QChar(); }

    void espera(QChar c)
    {
        espacos();
        if (atual() != c)
            falha(QStringLiteral("esperado '%1'").arg(c));
        ++m_i;
    }

    ValorJson valor(int profundidade)
    {
        // With the top value at depth 0, 257 nested empty arrays are read and a 258th bracket
        // fails.
        if (profundidade > profundidadeMaxima)
            falha(QStringLiteral("aninhamento profundo demais"));
        espacos();
        if (m_i >= m_t.size())
            falha(QStringLiteral("fim inesperado"));
        const QChar c = m_t[m_i];
        ValorJson v;
        if (c == '{') {
            v.tipo = ValorJson::Tipo::Objeto;
            ++m_i;
            espacos();
            // The empty object is handled before the loop, so the loop can demand a member name
            // and refuse a trailing comma as in {"a":1,}.
            if (atual() == '}') {
                ++m_i;
                return v;
            }
            for (;;) {
                espacos();
                if (atual() != '"')
                    falha(QStringLiteral("esperado nome de membro"));
                // Names go into nomes and values into itens at the same index; a repeated name is
                // kept twice, in order.
                v.nomes.push_back(texto());
                espera(':');
                v.itens.push_back(valor(profundidade + 1));
                espacos();
                if (atual() == ',') {
                    ++m_i;
                    continue;
                }
                // Anything but a comma or closing brace after a member fails here, at the position
                // of the stray character.
                espera('}');
                return v;
            }
        }
        if (c == '[') {
            v.tipo = ValorJson::Tipo::Vetor;
            ++m_i;
            espacos();
            // [1,] still fails: after the comma, valor sees ']' and finds no value.
            if (atual() == ']') {
                ++m_i;
                return v;
            }
            for (;;) {
                v.itens.push_back(valor(profundidade + 1));
                espacos();
                if (atual() == ',') {
                    ++m_i;
                    continue;
                }
                espera(']');
                return v;
            }
        }
        if (c == '"') {
            v.tipo = ValorJson::Tipo::Texto;
            v.texto = texto();
            return v;
        }
        // Literals match by prefix only, so "trueX" reads true and then fails on the X, either as
        // text after the value or as a missing separator inside a container.
        for (const auto &[palavra, tipo] :
             {std::pair{QStringLiteral("true"), ValorJson::Tipo::Booleano},
              std::pair{QStringLiteral("false"), ValorJson::Tipo::Booleano},
              std::pair{QStringLiteral("null"), ValorJson::Tipo::Nulo}}) {
            if (QStringView(m_t).mid(m_i).startsWith(palavra)) {
                m_i += palavra.size();
                v.tipo = tipo;
                // Null keeps a null text; booleans keep the word itself.
                v.texto = tipo == ValorJson::Tipo::Nulo ? QString() : palavra;
                return v;
            }
        }
        // Scanned by hand: a regular expression anchored at an offset costs the length of the
        // whole text per number, which made a long array of numbers quadratic.
        const qsizetype inicio = m_i;
        // An optional minus, then either a lone 0 or a run of digits, so "01" reads 0 and then
        // fails on the 1, and "+1" is refused.
        if (atual() == '-')
            ++m_i;
        if (atual() == '0') {
            ++m_i;
        } else if (digitos() == 0) {
            // The cursor goes back so the error points at the value's start, not past a lone
            // minus.
            m_i = inicio;
            falha(QStringLiteral("valor inesperado"));
        }
        if (atual() == '.') {
            ++m_i;
            // A dot or an exponent must be followed by digits: "1.", "1e" and "1e+" fail, while
            // "-0.5e-3" is read whole.
            if (digitos() == 0)
                falha(QStringLiteral("número sem casas decimais"));
        }
        if (atual() == 'e' || atual() == 'E') {
            ++m_i;
            if (atual() == '+' || atual() == '-')
                ++m_i;
            if (digitos() == 0)
                falha(QStringLiteral("expoente sem dígitos"));
        }
        v.tipo = ValorJson::Tipo::Numero;
        // The text is kept exactly as written; converting it is left to whoever reads the value.
        v.texto = m_t.mid(inicio, m_i - inicio);
        return v;
    }

    qsizetype digitos()
    {
        const qsizetype inicio = m_i;
        // Counts ASCII digits only; other Unicode digits end the run.
        while (m_i < m_t.size() && m_t[m_i] >= '0' && m_t[m_i] <= '9')
            ++m_i;
        return m_i - inicio;
    }

    // Exactly four hexadecimal digits: no sign, no blanks, which a general number parser lets by.
    char16_t hex4()
    {
        // Four characters must remain from the cursor, which stands just after the 'u'.
        if (m_i + 4 > m_t.size())
            falha(QStringLiteral("escape \\u incompleto"));
        char16_t u = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = m_t[m_i + k].unicode();
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                falha(QStringLiteral("escape \\u inválido"));
            // Four digits reach at most 0xFFFF, so the value always fits; "0041" gives 0x41.
            u = char16_t(u * 16 + d);
        }
        m_i += 4;
        return u;
    }

    // A surrogate escape must come as a whole pair: half a character is no text.
    void escapeUnicode(QString &s)
    {
        const char16_t u = hex4();
        // A low surrogate with no high one before it is refused.
        if (QChar::isLowSurrogate(u))
            falha(QStringLiteral("escape \\u de surrogate baixo sem par"));
        if (!QChar::isHighSurrogate(u)) {
            s += QChar(u);
            return;
        }
        if (m_i + 2 > m_t.size() || m_t[m_i] != '\\' || m_t[m_i + 1] != 'u')
            falha(QStringLiteral("escape \\u de surrogate alto sem par"));
        m_i += 2;
        const char16_t baixo = hex4();
        if (!QChar::isLowSurrogate(baixo))
            falha(QStringLiteral("escape \\u de surrogate alto sem par"));
        // Both halves are appended only after the pair is checked, so an escape never leaves half
        // a character in s.
        s += QChar(u);
        s += QChar(baixo);
    }

    QString texto()
    {
        // Called with the cursor on the opening quote; returns with it just past the closing one.
        ++m_i; // opening quote
        QString s;
        for (;;) {
            if (m_i >= m_t.size())
                falha(QStringLiteral("texto sem fim"));
            const QChar c = m_t[m_i++];
            if (c == '"')
                return s;
            // Raw characters below U+0020, tabs and line breaks included, must be escaped inside
            // text.
            if (c.unicode() < 0x20)
                falha(QStringLiteral("caractere de controle em texto"));
            if (c != '\\') {
                s += c;
                continue;
            }
            if (m_i >= m_t.size())
                falha(QStringLiteral("texto sem fim"));
            const QChar e = m_t[m_i++];
            switch (e.unicode()) {
            case '"':
                s += '"';
                break;
            case '\\':
                s += '\\';
                break;
            case '/':
                s += '/';
                break;
            case 'b':
                s += '\b';
                break;
            case 'f':
                s += '\f';
                break;
            case 'n':
                s += '\n';
                break;
            case 'r':
                s += '\r';
                break;
            case 't':
                s += '\t';
                break;
            case 'u':
                escapeUnicode(s);
                break;
            default:
                // Any other escaped character, such as \x or \', is refused.
                falha(QStringLiteral("escape inválido"));
            }
        }
    }

    // A reference to the caller's text, so the reader must not outlive that string.
    const QString &m_t;
    // Index of the next unread character, advanced by every method.
    qsizetype m_i = 0;
};

} // namespace

ValorJson leJson(const QString &texto)
{
    // A fresh reader per call, so the cursor starts at 0 and the reader dies before the text does.
    return LeitorJson(texto).le();
}
