#include "platform/Json.h"

#include "platform/Erros.h"

#include <QRegularExpression>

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
        ValorJson v = valor(0);
        espacos();
        if (m_i < m_t.size())
            falha(QStringLiteral("texto após o fim do valor"));
        return v;
    }

private:
    [[noreturn]] void falha(const QString &oque) const
    {
        throw Erro(QStringLiteral("JSON inválido na posição %1: %2").arg(m_i + 1).arg(oque));
    }

    void espacos()
    {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }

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
            if (atual() == '}') {
                ++m_i;
                return v;
            }
            for (;;) {
                espacos();
                if (atual() != '"')
                    falha(QStringLiteral("esperado nome de membro"));
                v.nomes.push_back(texto());
                espera(':');
                v.itens.push_back(valor(profundidade + 1));
                espacos();
                if (atual() == ',') {
                    ++m_i;
                    continue;
                }
                espera('}');
                return v;
            }
        }
        if (c == '[') {
            v.tipo = ValorJson::Tipo::Vetor;
            ++m_i;
            espacos();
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
        for (const auto &[palavra, tipo] :
             {std::pair{QStringLiteral("true"), ValorJson::Tipo::Booleano},
              std::pair{QStringLiteral("false"), ValorJson::Tipo::Booleano},
              std::pair{QStringLiteral("null"), ValorJson::Tipo::Nulo}}) {
            if (QStringView(m_t).mid(m_i).startsWith(palavra)) {
                m_i += palavra.size();
                v.tipo = tipo;
                v.texto = tipo == ValorJson::Tipo::Nulo ? QString() : palavra;
                return v;
            }
        }
        static const QRegularExpression numero(
            QStringLiteral("-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?"));
        const QRegularExpressionMatch m =
            numero.match(m_t,
                         m_i,
                         QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            falha(QStringLiteral("valor inesperado"));
        v.tipo = ValorJson::Tipo::Numero;
        v.texto = m.captured(0);
        m_i += m.capturedLength(0);
        return v;
    }

    int hex4()
    {
        if (m_i + 4 > m_t.size())
            falha(QStringLiteral("escape \\u incompleto"));
        bool ok = false;
        const int u = QStringView(m_t).mid(m_i, 4).toInt(&ok, 16);
        if (!ok)
            falha(QStringLiteral("escape \\u inválido"));
        m_i += 4;
        return u;
    }

    QString texto()
    {
        ++m_i; // opening quote
        QString s;
        for (;;) {
            if (m_i >= m_t.size())
                falha(QStringLiteral("texto sem fim"));
            const QChar c = m_t[m_i++];
            if (c == '"')
                return s;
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
                s += QChar(char16_t(hex4()));
                break;
            default:
                falha(QStringLiteral("escape inválido"));
            }
        }
    }

    const QString &m_t;
    qsizetype m_i = 0;
};

} // namespace

ValorJson leJson(const QString &texto)
{
    return LeitorJson(texto).le();
}
