#pragma once

#include "platform/Json.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Company-registry lookup by CNPJ. The answer becomes a matrix of texts: one row per member of
// the company object, name in column 0, value in column 1 (values of an array of objects from
// column 2 on); every row as wide as the widest, at least two cells. PosicaoMatriz finds a
// member by name in column 0.
using MatrizTexto = QList<QVariantList>;

// The largest answer the lookup reads.
constexpr qint64 tamanhoMaximoResposta = 1024 * 1024;

// Asks the service configured in SERVICOS/CNPJ (GET base + "/v1/cnpj/" + the 14 digits).
// Never throws: a failure gives the single row ("ERRO", message); an empty answer a single
// row with one empty cell. A CNPJ that is not 14 digits (dots, slash and dash allowed) is
// refused before any request.
MatrizTexto ConsultaCNPJ(const QString &cnpj);

// The answer text to the matrix of its first company object; throws Erro unless the text is a
// JSON array whose first element is an object.
MatrizTexto JSONParaMatriz(const QString &texto);

// One JSON object to the matrix.
MatrizTexto ObjetoJSONParaMatriz(const ValorJson &objeto);
