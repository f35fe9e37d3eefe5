#pragma once

// The XML trees of the batch files and their one writer. A generator builds the tree in the
// order its file lays the elements out; the writer keeps that order.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class ElementoXml
{
public:
    explicit ElementoXml(QString nome, QString texto = {});
    ElementoXml(const ElementoXml &) = delete;
    ElementoXml &operator=(const ElementoXml &) = delete;

    const QString &nome() const { return m_nome; }
    const QString &texto() const { return m_texto; }
    void defineTexto(const QString &texto) { m_texto = texto; }

    // The child of that name, created (appended) the first time; a second call replaces its
    // text and keeps its place.
    ElementoXml &define(const QString &nome, const QString &texto = {});
    // A new child appended each time (a repeated element); returns it, to be filled.
    ElementoXml &adiciona(const QString &nome, const QString &texto = {});

    // The first child of that name, null when none.
    const ElementoXml *filho(const QString &nome) const;
    const std::vector<std::unique_ptr<ElementoXml>> &filhos() const { return m_filhos; }

private:
    QString m_nome;
    QString m_texto;
    std::vector<std::unique_ptr<ElementoXml>> m_filhos;
};

// One batch file: the root element, named after the kind, and the schema it names.
struct DocumentoXml
{
    DocumentoXml(const QString &raiz, QString esquema);
    DocumentoXml(DocumentoXml &&) = default;
    DocumentoXml &operator=(DocumentoXml &&) = default;

    std::unique_ptr<ElementoXml> raiz;
    QString esquema; // incluir_RAS.xsd
};

// The file's bytes: UTF-8 without byte-order mark, the declaration (version 1.0, encoding
// UTF-8), no indentation; the root carries xmlns:xsi (the XML Schema instance namespace), then
// xsi:noNamespaceSchemaLocation with the schema, and no default namespace. Every text is
// written trimmed, a character XML 1.0 does not allow (a control character, half of a surrogate
// pair) as a blank; an element without text and without children is written empty.
QByteArray escreveXml(const DocumentoXml &documento);
