/*
 * Runs two embedded HTTP servers on free loopback ports, each on its own thread. Every request
 * goes through one handler: it parses the request into a Requisicao, logs it, may hold it, then
 * answers from a page added with pagina() or from the built-in logon and module pages. Login takes
 * three hops: the logon POST issues a one-use ticket, the module's entrada.do trades it for a
 * session cookie, and index.do or any guarded page checks that cookie's module. All shared state
 * sits in Dados under one mutex. Page callbacks run outside that mutex, since they may call
 * ligado, which takes it.
 */
#include "tests/portal/fake/PortalFalso.h"

#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// respondeLogon matches the logon page and the form's action exactly. Every refused application
// request is redirected to hostLogon() plus the page path.
const QString CaminhoLogonPagina = QStringLiteral("/g33159SCS/jsp/logon.jsp");
const QString CaminhoLogonAcao = QStringLiteral("/g33159SCS/jsp/logonCertificado.do");
const QString CaminhoImagem = QStringLiteral("/g33159SCS/images/certificado.gif");

// The portal's logon page as the automation knows it: the sale option right after the select
// and the acquisition option after it; the select's change handler copies the choice into the
// field the logon reads; the certificate image submits the form.
const char *const PaginaLogon = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Siscoserv - Logon</title></head>
<body>
<form name="logon" method="post" action="{L}/g33159SCS/jsp/logonCertificado.do">
<input type="hidden" name="sistema" value="">
<p>Sistema:
<select name="cboSistema" onchange="document.logon.sistema.value = this.value">
<option value="venda">SISCOSERV - Módulo Venda</option>
<option value="aqui">SISCOSERV - Módulo Aquisição</option>
</select></p>
<p><img src="{L}/g33159SCS/images/banner.gif" alt="Siscoserv">
<img src="{L}/g33159SCS/images/certificado.gif" alt="Certificado Digital" width="120" height="40"
     onclick="document.logon.submit()"></p>
</form></body></html>)HTML";

// One arg() call fills both %1 markers, so the module title appears as both the window title and
// the heading.
const char *const PaginaIndice = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1</title></head>
<body><h1>%1</h1><div id="menu">Menu principal</div></body></html>)HTML";

// A 1x1 transparent GIF.
const unsigned char Gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                             0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                             0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

// Picks the module from an application path's first folder: "/SiscoservAqui/x.do" gives "aqui",
// "/Siscoserv/x.do" gives "venda". Anything else gives an empty string, which callers treat as
// outside any module.
QString moduloDoCaminho(const QString &caminho)
{
    if (caminho.startsWith(QLatin1String("/SiscoservAqui/")))
        return QStringLiteral("aqui");
    if (caminho.startsWith(QLatin1String("/Siscoserv/")))
        return QStringLiteral("venda");
    return {};
}

// Decodes a query or form body. '+' becomes a space before QUrlQuery decodes the percent escapes,
// so an encoded "%2B" still comes out as '+'. For a repeated name the last value wins: "a=1&a=2"
// gives a = "2".
QMap<QString, QString> itens(const QByteArray &texto)
{
    QByteArray t = texto;
    t.replace('+', ' ');
    QMap<QString, QString> m;
    const QUrlQuery q(QString::fromLatin1(t));
    for (const auto &i : q.queryItems(QUrl::FullyDecoded))
        m.insert(i.first, i.second);
    return m;
}

// The holder (CN) of the certificate the client showed; empty over plain HTTP.
QString titularCliente(const httplib::Request &req)
{
    // Plain HTTP has no SSL object, so the holder is empty and callers cannot tell it from a
    // certificate without a CN.
    if (!req.ssl)
        return {};
    // The get1 call returns a counted reference, which X509_free releases once the name has been
    // read.
    X509 *c = SSL_get1_peer_certificate(req.ssl);
    if (!c)
        return {};
    // The buffer is zeroed and its size passed whole, so a long CN is cut to fit. A failed lookup
    // returns -1 and yields an empty holder.
    char cn[256] = {};
    const int n =
        X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, cn, sizeof cn);
    X509_free(c);
    return n > 0 ? QString::fromUtf8(cn, n) : QString();
}

