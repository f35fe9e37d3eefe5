#pragma once

#include <QString>

#include <vector>

// A small JSON reader for the answers of web services. A value keeps the order of its object
// members: some answers are read by position (the company lookup's matrix follows it).
struct ValorJson
{
    enum class Tipo { Nulo, Booleano, Numero, Texto, Vetor, Objeto };
    Tipo tipo = Tipo::Nulo;
    QString texto;                // scalar value as text (a number as written)
    std::vector<QString> nomes;   // object members, in order
    std::vector<ValorJson> itens; // array elements, or the object members' values
};

// Reads JSON text (any value at the top); throws Erro saying where it is malformed.
ValorJson leJson(const QString &texto);
