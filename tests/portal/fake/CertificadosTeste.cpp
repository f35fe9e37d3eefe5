/*
 * Builds test certificates with OpenSSL. The authority makes a fresh 2048-bit RSA key and a
 * self-signed certificate; servidor and cliente each make a new key pair and a certificate signed
 * with SHA-256 by the authority's key, and return certificate and private key as PEM. Chave and
 * Certificado own the OpenSSL objects, so an exception thrown midway still frees them. Every
 * certificate is built in the same order: subject and validity, issuer, extensions, then
 * signature, which must come last because it covers everything before it. All certificates take
 * their serial from one counter in the authority.
 */
#include "tests/portal/fake/CertificadosTeste.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>

#include <stdexcept>

namespace {

// Owns a new RSA key and throws if generation fails; copying is deleted so no two owners free the
// same key.
struct Chave
{
    EVP_PKEY *p = nullptr;
    Chave()
        : p(EVP_RSA_gen(2048))
    {
        if (!p)
            throw std::runtime_error("EVP_RSA_gen");
    }
    ~Chave() { EVP_PKEY_free(p); }
    Chave(const Chave &) = delete;
    Chave &operator=(const Chave &) = delete;
};

struct Certificado
{
    X509 *x = X509_new();
    ~Certificado() { X509_free(x); }
    Certificado() = default;
    Certificado(const Certificado &) = delete;
    Certificado &operator=(const Certificado &) = delete;
};

// Runs a PEM writer into a memory BIO and copies out its bytes; the BIO is freed on both the
// failure and the success path.
QByteArray pem(const std::function<int(BIO *)> &escreve)
{
    BIO *b = BIO_new(BIO_s_mem());
    if (escreve(b) != 1) {
        BIO_free(b);
        throw std::runtime_error("PEM");
    }
    char *dados = nullptr;
    // The pointer refers to the BIO's own buffer, so the bytes are copied into the QByteArray
    // before the BIO is freed.
    const long n = BIO_get_mem_data(b, &dados);
    QByteArray r(dados, int(n));
    BIO_free(b);
    return r;
}

QByteArray pemCertificado(X509 *x)
{
    return pem([x](BIO *b) { return PEM_write_bio_X509(b, x); });
}

QByteArray pemChave(EVP_PKEY *k)
{
    return pem([k](BIO *b) {
        return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

// The context names issuer and subject, so values such as "hash" and "keyid" can be worked out
// from the subject's key and the issuer's key identifier; any failure throws.
void extensao(X509 *x, X509 *emissor, int nid, const char *valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, x, nullptr, nullptr, 0);
    X509_EXTENSION *e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!e)
        throw std::runtime_error("X509V3_EXT_conf_nid");
    // Appended at the end (-1); the add keeps its own copy, so the local extension is freed right
    // after.
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
}

// Subject, serial, validity and key of a new certificate; the issuer's name and signature come
// from emissor (itself for the authority).
void prepara(X509 *x, const QString &nome, long serie, int diasAntes, int diasValidade, EVP_PKEY *k)
{
    // Version field 2 is X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serie);
    // Validity starts diasAntes days ago and ends diasValidade - diasAntes days from now, so it
    // spans diasValidade days; with 1 and 365 that is from yesterday to 364 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(x), -long(diasAntes) * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(x), long(diasValidade - diasAntes) * 24 * 3600);
    X509_NAME *n = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(n,
                               "O",
                               MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Praventum Teste"),
                               -1,
                               -1,
                               0);
    const QByteArray cn = nome.toUtf8();
    X509_NAME_add_entry_by_txt(
        n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    // Only the public part of the key goes into the certificate; the private part signs or is
    // exported separately.
    X509_set_pubkey(x, k);
}

} // namespace

// serie is mutable so the const servidor and cliente can take the next serial.
struct AutoridadeTeste::Dados
{
    Chave chave;
    Certificado certificado;
    mutable long serie = 1;
};

AutoridadeTeste::AutoridadeTeste(const QString &nome)
    : d(std::make_unique<Dados>())
{
    X509 *x = d->certificado.x;
    // The authority takes serial 1 and is valid from yesterday for 3650 days.
    prepara(x, nome, d->serie++, 1, 3650, d->chave.p);
    // Issuer set to its own subject: the authority is self-signed.
    X509_set_issuer_name(x, X509_get_subject_name(x));
    extensao(x, x, NID_basic_constraints, "critical,CA:TRUE");
    extensao(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
    // This subject key identifier is what the keyid authority identifiers of issued certificates
    // are taken from.
    extensao(x, x, NID_subject_key_identifier, "hash");
    if (!X509_sign(x, d->chave.p, EVP_sha256()))
        throw std::runtime_error("X509_sign");
}

// Defaulted here, where Dados is complete, so unique_ptr can destroy it.
AutoridadeTeste::~AutoridadeTeste() = default;

QByteArray AutoridadeTeste::certificado() const
{
    return pemCertificado(d->certificado.x);
}

QByteArray AutoridadeTeste::certificadoDer() const
{
    unsigned char *der = nullptr;
    // i2d_X509 allocates the DER buffer; it is copied and released with OPENSSL_free.
    const int n = i2d_X509(d->certificado.x, &der);
    QByteArray r(reinterpret_cast<const char *>(der), n);
    OPENSSL_free(der);
    return r;
}

AutoridadeTeste::Par AutoridadeTeste::servidor(const QString &endereco) const
{
    // Each server certificate gets its own new key; key and certificate objects are freed when the
    // call returns.
    Chave k;
    Certificado c;
    prepara(c.x, endereco, d->serie++, 1, 365, k.p);
    X509_set_issuer_name(c.x, X509_get_subject_name(d->certificado.x));
    extensao(c.x, d->certificado.x, NID_basic_constraints, "critical,CA:FALSE");
    extensao(c.x, d->certificado.x, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    extensao(c.x, d->certificado.x, NID_ext_key_usage, "serverAuth");
    // The subject alternative name is IP:endereco, so the address must be an IP literal for the
    // extension to build; otherwise it throws.
    extensao(c.x,
             d->certificado.x,
             NID_subject_alt_name,
             QStringLiteral("IP:%1").arg(endereco).toLatin1().constData());
    extensao(c.x, d->certificado.x, NID_authority_key_identifier, "keyid");
    if (!X509_sign(c.x, d->chave.p, EVP_sha256()))
        throw std::runtime_error("X509_sign");
    return Par{pemCertificado(c.x), pemChave(k.p)};
}

AutoridadeTeste::Par
AutoridadeTeste::cliente(const QString &titular, int diasAntes, int diasValidade) const
{
    Chave k;
    Certificado c;
    // Unlike servidor, validity comes from the caller: diasAntes 10 with diasValidade 5 gives a
    // certificate that ended 5 days ago.
    prepara(c.x, titular, d->serie++, diasAntes, diasValidade, k.p);
    X509_set_issuer_name(c.x, X509_get_subject_name(d->certificado.x));
    extensao(c.x, d->certificado.x, NID_basic_constraints, "critical,CA:FALSE");
    extensao(c.x, d->certificado.x, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    // Marked for client authentication and given no subject alternative name.
    extensao(c.x, d->certificado.x, NID_ext_key_usage, "clientAuth");
    extensao(c.x, d->certificado.x, NID_authority_key_identifier, "keyid");
    if (!X509_sign(c.x, d->chave.p, EVP_sha256()))
        throw std::runtime_error("X509_sign");
    return Par{pemCertificado(c.x), pemChave(k.p)};
}