// Parses the first PEM certificate in memory and returns null when there is none. The caller frees
// the result.
X509 *leCertificado(const QByteArray &pem)
{
    BIO *b = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return x;
}

// The logon host over TLS: its own certificate, and a client certificate of the authority
// required at the handshake.
std::unique_ptr<httplib::Server> servidorSeguro(const PortalFalso::Tls &tls)
{
    // The context callback loads the host's certificate and key, and adds the authority both to
    // the verification store and to the issuer list sent to clients. It returns whether every step
    // worked; the constructor checks the outcome through is_valid.
    return std::make_unique<httplib::SSLServer>([tls](SSL_CTX &ctx) {
        X509 *proprio = leCertificado(tls.certificado);
        X509 *autoridade = leCertificado(tls.autoridade);
        BIO *b = BIO_new_mem_buf(tls.chave.constData(), int(tls.chave.size()));
        EVP_PKEY *chave = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        const bool ok = proprio && autoridade && chave &&
                        SSL_CTX_use_certificate(&ctx, proprio) == 1 &&
                        SSL_CTX_use_PrivateKey(&ctx, chave) == 1 &&
                        X509_STORE_add_cert(SSL_CTX_get_cert_store(&ctx), autoridade) == 1 &&
                        SSL_CTX_add_client_CA(&ctx, autoridade) == 1;
        // Peer verification with FAIL_IF_NO_PEER_CERT makes the handshake fail for a client that
        // shows no certificate or one the authority did not issue.
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        // The context holds its own references by now. X509_free and EVP_PKEY_free accept null, so
        // a failed parse needs no separate path.
        X509_free(proprio);
        X509_free(autoridade);
        EVP_PKEY_free(chave);
        return ok;
    });
}

} // namespace

// State shared by both server threads and the test thread. Everything from mutex down is read and
// written only under that mutex; the servers, ports and threads are set up in the constructor.
struct PortalFalso::Dados
{
    // A page added through pagina(). exigeSessao is only checked on the application host.
    struct Rota
    {
        Pagina pagina;
        bool exigeSessao = true;
    };

    std::unique_ptr<httplib::Server> servidorLogon;
    httplib::Server servidorAplicacao;
    bool seguro = false;
    int portaLogon = 0;
    int portaAplicacao = 0;
    std::thread threadLogon;
    std::thread threadAplicacao;
    // Set when a listen call returns, so the constructor's start-up wait also ends for a server
    // that never ran.
    std::atomic<bool> logonSaiu{false};
    std::atomic<bool> aplicacaoSaiu{false};

    mutable std::mutex mutex;
    std::condition_variable liberacao;
    quint64 geracao = 0; // raised by reinicia: held requests of earlier generations end
    bool encerrando = false;
    QList<Requisicao> log;
    QMap<QString, Rota> rotasLogon;
    QMap<QString, Rota> rotasAplicacao;
    QSet<QString> cenarios;
    // Exact paths, without query, whose requests are held.
    QSet<QString> pendurados;
    QMap<QString, QString> bilhetes; // ticket -> module
    QMap<QString, QString> sessoes;  // cookie -> module
    // One counter numbers both tickets and sessions. A first logon gives ticket "B1", and its
    // session becomes "S2-venda".
    int serie = 0;
};

PortalFalso::Resposta PortalFalso::Resposta::html(const QString &corpo)
{
    Resposta r;
    r.corpo = corpo.toUtf8();
    return r;
}

// A 302 with only a Location header and an empty body.
PortalFalso::Resposta PortalFalso::Resposta::redireciona(const QString &endereco)
{
    Resposta r;
    r.status = 302;
    r.cabecalhos << qMakePair(QByteArray("Location"), endereco.toUtf8());
    return r;
}

