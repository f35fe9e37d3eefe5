#pragma once

#include <QByteArray>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Certificates made once per test process: an authority the tests trust through the INI, a
// server certificate for 127.0.0.1 signed by it, and one signed by an authority nobody trusts.
struct CertificadosTeste
{
    QString autoridade;  // PEM of the trusted authority
    QString certificado; // server certificate signed by it
    QString chave;
    QString certificadoEstranho; // server certificate from an unknown authority
    QString chaveEstranha;
};
const CertificadosTeste &certificadosTeste();

// A fake outside service on 127.0.0.1 at a free port, answering from its own thread.
class ServidorTeste
{
public:
    enum class Tipo { Http, Https, HttpsDesconhecido };

    explicit ServidorTeste(Tipo tipo = Tipo::Http);
    ~ServidorTeste();
    ServidorTeste(const ServidorTeste &) = delete;
    ServidorTeste &operator=(const ServidorTeste &) = delete;

    // Routes are set on it before inicia().
    httplib::Server &servidor() { return *m_servidor; }
    void inicia();
    QString base() const; // "http://127.0.0.1:port" or https

    // For a slow answer: a handler waits here until the test ends.
    void esperaFim();

    std::atomic<int> chamadas{0};
    QByteArray ultimoCorpo() const;
    QString ultimoCaminho() const;
    QString ultimoTipo() const; // Content-Type of the last request
    void registra(const httplib::Request &req);

private:
    Tipo m_tipo;
    std::unique_ptr<httplib::Server> m_servidor;
    std::thread m_linha;
    std::atomic<bool> m_saiu{false};
    int m_porta = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_terminando = false;
    QByteArray m_ultimoCorpo;
    QString m_ultimoCaminho;
    QString m_ultimoTipo;
};
