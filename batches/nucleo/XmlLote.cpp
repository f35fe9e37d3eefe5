#include "batches/nucleo/XmlLote.h"

#include "platform/Erros.h"

#include <QXmlStreamWriter>

ElementoXml::ElementoXml(QString nome, QString texto)
    : m_nome(std::move(nome))
    , m_texto(std::move(texto))
{
}

ElementoXml &ElementoXml::define(const QString &nome, const QString &texto)
{
    for (const auto &f : m_filhos) {
        if (f->nome() == nome) {
            f->defineTexto(texto);
            return *f;
        }
    }
    return adiciona(nome, texto);
}

ElementoXml &ElementoXml::adiciona(const QString &nome, const QString &texto)
{
    m_filhos.push_back(std::make_unique<ElementoXml>(nome, texto));
    return *m_filhos.back();
}

const ElementoXml *ElementoXml::filho(const QString &nome) const
{
    for (const auto &f : m_filhos) {
        if (f->nome() == nome)
            return f.get();
    }
    return nullptr;
}

DocumentoXml::DocumentoXml(const QString &nomeRaiz, QString esquemaArquivo)
    : raiz(std::make_unique<ElementoXml>(nomeRaiz))
    , esquema(std::move(esquemaArquivo))
{
}

namespace {

bool permitidoNoXml(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xFFFE);
}

// The text as the file carries it: every character XML 1.0 does not allow (control characters,
// half of a surrogate pair, U+FFFE, U+FFFF) becomes a blank, then the blanks around go. The
// stream writer would drop such a character silently, or write a broken file for the others.
QString textoXml(const QString &texto)
{
    QString t = texto;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || !permitidoNoXml(c.unicode()))
            t[i] = u' ';
    }
    return t.trimmed();
}

void escreveElemento(QXmlStreamWriter &w, const ElementoXml &e)
{
    const QString texto = textoXml(e.texto());
    if (e.filhos().empty()) {
        if (texto.isEmpty())
            w.writeEmptyElement(e.nome());
        else
            w.writeTextElement(e.nome(), texto);
        return;
    }
    w.writeStartElement(e.nome());
    if (!texto.isEmpty())
        w.writeCharacters(texto);
    for (const auto &f : e.filhos())
        escreveElemento(w, *f);
    w.writeEndElement();
}

} // namespace

QByteArray escreveXml(const DocumentoXml &documento)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes); // UTF-8, no byte-order mark
    w.setAutoFormatting(false);
    w.writeStartDocument(QStringLiteral("1.0"));
    const ElementoXml &raiz = *documento.raiz;
    w.writeStartElement(raiz.nome());
    // Written by hand, in this order: the writer's own namespace handling would place the
    // declaration where it likes.
    w.writeAttribute(QStringLiteral("xmlns:xsi"),
                     QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    w.writeAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), documento.esquema);
    if (const QString texto = textoXml(raiz.texto()); !texto.isEmpty())
        w.writeCharacters(texto);
    for (const auto &f : raiz.filhos())
        escreveElemento(w, *f);
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError())
        throw ErroArquivo(QStringLiteral("Não foi possível escrever o XML de %1").arg(raiz.nome()));
    return bytes;
}