// The Content-Disposition header makes the browser treat the body as a download named nome.
PortalFalso::Resposta PortalFalso::Resposta::anexo(const QString &nome, const QByteArray &conteudo)
{
    Resposta r;
    r.tipo = "application/octet-stream";
    r.corpo = conteudo;
    r.cabecalhos << qMakePair(QByteArray("Content-Disposition"),
                              QByteArray("attachment; filename=\"") + nome.toUtf8() + '"');
    return r;
}

PortalFalso::PortalFalso(const std::optional<Tls> &tls)
    : d(std::make_unique<Dados>())
{
    d->seguro = tls.has_value();
    d->servidorLogon = tls ? servidorSeguro(*tls) : std::make_unique<httplib::Server>();
    // Stops construction before any port is bound or thread started when the TLS context could not
    // be set up.
    if (!d->servidorLogon->is_valid())
        throw std::runtime_error("the fake portal's logon host has no valid TLS set-up");
    // Builds one handler per host. The two handlers differ only in the Origem stored in each
    // request.
    auto atende = [this](Origem origem) {
        return [this, origem](const httplib::Request &req, httplib::Response &res) {
            Requisicao r;
            r.origem = origem;
            r.metodo = QString::fromStdString(req.method);
            r.caminho = QString::fromStdString(req.path);
            r.certificado = titularCliente(req);
            // req.target keeps the raw query that req.path drops, so the query is parsed from the
            // text after the first '?'.
            const std::string::size_type q = req.target.find('?');
            if (q != std::string::npos)
                r.consulta = itens(QByteArray::fromStdString(req.target.substr(q + 1)));
            const QString tipo = QString::fromStdString(req.get_header_value("Content-Type"));
            // Only urlencoded bodies are parsed here; multipart bodies arrive through req.files.
            if (tipo.startsWith(QLatin1String("application/x-www-form-urlencoded")))
                r.campos = itens(QByteArray::fromStdString(req.body));
            // Multipart parts without a file name are plain fields, so both kinds of POST fill
            // campos. Parts with a file name go to arquivos.
            for (const auto &[nome, parte] : req.files) {
                if (parte.filename.empty())
                    r.campos.insert(QString::fromStdString(nome),
                                    QString::fromStdString(parte.content));
                else
                    r.arquivos << Arquivo{QString::fromStdString(nome),
                                          QString::fromStdString(parte.filename),
                                          QByteArray::fromStdString(parte.content)};
            }
            const QString cookie = QString::fromStdString(req.get_header_value("Cookie"));
            Resposta resposta;
            {
                std::unique_lock trava(d->mutex);
                // Every JSESSIONID pair in the header is looked up and the last one decides. An
                // unknown cookie gives an empty sessao, which guarded pages treat as no session.
                for (const QString &c : cookie.split(QLatin1Char(';'))) {
                    const QString par = c.trimmed();
                    if (par.startsWith(QLatin1String("JSESSIONID=")))
                        r.sessao = d->sessoes.value(par.mid(11));
                }
                // The request is logged before any hold, so a held request still shows in
                // requisicoes().
                d->log << r;
                if (d->pendurados.contains(r.caminho)) {
                    // Held until released; bounded so that a forgotten hold cannot keep a
                    // server thread for ever.
                    const quint64 g = d->geracao;
                    d->liberacao.wait_for(trava, std::chrono::seconds(30), [&] {
                        return d->encerrando || d->geracao != g;
                    });
                    res.status = 503;
                    return;
                }
            }
            // responde runs without the mutex held. Pages call ligado, which takes the same
            // non-recursive std::mutex.
            resposta = responde(r);
            res.status = resposta.status;
            for (const auto &[nome, valor] : resposta.cabecalhos)
                res.set_header(nome.toStdString(), valor.toStdString());
            res.set_content(resposta.corpo.toStdString(), resposta.tipo.toStdString());
        };
    };
    for (auto *s : {d->servidorLogon.get(), &d->servidorAplicacao}) {
        // Short keep-alive: the browser holds idle connections, and stopping waits for them.
        s->set_keep_alive_timeout(1);
        s->set_read_timeout(5);
    }
    // The pages' forms post to the application server, one request per connection: a kept-alive
    // connection that the server closes when idle can be the very one the browser picks for its
    // next POST, which then fails on a loaded machine (a browser does not send a POST again). The
    // logon server keeps its connections: over TLS with a client certificate, a handshake for
    // every request failed now and then on a loaded machine.
    d->servidorAplicacao.set_keep_alive_max_count(1);
    d->servidorLogon->Get(".*", atende(Origem::Logon));
    d->servidorLogon->Post(".*", atende(Origem::Logon));
    d->servidorAplicacao.Get(".*", atende(Origem::Aplicacao));
    d->servidorAplicacao.Post(".*", atende(Origem::Aplicacao));
    // Both ports are bound before the threads start, so hostLogon and hostAplicacao are already
    // valid when the constructor returns.
    d->portaLogon = d->servidorLogon->bind_to_any_port("127.0.0.1");
    d->portaAplicacao = d->servidorAplicacao.bind_to_any_port("127.0.0.1");
    // Each listen thread flags its exit, so the start-up wait below cannot spin forever on a
    // server that stopped at once.
    d->threadLogon = std::thread([this] {
        d->servidorLogon->listen_after_bind();
        d->logonSaiu = true;
    });
    d->threadAplicacao = std::thread([this] {
        d->servidorAplicacao.listen_after_bind();
        d->aplicacaoSaiu = true;
    });
    // stop() only closes the socket once the accept loop runs; called earlier it does nothing
    // and the destructor's join() would wait forever.
    while ((!d->servidorLogon->is_running() && !d->logonSaiu) ||
           (!d->servidorAplicacao.is_running() && !d->aplicacaoSaiu))
        std::this_thread::yield();
}

