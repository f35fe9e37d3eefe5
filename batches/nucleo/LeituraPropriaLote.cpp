/*
 * Turns a narrow subset of XML in a byte buffer into a No tree in one forward pass, or gives
 * nullopt as soon as anything falls outside that subset. A LeituraPropria holds the only state, a
 * cursor m_p that moves toward m_fim and never back. le reads the declaration and the root with
 * its attributes, then loops over text, start tags and end tags. The helpers consome, pulaBrancos,
 * nome, texto and referencia each advance the shared cursor. Text is gathered as UTF-8 bytes, with
 * references already resolved, and turned into a QString by deUtf8.
 */
#include "batches/nucleo/LeituraPropriaLote.h"

#include <QByteArrayView>

#include <cstring>
#include <utility>

namespace LeituraPropriaLote {

namespace {

class LeituraPropria
{
public:
    explicit LeituraPropria(const QByteArray &bytes)
        : m_p(bytes.constData())
        , m_fim(bytes.constData() + bytes.size())
    {
    }

    std::optional<No> le(QString &xsi, QString &esquema)
    {
        // The declaration is compared byte for byte at the very start of the buffer. A leading
        // byte-order mark, leading blanks, single quotes or any other spacing therefore all give
        // nullopt.
        static const char *const declaracoes[] = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
        };
        bool declarada = false;
        for (const char *d : declaracoes) {
            if (consome(d)) {
                declarada = true;
                break;
            }
        }
        if (!declarada)
            return std::nullopt;
        pulaBrancos();
        No raiz;
        if (!consome("<") || !nome(raiz.nome) || !atributosDaRaiz(xsi, esquema))
            return std::nullopt;
        std::vector<No *> pilha;
        if (consome("/>")) {
            // an empty root
        } else if (consome(">")) {
            pilha.push_back(&raiz);
        } else {
            return std::nullopt;
        }
        // Each entry in pilha is the last child of the entry below it, and only the top entry's
        // filhos ever grows. A push_back therefore never moves an element whose address is still
        // on the stack.
        while (!pilha.empty()) {
            No &atual = *pilha.back();
            // texto appends, so the text pieces between an element's children are joined into one
            // string. Reaching the end here means an element was never closed.
            if (!texto(atual.texto) || m_p == m_fim)
                return std::nullopt;
            // texto stops only at '<' or at the end, and the end was just ruled out.
            ++m_p; // '<'
            // The closing name must equal the open element's name. Blanks are allowed before '>',
            // so "</a >" closes "a".
            if (consome("/")) {
                QString fecha;
                if (!nome(fecha) || fecha != atual.nome)
                    return std::nullopt;
                pulaBrancos();
                if (!consome(">"))
                    return std::nullopt;
                pilha.pop_back();
                continue;
            }
            No novo;
            // A comment, a processing instruction or CDATA fails here, because nome does not
            // accept '!' or '?'. A prefixed name or an attribute fails at the '/>' or '>' test
            // that follows.
            if (!nome(novo.nome))
                return std::nullopt;
            pulaBrancos();
            // The child is added before its form is known, so "<a/>" stays in the tree as a leaf
            // with empty text.
            atual.filhos.push_back(std::move(novo));
            if (consome("/>"))
                continue;
            if (!consome(">"))
                return std::nullopt;
            pilha.push_back(&atual.filhos.back());
        }
        // Only blanks may follow the root. A second root or a trailing comment gives nullopt.
        pulaBrancos();
        if (m_p != m_fim)
            return std::nullopt;
        return raiz;
    }

private:
    bool consome(const char *s)
    {
        // For example, consome("/>") on "/>x" advances two bytes and leaves the cursor on 'x'. On
        // "/" alone it fails and the cursor does not move.
        const qsizetype n = qsizetype(std::strlen(s));
        if (m_fim - m_p < n || std::memcmp(m_p, s, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    void pulaBrancos()
    {
        while (m_p != m_fim && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n'))
            ++m_p;
    }

    // An ASCII name without prefix.
    bool nome(QString &n)
    {
        // The first byte must be a letter or '_'. Digits, '-' and '.' may only follow it, so "a1"
        // reads and "1a" fails. Any byte outside ASCII, or ':', ends the name.
        const char *inicio = m_p;
        while (m_p != m_fim) {
            const char c = *m_p;
            const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool outro = (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!(letra || (m_p != inicio && outro)))
                break;
            ++m_p;
        }
        if (m_p == inicio)
            return false;
        n = QString::fromLatin1(inicio, m_p - inicio);
        return true;
    }

    // The root's two attributes, each once, in either order; their values without references.
    bool atributosDaRaiz(QString &xsi, QString &esquema)
    {
        bool temXsi = false;
        bool temEsquema = false;
        // Exactly two attributes are read, and each must follow at least one blank. A missing
        // attribute, a repeated one or a third one gives nullopt.
        for (int i = 0; i < 2; ++i) {
            const char *antes = m_p;
            pulaBrancos();
            if (m_p == antes)
                return false;
            QString *destino = nullptr;
            if (!temXsi && consome("xmlns:xsi")) {
                temXsi = true;
                destino = &xsi;
            } else if (!temEsquema && consome("xsi:noNamespaceSchemaLocation")) {
                temEsquema = true;
                destino = &esquema;
            } else {
                return false;
            }
            if (!consome("=\""))
                return false;
            const char *inicio = m_p;
            // Only printable ASCII other than '<' and '&' is allowed, so fromLatin1 turns the
            // value into exactly the same characters.
            while (m_p != m_fim && *m_p != '"') {
                const unsigned char c = static_cast<unsigned char>(*m_p);
                if (c < 0x20 || c >= 0x80 || c == '<' || c == '&')
                    return false;
                ++m_p;
            }
            if (m_p == m_fim)
                return false;
            *destino = QString::fromLatin1(inicio, m_p - inicio);
            // Steps over the closing quote.
            ++m_p;
        }
        pulaBrancos();
        return true;
    }

    // Character data up to the next '<', appended with its references resolved.
    bool texto(QString &destino)
    {
        const char *inicio = m_p;
        QByteArray trecho;
        bool comReferencia = false;
        while (m_p != m_fim && *m_p != '<') {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '&') {
                if (!comReferencia) {
                    // The bytes before the first '&' are copied only once a reference appears.
                    // Text without references is decoded straight from the buffer.
                    trecho = QByteArray(inicio, m_p - inicio);
                    comReferencia = true;
                }
                if (!referencia(trecho))
                    return false;
                // referencia has already advanced the cursor past the reference.
                continue;
            }
            // Carriage return is rejected along with the other control bytes, which leaves such
            // files to the general reader.
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
                return false;
            // "]]>" may not stand in text; U+FFFE and U+FFFF are no characters.
            if (c == ']' && m_fim - m_p >= 3 && m_p[1] == ']' && m_p[2] == '>')
                return false;
            if (c == 0xEF && m_fim - m_p >= 3 && static_cast<unsigned char>(m_p[1]) == 0xBF &&
                (static_cast<unsigned char>(m_p[2]) == 0xBE ||
                 static_cast<unsigned char>(m_p[2]) == 0xBF))
                return false;
            if (comReferencia)
                trecho.append(char(c));
            ++m_p;
        }
        if (comReferencia)
            destino += deUtf8(trecho);
        else if (m_p != inicio)
            destino += deUtf8(QByteArrayView(inicio, m_p - inicio));
        return true;
    }

    // UTF-8 as text, a byte-order mark at its start kept as the character it is in the middle
    // of a file (QString::fromUtf8 would drop it).
    static QString deUtf8(QByteArrayView bytes)
    {
        QString t;
        // Every leading mark is kept, so two of them become two U+FEFF characters.
        while (bytes.startsWith("\xEF\xBB\xBF")) {
            t += QChar(QChar::ByteOrderMark);
            bytes = bytes.sliced(3);
        }
        return t + QString::fromUtf8(bytes);
    }

    // A predefined entity or a character reference to a character of XML 1.0 (other than
    // carriage return, which the general reader may give apart), as UTF-8.
    bool referencia(QByteArray &destino)
    {
        static const std::pair<const char *, char> entidades[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto &[e, c] : entidades) {
            if (consome(e)) {
                destino.append(c);
                return true;
            }
        }
        if (!consome("&#"))
            return false;
        // Only a lowercase 'x' marks hexadecimal. With "&#X41;", 'X' is not a decimal digit, so
        // the reference fails.
        const bool hexa = consome("x");
        const char *inicio = m_p;
        char32_t codigo = 0;
        // The cap of eight digits keeps codigo within 32 bits: at most 99999999 in decimal and
        // 0xFFFFFFFF in hexadecimal. A ninth digit leaves the cursor off ';', and the reference
        // fails.
        while (m_p != m_fim && *m_p != ';' && m_p - inicio < 8) {
            const char c = *m_p;
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hexa && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hexa && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                return false;
            codigo = codigo * (hexa ? 16 : 10) + char32_t(d);
            ++m_p;
        }
        // "&#;" has no digits and is rejected.
        if (m_p == inicio || !consome(";"))
            return false;
        // Zero, carriage return, the surrogates and U+FFFE/U+FFFF all fail this test.
        const bool valido =
            codigo == 0x9 || codigo == 0xA || (codigo >= 0x20 && codigo <= 0xD7FF) ||
            (codigo >= 0xE000 && codigo <= 0xFFFD) || (codigo >= 0x10000 && codigo <= 0x10FFFF);
        if (!valido)
            return false;
        // As UTF-8 by hand: Qt's UTF-32 decoding would take a U+FEFF for a byte-order mark.
        if (codigo < 0x80) {
            destino.append(char(codigo));
        } else if (codigo < 0x800) {
            destino.append(char(0xC0 | (codigo >> 6)));
            destino.append(char(0x80 | (codigo & 0x3F)));
        } else if (codigo < 0x10000) {
            // For example, "&#x263A;" gives codigo 0x263A. That is 0x263A>>12 = 2, so 0xE2. Then
            // (0x263A>>6)&0x3F = 0x18, so 0x98. Then 0x263A&0x3F = 0x3A, so 0xBA.
            destino.append(char(0xE0 | (codigo >> 12)));
            destino.append(char(0x80 | ((codigo >> 6) & 0x3F)));
            destino.append(char(0x80 | (codigo & 0x3F)));
        } else {
            destino.append(char(0xF0 | (codigo >> 18)));
            destino.append(char(0x80 | ((codigo >> 12) & 0x3F)));
            destino.append(char(0x80 | ((codigo >> 6) & 0x3F)));
            destino.append(char(0x80 | (codigo & 0x3F)));
        }
        return true;
    }

    const char *m_p;
    const char *m_fim;
};

} // namespace

// A fresh reader is used for each call. xsi and esquema may already hold values when a later step
// returns nullopt.
std::optional<No> le(const QByteArray &bytes, QString &xsi, QString &esquema)
{
    return LeituraPropria(bytes).le(xsi, esquema);
}

} // namespace LeituraPropriaLote
