#pragma once

#include "reports/motor/Expressao.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The compiled form of an expression, shared by its compiler (Expressao.cpp) and its evaluator
// (AvaliadorExpressao.cpp).
namespace ArvoreExpressao {

// Deeper nesting than any layout needs; it keeps a hostile file from exhausting the stack.
inline constexpr int profundidadeMaxima = 100;

enum class Tipo {
    Literal,
    Campo,
    Variavel,
    Sistema, // Page, TotalPages, Date, Time, Now
    Unario,
    Binario,
    Funcao,
    Agregado,
};

enum class Sistema { Pagina, TotalPaginas, Data, Hora, Agora };

struct No
{
    Tipo tipo = Tipo::Literal;
    QVariant valor;
    QString a; // source, variable or function name, operator
    QString b; // field
    Sistema sistema = Sistema::Pagina;
    int indice = -1; // aggregate number
    QList<std::shared_ptr<const No>> filhos;
};

using PNo = std::shared_ptr<const No>;

bool ehNulo(const QVariant &v);
bool ehTexto(const QVariant &v);
QString textoDe(const QVariant &v);
// A number read from text: "12.5" or "12,5"; empty text counts as zero.
std::optional<QVariant> numeroDoTexto(const QString &t);

// The value of a compiled tree in a context. Throws ErroLayout naming the expression's text.
QVariant avaliaArvore(const QString &texto, const No &raiz, const ContextoExpressao &contexto);

} // namespace ArvoreExpressao
