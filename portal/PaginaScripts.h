#pragma once

#include "portal/PortalPassos.h"

#include <QJsonArray>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <optional>

// The element operations run as JavaScript in the page. A script is the operations' library
// followed by one call whose arguments are written as JSON, so that no typed value (a CNPJ, an
// address with quotes) can change the script itself.
// quadro: the index of a same-origin frame of the page whose document the operation acts on;
// -1 for the page's own document.
QString scriptOperacao(const QString &operacao, const QJsonArray &argumentos = {}, int quadro = -1);

// Lists the page's frames: for each, its address and whether its document finished loading
// since the last look (each document is reported once); null for a frame of another origin.
QString scriptQuadros();
struct QuadroPagina
{
    int indice = -1;
    QString endereco;
    bool novo = false;
};
QList<QuadroPagina> leQuadros(const QVariant &valor);

// What an operation answered: its value, or the error it raised in the page; a file input
// asks for a real click at a point of the page instead of a scripted one.
struct ResultadoOperacao
{
    bool ok = false;
    QVariant valor;
    QString erro;
    std::optional<QPointF> nativo;
};
ResultadoOperacao leResultado(const QVariant &retorno);

QList<ElementoPagina> leElementos(const QVariant &valor);