PortalFalso::~PortalFalso()
{
    {
        // encerrando is set under the mutex before the notify, so a held handler cannot miss it.
        // Otherwise it would keep its server thread while stop() and join() wait on it.
        std::lock_guard trava(d->mutex);
        d->encerrando = true;
    }
    d->liberacao.notify_all();
    d->servidorLogon->stop();
    d->servidorAplicacao.stop();
    d->threadLogon.join();
    d->threadAplicacao.join();
}

QString PortalFalso::hostLogon() const
{
    // The scheme follows whether a Tls was given; the port is the one bound at start.
    return (d->seguro ? QStringLiteral("https://127.0.0.1:%1")
                      : QStringLiteral("http://127.0.0.1:%1"))
        .arg(d->portaLogon);
}

QString PortalFalso::hostAplicacao() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->portaAplicacao);
}

// "{L}/x" becomes hostLogon() + "/x", and "{A}" is replaced the same way with the application
// host.
QString PortalFalso::preenche(QString texto) const
{
    return texto.replace(QLatin1String("{L}"), hostLogon())
        .replace(QLatin1String("{A}"), hostAplicacao());
}

void PortalFalso::pagina(Origem origem,
                         const QString &caminho,
                         const Pagina &pagina,
                         bool exigeSessao)
{
    // A later call for the same origin and path replaces the earlier page.
    std::lock_guard trava(d->mutex);
    (origem == Origem::Logon ? d->rotasLogon : d->rotasAplicacao)
        .insert(caminho, Dados::Rota{pagina, exigeSessao});
}

void PortalFalso::reinicia()
{
    {
        std::lock_guard trava(d->mutex);
        // Raising the generation releases every held request, even one held again under the same
        // path after this call. Sessions are cleared, so a browser's old cookie no longer opens
        // guarded pages. serie is kept, so numbering continues.
        ++d->geracao;
        d->log.clear();
        d->rotasLogon.clear();
        d->rotasAplicacao.clear();
        d->cenarios.clear();
        d->pendurados.clear();
        d->bilhetes.clear();
        d->sessoes.clear();
    }
    d->liberacao.notify_all();
}

