#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One blocking HTTP(S) request to an outside service, shared by the table service and the
// company-registry lookup.

struct RespostaWeb
{
    int status = 0; // HTTP status code
    QString motivo; // its reason phrase
    QByteArray corpo;
};

// The address of a service: the base from the INI plus the service's path. Throws Erro when
// the base is missing or is not an http:// or https:// address (the text names the INI key).
QUrl enderecoServico(const QString &base, const QString &caminho, const QString &chaveIni);

// The address as it may be shown or logged: without user name, password or query.
QString enderecoVisivel(const QUrl &url);

// Sends the request and waits for the answer, at most the configured time limit. The window
// keeps painting but takes no input meanwhile. HTTPS verifies the server against the system's
// authorities plus the configured extra file. Throws Erro when no HTTP answer arrives (no
// connection, refused certificate, time-out, an answer over maximo bytes); an answer with an
// HTTP error status is returned as it is, for the caller to read its body.
RespostaWeb requisicaoWeb(const QByteArray &metodo,
                          const QUrl &url,
                          const QList<QPair<QByteArray, QByteArray>> &cabecalhos = {},
                          const QByteArray &corpo = {},
                          qint64 maximo = 16 * 1024 * 1024);
