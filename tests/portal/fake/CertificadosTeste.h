#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Test fixtures only: a certificate authority made when the test runs, with the certificate of
// the fake portal's HTTPS logon host and the users' client certificates it signs. Nothing here
// is a real credential: the keys are new on every run and live in the test's memory and its
// temporary folder. Certificates and keys are PEM.
class AutoridadeTeste
{
public:
    struct Par
    {
        QByteArray certificado;
        QByteArray chave;
    };

    explicit AutoridadeTeste(const QString &nome = QStringLiteral("Praventum Teste AC"));
    ~AutoridadeTeste();
    AutoridadeTeste(const AutoridadeTeste &) = delete;
    AutoridadeTeste &operator=(const AutoridadeTeste &) = delete;

    QByteArray certificado() const;
    QByteArray certificadoDer() const;
    // A server certificate for the address (subject alternative name IP:endereco).
    Par servidor(const QString &endereco = QStringLiteral("127.0.0.1")) const;
    // A client certificate of the holder, valid from diasAntes days ago for diasValidade days.
    Par cliente(const QString &titular, int diasAntes = 1, int diasValidade = 365) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
