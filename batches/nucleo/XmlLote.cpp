#include "batches/nucleo/XmlLote.h"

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

void escreveElemento(QXmlStreamWriter &w, const ElementoXml &e)
{
    const QString texto = e.texto().trimmed();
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
    if (!raiz.texto().trimmed().isEmpty())
        w.writeCharacters(raiz.texto().trimmed());
    for (const auto &f : raiz.filhos())
        escreveElemento(w, *f);
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}
