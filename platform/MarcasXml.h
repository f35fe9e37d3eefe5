#pragma once

#include <QByteArray>

#include <functional>

// A pass over the tags of an XML text before any XML reader sees it, for the limits a reader
// meets only after building its structures (the attributes of one element, the nesting). Start
// and end tags come in document order; comments, CDATA sections, processing instructions and
// declarations are passed over whole, and a '>' inside a quoted attribute value ends nothing.
struct MarcaXml
{
    qsizetype inicio = 0;          // position of its '<'
    bool fechamento = false;       // an end tag, "</...>"
    bool completa = false;         // its '>' was found
    bool fechadaNaPropria = false; // "<.../>": opens no level
    int atributos = 0;
};

// Calls cadaMarca for every tag; cadaMarca throws to refuse the text.
void percorreMarcasXml(const QByteArray &xml,
                       const std::function<void(const MarcaXml &marca)> &cadaMarca);

// The line, from 1, of a position of the text.
int linhaXml(const QByteArray &xml, qsizetype posicao);
