/*
 * Scans the raw bytes once, left to right, with one cursor i that the loop and the pulaAte helper
 * share. Each '<' found is classified by the characters that open it: comments, sections,
 * instructions and declarations are skipped to their terminator, while start and end tags are
 * reported to cadaMarca in the order they are met. linhaXml turns a reported position back into a
 * line number for messages.
 */
#include "platform/MarcasXml.h"

#include <QByteArrayView>

void percorreMarcasXml(const QByteArray &xml,
                       const std::function<void(const MarcaXml &marca)> &cadaMarca)
{
    const QByteArrayView v(xml);
    const qsizetype n = v.size();
    qsizetype i = 0;
    // Moves i just past the next fim at or after i, or to the end when there is none, so an
    // unterminated comment or section swallows the rest of the text.
    const auto pulaAte = [&](const char *fim) {
        const qsizetype k = xml.indexOf(fim, i);
        i = k < 0 ? n : k + qsizetype(qstrlen(fim));
    };
    while (i < n) {
        i = xml.indexOf('<', i);
        if (i < 0)
            return;
        const QByteArrayView resto = v.sliced(i);
        if (resto.startsWith("<!--")) {
            pulaAte("-->");
        } else if (resto.startsWith("<![CDATA[")) {
            pulaAte("]]>");
        } else if (resto.startsWith("<?")) {
            pulaAte("?>");
        } else if (resto.startsWith("<!")) {
            pulaAte(">");
        } else if (resto.startsWith("</")) {
            MarcaXml m;
            m.inicio = i;
            m.fechamento = true;
            pulaAte(">");
            m.completa = xml.at(i - 1) == '>';
            cadaMarca(m);
        } else {
            MarcaXml m;
            m.inicio = i;
            // Holds the quote that opened the current attribute value, 0 outside one, so '>' and
            // '=' inside quotes are ignored: <a x="1=2" y='3'> counts 2 attributes.
            char aspas = 0;
            for (++i; i < n; ++i) {
                const char c = v[i];
                if (aspas) {
                    if (c == aspas)
                        aspas = 0;
                } else if (c == '"' || c == '\'') {
                    aspas = c;
                } else if (c == '>') {
                    break;
                } else if (c == '=') {
                    ++m.atributos;
                }
            }
            // When the loop ran off the end, i is n and the tag is incomplete; otherwise i stays
            // on the '>', so the next search starts there and v[i - 1] is the character before it.
            m.completa = i < n;
            m.fechadaNaPropria = m.completa && v[i - 1] == '/';
            cadaMarca(m);
        }
    }
}

int linhaXml(const QByteArray &xml, qsizetype posicao)
{
    return int(QByteArrayView(xml).first(posicao).count('\n')) + 1;
}
