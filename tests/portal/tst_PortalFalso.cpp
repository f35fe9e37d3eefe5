#include "tests/portal/fake/CertificadosTeste.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalLotes.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>

#include <memory>

// The fake portal itself, spoken to without a browser: what it refuses is what the flows must
// get right against the real portal.

namespace {

const QString Lote = QStringLiteral("/SiscoservAqui/loteInformarVendedorIncluirRAS.do");
const QString SetaVendedor = QStringLiteral("/SiscoservAqui/submeteLoteSetarVendedor.do");

// A session of the acquisition module on the fake's application host.
std::string sessaoAquisicao(PortalFalso &portal, httplib::Client &cliente)
{
    const QUrl entrada(portal.entradaModulo(QStringLiteral("aqui")));
    const auto r = cliente.Get((entrada.path() + '?' + entrada.query()).toStdString().c_str());
    if (!r)
        return {};
    const std::string cookie = r->get_header_value("Set-Cookie");
    return cookie.substr(0, cookie.find(';'));
}

// The set-declarant page answers with the upload form only for the declarant's CNPJ/CPF.
TEST(PortalFalsoLotes, declaranteDigitadoConferido)
{
    PortalFalso portal;
    PortalLotes lotes(portal);
    httplib::Client cliente(QUrl(portal.hostAplicacao()).host().toStdString(),
                            QUrl(portal.hostAplicacao()).port());
    const std::string cookie = sessaoAquisicao(portal, cliente);
    ASSERT_FALSE(cookie.empty());
    const auto envia = [&](const QString &digitado) {
        httplib::Params campos{{"variante", Lote.toStdString()},
                               {"cpfjVendedor", digitado.toStdString()}};
        const auto r = cliente.Post(
            SetaVendedor.toStdString().c_str(), httplib::Headers{{"Cookie", cookie}}, campos);
        return r ? QString::fromStdString(r->body) : QStringLiteral("<sem resposta>");
    };
    struct Caso
    {
        QString declarante; // the one the user answers for; empty: any
        QString digitado;
        bool aceito;
    };
    const QList<Caso> casos = {
        {"", "12345678000190", true},
        {"", "12.345.678/0001-90", true},
        {"", "123.456.789-01", true},
        {"", "", false},
        {"", "1234567800019", false},
        {"", "GB123456789", false},
        {"11.222.333/0001-81", "11222333000181", true},
        {"11.222.333/0001-81", "12345678000190", false},
    };
    for (const Caso &c : casos) {
        lotes.declarante(c.declarante);
        const QString pagina = envia(c.digitado);
        EXPECT_EQ(pagina.contains("name=\"arquivoLote\""), c.aceito)
            << c.declarante.toStdString() << " / " << c.digitado.toStdString();
        EXPECT_EQ(pagina.contains("CNPJ/CPF do declarante inválido"), !c.aceito)
            << c.declarante.toStdString() << " / " << c.digitado.toStdString();
    }
}

// Over TLS the logon host shows its certificate of the test authority, wants one of the same
// authority from the client, and notes whose it was; the application host stays plain.
TEST(PortalFalsoLogon, httpsComCertificadoDoCliente)
{
    AutoridadeTeste ac;
    const AutoridadeTeste::Par servidor = ac.servidor();
    PortalFalso portal(PortalFalso::Tls{servidor.certificado, servidor.chave, ac.certificado()});
    const QUrl logon(portal.hostLogon());
    EXPECT_EQ(logon.scheme(), "https");
    EXPECT_TRUE(portal.hostAplicacao().startsWith("http://"));

    const auto le = [](const QByteArray &pem, bool chave) -> void * {
        BIO *b = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        void *r = chave ? static_cast<void *>(PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr))
                        : static_cast<void *>(PEM_read_bio_X509(b, nullptr, nullptr, nullptr));
        BIO_free(b);
        return r;
    };
    const auto loja = [&] {
        X509_STORE *s = X509_STORE_new();
        X509 *x = static_cast<X509 *>(le(ac.certificado(), false));
        X509_STORE_add_cert(s, x);
        X509_free(x);
        return s;
    };
    const std::string pagina = "/g33159SCS/jsp/logon.jsp";

    // Without a client certificate the handshake fails.
    {
        httplib::SSLClient semCertificado(logon.host().toStdString(), logon.port());
        semCertificado.set_ca_cert_store(loja());
        semCertificado.enable_server_certificate_verification(true);
        EXPECT_FALSE(semCertificado.Get(pagina.c_str()));
    }
    // A client trusting another authority refuses the server.
    {
        AutoridadeTeste outra(QStringLiteral("Outra AC"));
        const AutoridadeTeste::Par par = ac.cliente(QStringLiteral("EMPRESA 1"));
        X509 *x = static_cast<X509 *>(le(par.certificado, false));
        EVP_PKEY *k = static_cast<EVP_PKEY *>(le(par.chave, true));
        httplib::SSLClient desconfiado(logon.host().toStdString(), logon.port(), x, k);
        X509_STORE *s = X509_STORE_new();
        X509 *o = static_cast<X509 *>(le(outra.certificado(), false));
        X509_STORE_add_cert(s, o);
        X509_free(o);
        desconfiado.set_ca_cert_store(s);
        desconfiado.enable_server_certificate_verification(true);
        EXPECT_FALSE(desconfiado.Get(pagina.c_str()));
        X509_free(x);
        EVP_PKEY_free(k);
    }
    // With one the logon page comes, and the request carries the holder.
    {
        const AutoridadeTeste::Par par = ac.cliente(QStringLiteral("EMPRESA 5"));
        X509 *x = static_cast<X509 *>(le(par.certificado, false));
        EVP_PKEY *k = static_cast<EVP_PKEY *>(le(par.chave, true));
        httplib::SSLClient cliente(logon.host().toStdString(), logon.port(), x, k);
        cliente.set_ca_cert_store(loja());
        cliente.enable_server_certificate_verification(true);
        const auto r = cliente.Get(pagina.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_NE(r->body.find("certificado.gif"), std::string::npos);
        X509_free(x);
        EVP_PKEY_free(k);
    }
    const auto vistas = portal.requisicoes(QString::fromStdString(pagina));
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(vistas[0].certificado, "EMPRESA 5");
}

} // namespace