void PortalFalso::liga(const QString &cenario, bool ligado)
{
    // Turning off a switch that was never on does nothing; unknown names read as off.
    std::lock_guard trava(d->mutex);
    if (ligado)
        d->cenarios.insert(cenario);
    else
        d->cenarios.remove(cenario);
}

bool PortalFalso::ligado(const QString &cenario) const
{
    std::lock_guard trava(d->mutex);
    return d->cenarios.contains(cenario);
}

void PortalFalso::pendura(const QString &caminho)
{
    std::lock_guard trava(d->mutex);
    // Matched exactly against the request path, without the query.
    d->pendurados.insert(caminho);
}

QString PortalFalso::entradaModulo(const QString &modulo)
{
    QString bilhete;
    {
        std::lock_guard trava(d->mutex);
        // Issues the same kind of ticket as the logon POST, and the returned address goes straight
        // to entrada.do without the logon host. A module other than "aqui" or "venda" gives an
        // address that sends the browser back to logon, because the ticket's module cannot match
        // the folder.
        bilhete = QStringLiteral("B%1").arg(++d->serie);
        d->bilhetes.insert(bilhete, modulo);
    }
    const QString pasta = modulo == QLatin1String("aqui") ? QStringLiteral("/SiscoservAqui/")
                                                          : QStringLiteral("/Siscoserv/");
    return hostAplicacao() + pasta + QStringLiteral("entrada.do?ticket=") + bilhete;
}

QList<PortalFalso::Requisicao> PortalFalso::requisicoes() const
{
    std::lock_guard trava(d->mutex);
    // Returns a copy taken under the lock, so the server threads can keep logging.
    return d->log;
}

QList<PortalFalso::Requisicao> PortalFalso::requisicoes(const QString &caminho) const
{
    QList<Requisicao> l;
    // Filters a snapshot, comparing the path exactly without the query.
    for (const Requisicao &r : requisicoes())
        if (r.caminho == caminho)
            l << r;
    return l;
}

PortalFalso::Resposta PortalFalso::responde(const Requisicao &r)
{
    // Added pages take precedence over the built-in ones on both hosts. On the application host a
    // guarded page needs a session, and under a module folder it needs one of that module. A
    // "venda" session asking for "/SiscoservAqui/x.do" is sent to logon; a page outside both
    // folders takes any session. Logon host pages are never guarded.
    const bool logon = r.origem == Origem::Logon;
    Dados::Rota rota;
    {
        std::lock_guard trava(d->mutex);
        const auto &rotas = logon ? d->rotasLogon : d->rotasAplicacao;
        // A path with no added page leaves rota with an empty pagina, which sends the request to
        // the built-in answers below.
        if (rotas.contains(r.caminho))
            rota = rotas.value(r.caminho);
    }
    if (rota.pagina) {
        const QString modulo = moduloDoCaminho(r.caminho);
        if (!logon && rota.exigeSessao &&
            (r.sessao.isEmpty() || (!modulo.isEmpty() && r.sessao != modulo)))
            return Resposta::redireciona(hostLogon() + CaminhoLogonPagina);
        return rota.pagina(r);
    }
    if (logon)
        return respondeLogon(r);
    return respondeAplicacao(r);
}

