#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// Test fixtures only: an authority, the fake service's certificate (IP 127.0.0.1) and the
// user's PKCS#12 (certificate, key and the authority's certificate), made once per test process
// with the openssl program in a temporary folder of their own. Nothing here is a real credential.
struct CertificadosSiscomex
{
    QString pasta;
    QString autoridade;    // ca.pem
    QString servidor;      // srv.pem
    QString chaveServidor; // srv.key
    QString pfxUsuario;    // usuario.pfx, password senhaUsuario
    QString senhaUsuario;
    QString pfxOutraAutoridade; // a user's PKCS#12 signed by an authority the service does not know
    QString autoridadeTexto() const; // ca.pem's PEM text

    static const CertificadosSiscomex &daExecucao();
};

// The Siscomex import web service as the download relies on it, over HTTPS on 127.0.0.1: a
// client certificate of the test authority is demanded at the handshake; the first page sets
// the session cookie the other pages require; the query lists the identifiers of a day's
// declarations, and the download answers the declaration list of the identifiers posted (or of
// the DI number).
class SiscomexFalso
{
public:
    struct Requisicao
    {
        QString metodo;
        QString caminho;
        QMap<QString, QStringList> campos; // form fields, decoded
        QByteArray corpo;
        QString titular; // CN of the client certificate shown
        QString sessao;  // the session cookie sent, empty when none
        QString userAgent;
    };

    explicit SiscomexFalso(const CertificadosSiscomex &certificados);
    ~SiscomexFalso();
    SiscomexFalso(const SiscomexFalso &) = delete;
    SiscomexFalso &operator=(const SiscomexFalso &) = delete;

    QString endereco() const; // https://127.0.0.1:<port>

    // A declaration of the day (dd/MM/yyyy) under its 15-character identifier, or of a DI number.
    void declaracaoDoDia(const QString &dia, const QString &identificador, const QByteArray &xml);
    void declaracaoPorNumero(const QString &numeroDI, const QByteArray &xml);
    // The query of that day answers 500.
    void falhaNoDia(const QString &dia);
    // The download answers this text instead of the declaration list.
    void respostaDownload(const QByteArray &texto);
    // The first page redirects there.
    void redirecionaInicio(const QString &destino);

    QList<Requisicao> requisicoes() const;
    QStringList caminhos() const; // "GET /path" in order

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// One declaration of the DI XML with the elements the import reads; the 15-digit freight is
// given in cents.
QByteArray declaracaoTeste(const QString &numeroDI, qint64 freteCentavos = 150000);
