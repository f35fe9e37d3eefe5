#pragma once

// A batch file read into a small tree, and the reader of the files the program writes itself.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace LeituraPropriaLote {

// An element: its name, its text as read (references resolved), its children in order.
struct No
{
    QString nome;
    QString texto;
    std::vector<No> filhos;

    const No *filho(const QString &n) const
    {
        for (const No &f : filhos) {
            if (f.nome == n)
                return &f;
        }
        return nullptr;
    }
};

// The files the program writes, read without the general reader, which costs most of a check:
// valid UTF-8 after the declaration of version 1.0 and UTF-8, one root whose only attributes are
// xmlns:xsi and xsi:noNamespaceSchemaLocation, elements without prefix or attributes, text with
// the predefined entities and character references, blanks (no carriage return) between
// elements. Anything else, right or wrong, is left to the general reader (nullopt), which tells
// the faults; what this one reads, that one reads into the same tree.
// xsi and esquema receive the values of the root's xmlns:xsi and xsi:noNamespaceSchemaLocation.
std::optional<No> le(const QByteArray &bytes, QString &xsi, QString &esquema);

} // namespace LeituraPropriaLote