PortalFalso::Resposta PortalFalso::respondeLogon(const Requisicao &r)
{
    if (r.caminho == CaminhoLogonPagina)
        return Resposta::html(preenche(QString::fromUtf8(PaginaLogon)));
    if (r.caminho.startsWith(QLatin1String("/g33159SCS/images/"))) {
        Resposta img;
        img.tipo = "image/gif";
        img.corpo = QByteArray(reinterpret_cast<const char *>(Gif), sizeof(Gif));
        return img;
    }
    if (r.caminho == CaminhoLogonAcao && r.metodo == QLatin1String("POST")) {
        const QString modulo = r.campos.value(QStringLiteral("sistema"));
        // The refusal switch is checked before the module choice, so it wins even for a valid
        // choice.
        if (ligado(QStringLiteral("logonRecusado")))
            return Resposta::html(
                QStringLiteral("<html><body><div>Certificado inválido.</div></body></html>"));
        // The hidden field only changes when the select's change handler runs. A form sent without
        // changing the select posts an empty sistema and gets this page.
        if (modulo != QLatin1String("aqui") && modulo != QLatin1String("venda"))
            return Resposta::html(
                QStringLiteral("<html><body><div>Selecione o sistema.</div></body></html>"));
        QString bilhete;
        {
            std::lock_guard trava(d->mutex);
            // The ticket "B<n>" remembers the module; the redirect sends the browser to that
            // module's entrada.do.
            bilhete = QStringLiteral("B%1").arg(++d->serie);
            d->bilhetes.insert(bilhete, modulo);
        }
        const QString pasta = modulo == QLatin1String("aqui") ? QStringLiteral("/SiscoservAqui/")
                                                              : QStringLiteral("/Siscoserv/");
        return Resposta::redireciona(hostAplicacao() + pasta +
                                     QStringLiteral("entrada.do?ticket=") + bilhete);
    }
    // Any other path, and a GET on the logon action, get a 404 page.
    Resposta r404 =
        Resposta::html(QStringLiteral("<html><body>Página não encontrada</body></html>"));
    r404.status = 404;
    return r404;
}

PortalFalso::Resposta PortalFalso::respondeAplicacao(const Requisicao &r)
{
    const QString modulo = moduloDoCaminho(r.caminho);
    const QString pasta = modulo == QLatin1String("aqui") ? QStringLiteral("/SiscoservAqui/")
                                                          : QStringLiteral("/Siscoserv/");
    // A ticket is consumed only when its module matches the folder it is presented in. An unknown
    // or mismatched ticket redirects to logon, and a mismatched one stays valid for its own
    // module.
    if (!modulo.isEmpty() && r.caminho == pasta + QLatin1String("entrada.do")) {
        QString sessao;
        {
            std::lock_guard trava(d->mutex);
            const QString bilhete = r.consulta.value(QStringLiteral("ticket"));
            if (d->bilhetes.value(bilhete) == modulo) {
                d->bilhetes.remove(bilhete);
                // For example "S2-venda". The same text is the cookie value and the key into
                // sessoes.
                sessao = QStringLiteral("S%1-%2").arg(++d->serie).arg(modulo);
                d->sessoes.insert(sessao, modulo);
            }
        }
        if (sessao.isEmpty())
            return Resposta::redireciona(hostLogon() + CaminhoLogonPagina);
        Resposta res = Resposta::redireciona(hostAplicacao() + pasta + QStringLiteral("index.do"));
        // Path=/ sends the cookie to both module folders, so the module check happens per page
        // against r.sessao.
        res.cabecalhos << qMakePair(QByteArray("Set-Cookie"),
                                    QByteArray("JSESSIONID=") + sessao.toUtf8() + "; Path=/");
        return res;
    }
    if (!modulo.isEmpty() && r.caminho == pasta + QLatin1String("index.do")) {
        // r.sessao holds the session's module, so a session of the other module, or none, is sent
        // to logon.
        if (r.sessao != modulo)
            return Resposta::redireciona(hostLogon() + CaminhoLogonPagina);
        const QString titulo = modulo == QLatin1String("aqui")
                                   ? QStringLiteral("SISCOSERV - Módulo Aquisição")
                                   : QStringLiteral("SISCOSERV - Módulo Venda");
        return Resposta::html(QString::fromUtf8(PaginaIndice).arg(titulo));
    }
    // Every other application path without an added page gets a 404.
    Resposta r404 =
        Resposta::html(QStringLiteral("<html><body>Página não encontrada</body></html>"));
    r404.status = 404;
    return r404;
}
