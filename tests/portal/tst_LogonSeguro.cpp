#include "tests/portal/LogonSeguro.h"
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "db/dataset/DataSet.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"
#include "tests/portal/fake/CertificadosTeste.h"
#include "tests/portal/fake/PortalLotes.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <QWebEngineClientCertificateStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>

// A batch sent through the fake portal's HTTPS logon: the browser verifies the logon host against
// the authorities it trusts, the portal asks for the user's certificate and the user picks it
// from every certificate of the store.

namespace {

const QString Cnpj = QStringLiteral("12345678000190");

class LogonSeguro : public TestePortalBanco
{
protected:
    void SetUp() override
    {
        TestePortalBanco::SetUp();
        lotes = std::make_unique<PortalLotes>(portal());
        lotes->declarante(Cnpj);
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, '" + Cnpj +
                "', 'ACME')");
        executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (1, 'RASACME1.zip')");
        executa("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES ('R1', 1, 'RAS1.xml')");
        // The user's store: five certificates, more than a row of buttons holds.
        for (int i = 1; i <= 5; ++i) {
            const AutoridadeTeste::Par par =
                autoridadeDaExecucao().cliente(QStringLiteral("EMPRESA %1").arg(i));
            perfil->clientCertificateStore()->add(QSslCertificate(par.certificado),
                                                  QSslKey(par.chave, QSsl::Rsa));
        }
        TfrmBrowser10::definePerfil(perfil);
    }
    void TearDown() override
    {
        TfrmBrowser10::definePerfil(nullptr);
        lotes.reset();
        TestePortalBanco::TearDown();
    }

    QString valor(const QString &sql)
    {
        Consulta c(banco(), sql);
        c.executa();
        return c.proximo() ? c.valor(0).toString() : QStringLiteral("<nenhum>");
    }

    // The launch runs modally; a flow that never ends must not hang the test.
    bool envia()
    {
        const QString zip = escreve(QStringLiteral("RAS/RASACME1.zip"), zipCom({"RAS1.xml"}));
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] {
            if (frmBrowser10)
                frmBrowser10->close();
        });
        guarda.start(60000);
        TfrmBrowser10::Lanca(PedidosPortal::EnviarLote(
            3, TipoLote::Nenhum, enderecoLogon(sessao().sHostLogon), zip, Cnpj, 1, true));
        return guarda.isActive();
    }

    QString vistas() const
    {
        QStringList l;
        for (const auto &v : roteiro.vistas)
            l << v.tipo + ": " + v.texto;
        return l.join('\n');
    }

    std::unique_ptr<PortalLotes> lotes;
};

TEST_F(LogonSeguro, quintoCertificadoEscolhidoEnviaOLote)
{
    ASSERT_TRUE(sessao().sHostLogon.startsWith("https://"));
    roteiro.respostas << 4;
    ASSERT_TRUE(envia()) << vistas().toStdString();

    // One choice, every certificate listed with its issuer.
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas[0].tipo, "escolhe") << vistas().toStdString();
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(roteiro.vistas[0].texto.contains(
            QStringLiteral("EMPRESA %1 | Praventum Teste AC | ").arg(i)))
            << vistas().toStdString();
    EXPECT_EQ(roteiro.respostas.size(), 0);

    // The logon host saw the fifth certificate on every request.
    const auto logon = portal().requisicoes("/g33159SCS/jsp/logonCertificado.do");
    ASSERT_EQ(logon.size(), 1) << vistas().toStdString();
    EXPECT_EQ(logon[0].certificado, "EMPRESA 5");
    for (const auto &r : portal().requisicoes()) {
        if (r.origem == PortalFalso::Origem::Logon) {
            EXPECT_EQ(r.certificado, "EMPRESA 5") << r.caminho.toStdString();
        }
    }

    // The declarant typed was the batch's, and the portal took it.
    const auto declarante = portal().requisicoes("/SiscoservAqui/submeteLoteSetarVendedor.do");
    ASSERT_FALSE(declarante.isEmpty());
    EXPECT_EQ(declarante[0].campos.value("cpfjVendedor"), Cnpj);
    ASSERT_EQ(lotes->protocolos().size(), 1) << vistas().toStdString();
    EXPECT_EQ(valor("SELECT PROTOCOLO FROM RAS_LOTE"), lotes->protocolos().value(0));
}

// Without a certificate the logon host ends the handshake: nothing reaches it, and the window
// ends with the automation error rather than waiting.
TEST_F(LogonSeguro, semCertificadoNadaChegaAoPortal)
{
    roteiro.respostas << -1;
    ASSERT_TRUE(envia()) << vistas().toStdString();
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas[0].tipo, "escolhe");
    EXPECT_EQ(roteiro.vistas.last().tipo, "erro") << vistas().toStdString();
    for (const auto &r : portal().requisicoes())
        EXPECT_NE(r.origem, PortalFalso::Origem::Logon) << r.caminho.toStdString();
    EXPECT_TRUE(lotes->protocolos().isEmpty());
    EXPECT_EQ(valor("SELECT COALESCE(PROTOCOLO, '') FROM RAS_LOTE"), "");
}

} // namespace
