/*
 * Looks up a company by CNPJ on a web service and flattens the JSON answer into rows of text. The
 * CNPJ is cut down to its 14 digits and a GET is sent while a wait cursor shows. LeitorJson, a
 * recursive reader, parses the body into a ValorJson tree and keeps numbers and literals as their
 * source text. JSONParaMatriz takes the first object of the top-level array, and
 * ObjetoJSONParaMatriz turns each of its members into a row that starts with the member's name,
 * padding all rows to one width. ConsultaCNPJ returns any Erro or std::exception as a row of
 * "ERRO" and the message.
 */
#include "app/servicos/ConsultaCNPJ.h"

#include "app/servicos/AjustesServicos.h"
#include "platform/Erros.h"
#include "app/servicos/ClienteWeb.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Deeper nesting than any registry answer needs; the limit keeps a hostile answer from
// exhausting the stack.
constexpr int profundidadeMaxima = 256;

// m_t is held by reference, so the text must outlive the reader; leJson creates and uses the
// reader in one expression. m_i is the index of the next unread character.
class LeitorJson
{
public:
    explicit LeitorJson(const QString &texto)
        : m_t(texto)
    {
    }

    // After the one top value, only whitespace may remain.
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
        // m_i + 1 gives a position that counts from 1.
        throw Erro(QStringLiteral("JSON inválido na posição %1: %2").arg(m_i + 1).arg(oque));
    }

    void espacos()
    {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }

    // Past the end, a null QChar is returned, so comparisons fail and an error is reported instead
    // of reading out of range.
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
        // Each nested value goes one level deeper, so a value reached at depth 257 raises an Erro
        // instead of recursing further.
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
                // Names and values go into parallel vectors in source order; a repeated name is
                // kept twice.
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
            // The literal is matched as a prefix; whatever reads next checks the characters that
            // follow it.
            if (QStringView(m_t).mid(m_i).startsWith(palavra)) {
                m_i += palavra.size();
                v.tipo = tipo;
                v.texto = tipo == ValorJson::Tipo::Nulo ? QString() : palavra;
                return v;
            }
        }
        static const QRegularExpression numero(
            QStringLiteral("-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?"));
        // The anchor makes the match start exactly at m_i. Example: in "-12.5e3," the match is
        // -12.5e3 and m_i moves 7 places. For "01" only 0 matches, and the leftover 1 fails in the
        // caller.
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
        // Called with m_i on the opening quote; returns with m_i past the closing one.
        ++m_i; // opening quote
        QString s;
        for (;;) {
            if (m_i >= m_t.size())
                falha(QStringLiteral("texto sem fim"));
            const QChar c = m_t[m_i++];
            if (c == '"')
                return s;
            // Raw characters below 0x20 are refused; they must arrive escaped.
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

// Objects, arrays and null give an empty string.
QString textoDoValor(const ValorJson &v)
{
    switch (v.tipo) {
    case ValorJson::Tipo::Texto:
    case ValorJson::Tipo::Numero:
    case ValorJson::Tipo::Booleano:
        return v.texto;
    default:
        return {};
    }
}

// The element at a position when there is one and it is an object.
const ValorJson *objetoNaPosicao(const ValorJson &v, size_t posicao)
{
    // Null when v is not an array, has no element at that index, or holds a non-object there.
    if (v.tipo != ValorJson::Tipo::Vetor || posicao >= v.itens.size())
        return nullptr;
    const ValorJson &e = v.itens[posicao];
    return e.tipo == ValorJson::Tipo::Objeto ? &e : nullptr;
}

struct CursorEspera
{
    // The wait cursor is set only under a GUI application, and the destructor restores only what
    // was set.
    CursorEspera()
        : ativo(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (ativo)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorEspera()
    {
        if (ativo)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
    const bool ativo;
};

QString digitosCNPJ(const QString &cnpj)
{
    // Example: " 12.345.678/0001-90 " is trimmed and stripped of its dots, slash and dash, giving
    // 12345678000190. Inner spaces, other characters or a count other than 14 give an empty
    // string.
    static const QRegularExpression pontuacao(QStringLiteral("[./-]"));
    static const QRegularExpression catorze(QStringLiteral("^[0-9]{14}$"));
    QString d = cnpj.trimmed();
    d.remove(pontuacao);
    return catorze.match(d).hasMatch() ? d : QString();
}

} // namespace

ValorJson leJson(const QString &texto)
{
    return LeitorJson(texto).le();
}

MatrizTexto ObjetoJSONParaMatriz(const ValorJson &objeto)
{
    MatrizTexto m;
    // Starting at 2 keeps every row at least as wide as a name plus one value.
    qsizetype largura = 2;
    // Stops at the shorter of the name and value vectors.
    for (size_t p = 0; p < objeto.nomes.size() && p < objeto.itens.size(); ++p) {
        const ValorJson &v = objeto.itens[p];
        QVariantList linha{objeto.nomes[p]};
        // An array holding objects is read at the member's own position, as the answers of
        // the registry have always been read; a shorter array is a plain value.
        if (const ValorJson *e = objetoNaPosicao(v, p)) {
            // Example: member 3, "atividades", whose array holds {"codigo":"1","texto":"Y"} at
            // index 3, becomes the row atividades, empty, 1, Y; the object's member names are
            // dropped.
            linha.append(QString());
            for (size_t q = 0; q < e->itens.size(); ++q) {
                const ValorJson &membro = e->itens[q];
                // Same rule one level down: member q is expanded only when it is an array with an
                // object at index q, and then all values of that object are appended.
                if (const ValorJson *interno = objetoNaPosicao(membro, q)) {
                    for (const ValorJson &x : interno->itens)
                        linha.append(textoDoValor(x));
                } else {
                    linha.append(textoDoValor(membro));
                }
            }
        } else {
            linha.append(textoDoValor(v));
        }
        largura = std::max(largura, linha.size());
        m.append(linha);
    }
    // Short rows get empty strings up to the widest row's width, so the matrix is rectangular.
    for (QVariantList &linha : m) {
        while (linha.size() < largura)
            linha.append(QString());
    }
    return m;
}

MatrizTexto JSONParaMatriz(const QString &texto)
{
    const ValorJson v = leJson(texto);
    if (v.tipo != ValorJson::Tipo::Vetor)
        throw Erro(QStringLiteral("Resposta da consulta de CNPJ inesperada: não é uma lista"));
    // Only the first element is read; later ones are ignored.
    if (v.itens.empty() || v.itens.front().tipo != ValorJson::Tipo::Objeto)
        throw Erro(QStringLiteral("Resposta da consulta de CNPJ inesperada: a lista não traz "
                                  "a empresa"));
    return ObjetoJSONParaMatriz(v.itens.front());
}

MatrizTexto ConsultaCNPJ(const QString &cnpj)
{
    // Restores the cursor on every exit, including when an exception leaves the function.
    CursorEspera cursor;
    try {
        const QString digitos = digitosCNPJ(cnpj);
        if (digitos.isEmpty())
            throw Erro(QStringLiteral("CNPJ inválido: informe os 14 dígitos"));
        const QUrl url = enderecoServico(AjustesServicos::enderecoCNPJ(),
                                         QStringLiteral("/v1/cnpj/") + digitos,
                                         QStringLiteral("CNPJ"));
        const RespostaWeb r = requisicaoWeb("GET", url, {{"Accept", "application/json"}});
        // trimmed drops the trailing space when the reason is empty, so the text is "HTTP 404" and
        // not "HTTP 404 ".
        if (r.status < 200 || r.status > 299)
            throw Erro(QStringLiteral("HTTP %1 %2").arg(r.status).arg(r.motivo).trimmed());
        QString texto = QString::fromUtf8(r.corpo);
        // A leading byte order mark is removed so that the reader starts at the first bracket.
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        if (texto.trimmed().isEmpty())
            return {QVariantList{QString()}};
        return JSONParaMatriz(texto);
    } catch (const Erro &e) {
        // Exceptions of any other type still leave the function.
        return {QVariantList{QStringLiteral("ERRO"), e.texto()}};
    } catch (const std::exception &e) {
        return {QVariantList{QStringLiteral("ERRO"), QString::fromLocal8Bit(e.what())}};
    }
}
