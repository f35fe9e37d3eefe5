#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A stand-in for the registry portal on 127.0.0.1: a logon host and an application host on
// free ports, the logon page with the module options and the certificate image, the module
// index pages behind a session cookie, and a log of every request. Tests and later flows add
// their pages with pagina(). The servers answer on their own threads; every method here may
// be called from the test's thread at any time. Given a Tls, the logon host answers over HTTPS
// only, and only to a client that shows a certificate of the given authority, as the real
// portal's certificate logon does; the application host stays plain HTTP.
class PortalFalso
{
public:
    enum class Origem { Logon, Aplicacao };

    struct Arquivo
    {
        QString campo;
        QString nome;
        QByteArray conteudo;
    };

    struct Requisicao
    {
        Origem origem = Origem::Logon;
        QString metodo;
        QString caminho;                 // without the query
        QMap<QString, QString> consulta; // query string items
        QMap<QString, QString> campos;   // form fields of a POST (plain or multipart)
        QList<Arquivo> arquivos;         // files of a multipart POST
        QString sessao;                  // module of the session cookie sent ("aqui", "venda")
        QString certificado;             // holder (CN) of the client certificate, over HTTPS
    };

    // The logon host's certificate and key, and the authority of the client certificates (PEM).
    struct Tls
    {
        QByteArray certificado;
        QByteArray chave;
        QByteArray autoridade;
    };

    struct Resposta
    {
        int status = 200;
        QByteArray tipo = "text/html; charset=utf-8";
        QByteArray corpo;
        QList<QPair<QByteArray, QByteArray>> cabecalhos;

        static Resposta html(const QString &corpo);
        static Resposta redireciona(const QString &endereco);
        static Resposta anexo(const QString &nome, const QByteArray &conteudo);
    };
    using Pagina = std::function<Resposta(const Requisicao &)>;

    explicit PortalFalso(const std::optional<Tls> &tls = std::nullopt);
    ~PortalFalso();
    PortalFalso(const PortalFalso &) = delete;
    PortalFalso &operator=(const PortalFalso &) = delete;

    // "http://127.0.0.1:port" ("https://" for the logon host over TLS), without a trailing
    // slash, as the run state holds them.
    QString hostLogon() const;
    QString hostAplicacao() const;
    // {L} and {A} in a page's text become the two host addresses.
    QString preenche(QString texto) const;

    // A page of a later flow. On the application host a page under a module's folder answers
    // only within a session of that module; without one the portal sends the logon page.
    void
    pagina(Origem origem, const QString &caminho, const Pagina &pagina, bool exigeSessao = true);

    // Back to the state after start: no log, no sessions, no added pages, no switches; held
    // requests are released.
    void reinicia();
    // Scenario switches. Built in: "logonRecusado" (the certificate logon answers an error page).
    void liga(const QString &cenario, bool ligado = true);
    bool ligado(const QString &cenario) const;
    // Requests for this path get no answer (until reinicia or the end of the fake).
    void pendura(const QString &caminho);

    // The address that enters a module ("aqui", "venda") with a fresh logon ticket, as the
    // certificate logon sends the browser there.
    QString entradaModulo(const QString &modulo);

    QList<Requisicao> requisicoes() const;
    QList<Requisicao> requisicoes(const QString &caminho) const;

private:
    Resposta responde(const Requisicao &r);
    Resposta respondeLogon(const Requisicao &r);
    Resposta respondeAplicacao(const Requisicao &r);

    struct Dados;
    std::unique_ptr<Dados> d;
};
