#include "tests/base/servicos/ServidorTeste.h"

#include <QDir>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

// Key and certificate kept together; libera frees both.
struct Par
{
    EVP_PKEY *chave = nullptr;
    X509 *cert = nullptr;
};

// Adds one X509v3 extension written in OpenSSL's config syntax. The context gets the issuer, or
// the certificate itself when there is none, as the signer.
void extensao(X509 *cert, X509 *emissor, int nid, const char *valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor ? emissor : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!e)
        throw std::runtime_error("extension");
    // X509_add_ext stores a copy, so the local extension is freed right after.
    X509_add_ext(cert, e, -1);
    X509_EXTENSION_free(e);
}

// A null emissor makes the certificate self-signed: the issuer name is its own subject and it is
// signed with its own key. serie tells the four certificates apart.
Par criaCertificado(const char *nome, const Par *emissor, bool autoridade, long serie)
{
    Par p;
    p.chave = EVP_EC_gen("P-256");
    p.cert = X509_new();
    // Version value 2 means X.509 v3, which extensions require.
    X509_set_version(p.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(p.cert), serie);
    // Valid from one hour before creation to 30 days after.
    X509_gmtime_adj(X509_getm_notBefore(p.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(p.cert), 30L * 24 * 3600);
    X509_set_pubkey(p.cert, p.chave);
    X509_NAME *sujeito = X509_get_subject_name(p.cert);
    X509_NAME_add_entry_by_txt(
        sujeito, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(nome), -1, -1, 0);
    X509_set_issuer_name(p.cert, emissor ? X509_get_subject_name(emissor->cert) : sujeito);
    X509 *certEmissor = emissor ? emissor->cert : nullptr;
    if (autoridade) {
        extensao(p.cert, certEmissor, NID_basic_constraints, "critical,CA:TRUE");
        extensao(p.cert, certEmissor, NID_key_usage, "critical,keyCertSign,cRLSign");
        extensao(p.cert, certEmissor, NID_subject_key_identifier, "hash");
    } else {
        extensao(p.cert, certEmissor, NID_basic_constraints, "CA:FALSE");
        extensao(p.cert, certEmissor, NID_subject_alt_name, "IP:127.0.0.1");
        extensao(p.cert, certEmissor, NID_ext_key_usage, "serverAuth");
    }
    X509_sign(p.cert, emissor ? emissor->chave : p.chave, EVP_sha256());
    return p;
}

// Writes either the unencrypted private key or the certificate as PEM; a file that cannot be
// opened throws.
void grava(const QString &caminho, const Par &p, bool chave)
{
    FILE *f = std::fopen(QFile::encodeName(caminho).constData(), "wb");
    if (!f)
        throw std::runtime_error("cannot write certificate");
    if (chave)
        PEM_write_PrivateKey(f, p.chave, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_X509(f, p.cert);
    std::fclose(f);
}

void libera(Par &p)
{
    X509_free(p.cert);
    EVP_PKEY_free(p.chave);
}

} // namespace

const CertificadosTeste &certificadosTeste()
{
    // Static so the files outlive the lambda. Declared before c, it is destroyed after it, when
    // the process ends.
    static QTemporaryDir pasta;
    // The lambda runs on the first call only; later calls return the same paths.
    static const CertificadosTeste c = [] {
        CertificadosTeste r;
        const QDir d(pasta.path());
        Par ca = criaCertificado("Autoridade de teste", nullptr, true, 1);
        Par servidor = criaCertificado("127.0.0.1", &ca, false, 2);
        Par outraCa = criaCertificado("Autoridade desconhecida", nullptr, true, 3);
        // Same subject as the trusted server certificate, but issued by an authority the tests
        // never configure.
        Par estranho = criaCertificado("127.0.0.1", &outraCa, false, 4);
        r.autoridade = d.filePath("ca.pem");
        r.certificado = d.filePath("servidor.pem");
        r.chave = d.filePath("servidor.key");
        r.certificadoEstranho = d.filePath("estranho.pem");
        r.chaveEstranha = d.filePath("estranho.key");
        grava(r.autoridade, ca, false);
        grava(r.certificado, servidor, false);
        grava(r.chave, servidor, true);
        grava(r.certificadoEstranho, estranho, false);
        grava(r.chaveEstranha, estranho, true);
        // Once written to disk, the in-memory keys and certificates are no longer needed.
        for (Par *p : {&ca, &servidor, &outraCa, &estranho})
            libera(*p);
        return r;
    }();
    return c;
}

ServidorTeste::ServidorTeste(Tipo tipo)
    : m_tipo(tipo)
{
    // Called for every type, so the certificate files exist before any HTTPS server reads them.
    const CertificadosTeste &c = certificadosTeste();
    switch (tipo) {
    case Tipo::Http:
        m_servidor = std::make_unique<httplib::Server>();
        break;
    case Tipo::Https:
        m_servidor = std::make_unique<httplib::SSLServer>(
            QFile::encodeName(c.certificado).constData(), QFile::encodeName(c.chave).constData());
        break;
    case Tipo::HttpsDesconhecido:
        m_servidor = std::make_unique<httplib::SSLServer>(
            QFile::encodeName(c.certificadoEstranho).constData(),
            QFile::encodeName(c.chaveEstranha).constData());
        break;
    }
}

// Wakes handlers blocked in esperaFim so they can return. The server is stopped and joined only if
// inicia() started the thread.
ServidorTeste::~ServidorTeste()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_terminando = true;
    }
    m_fim.notify_all();
    if (m_linha.joinable()) {
        m_servidor->stop();
        m_linha.join();
    }
}

void ServidorTeste::inicia()
{
    // The system picks the port; a value of 0 or less means binding failed.
    m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta <= 0)
        throw std::runtime_error("cannot bind the test server");
    // The socket already listens: connections wait in its queue until the loop accepts them.
    m_linha = std::thread([this] {
        m_servidor->listen_after_bind();
        // Lets inicia() stop waiting if listening ends without the loop ever running.
        m_saiu = true;
    });
    // stop() only closes the socket once the accept loop runs; called earlier it does nothing
    // and the destructor's join() would wait forever.
    while (!m_servidor->is_running() && !m_saiu)
        std::this_thread::yield();
}

QString ServidorTeste::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tipo == Tipo::Http ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(m_porta);
}

// Returns once the destructor sets m_terminando, or after 30 seconds at most.
void ServidorTeste::esperaFim()
{
    std::unique_lock<std::mutex> l(m_mutex);
    m_fim.wait_for(l, std::chrono::seconds(30), [this] { return m_terminando; });
}

void ServidorTeste::registra(const httplib::Request &req)
{
    // chamadas is atomic and counted outside the lock. The body, path and Content-Type of the last
    // request are replaced together under the mutex.
    ++chamadas;
    std::lock_guard<std::mutex> l(m_mutex);
    m_ultimoCorpo = QByteArray::fromStdString(req.body);
    m_ultimoCaminho = QString::fromStdString(req.path);
    m_ultimoTipo = QString::fromStdString(req.get_header_value("Content-Type"));
}

QByteArray ServidorTeste::ultimoCorpo() const
{
    // Copies under the same mutex because handlers write from the server's thread.
    std::lock_guard<std::mutex> l(m_mutex);
    return m_ultimoCorpo;
}

QString ServidorTeste::ultimoCaminho() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_ultimoCaminho;
}

QString ServidorTeste::ultimoTipo() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_ultimoTipo;
}
