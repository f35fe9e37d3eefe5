// The program's way into the portal, linked as the program links it (the main window's
// libraries, no portal): the first launch loads the module beside the executable, and the
// module works on the program's own connection, session and messages.
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "portal/Lancador.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QOpenGLContext>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int EsperaMs = 30000;

bool mapeada(const char *biblioteca)
{
    QFile mapa(QStringLiteral("/proc/self/maps"));
    return mapa.open(QIODevice::ReadOnly) && mapa.readAll().contains(biblioteca);
}

// The portal windows shown while it lives; each is handed to aoAbrir once.
class VigiaJanelas
{
public:
    explicit VigiaJanelas(std::function<void(QWidget *)> aoAbrir)
        : m_aoAbrir(std::move(aoAbrir))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { olha(); });
        m_timer.start();
    }
    int abertas() const { return m_vistas.size(); }

private:
    void olha()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") == 0 && w->isVisible() &&
                !m_vistas.contains(w)) {
                m_vistas << w;
                m_aoAbrir(w);
            }
    }

    std::function<void(QWidget *)> m_aoAbrir;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_vistas;
};

class Lancador : public TesteBanco
{
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteBanco::TearDown();
    }
};

QMutex g_travaAvisos;
QStringList g_avisosQt; // the engine's threads write here too

// First in the file: run in one process with the others, it is the one that sees the program
// before any launch. The program starts without a GL context; the engine finds its shared one
// made by the launcher and has nothing to warn about.
TEST_F(Lancador, primeiroUsoCarregaOPortalSobreOsServicosDoPrograma)
{
    EXPECT_FALSE(mapeada("libpraventum_portal.so"));
    EXPECT_FALSE(mapeada("libQt6WebEngineCore"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &t) {
            const QMutexLocker trava(&g_travaAvisos);
            if (tipo != QtDebugMsg && tipo != QtInfoMsg)
                g_avisosQt << t;
        });

    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, '12345678000190', "
            "'ACME')");
    executa("INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ANO_APURACAO) VALUES ('RPC1', 1, 2026)");
    executa("INSERT INTO RPC (ID_RPC, ANO_APURACAO) VALUES ('RPC2', 2026)");

    // Read through the program's connection, refused through the program's messages.
    LancadorPortal::Lanca(PedidosPortal::EnviarRPC(QStringLiteral("RPC2"), false));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, "RPC RPC2 não possui Vendedor informado!");
    EXPECT_TRUE(mapeada("libpraventum_portal.so"));

    // Opened: a modal window that asks the session's logon host for the RPC logon page.
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    sessao().sHostLogon = QStringLiteral("http://127.0.0.1:%1").arg(host.serverPort());
    QPointer<QWidget> janela;
    bool modal = false;
    QByteArray requisicao;
    VigiaJanelas vigia([&](QWidget *w) {
        janela = w;
        modal = w->isModal();
    });
    QObject::connect(&host, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = host.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
            requisicao += s->readAll();
            if (requisicao.contains("\r\n\r\n") && janela)
                janela->close();
        });
    });
    QTimer::singleShot(EsperaMs, [&] {
        if (janela)
            janela->close();
    });
    LancadorPortal::Lanca(PedidosPortal::EnviarRPC(QStringLiteral("RPC1"), false));

    EXPECT_EQ(vigia.abertas(), 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(requisicao.startsWith("GET /g33159SCS/jsp/LogonCertificado.jsp?ind=23 HTTP/"))
        << requisicao.left(200).toStdString();
    EXPECT_TRUE(mapeada("libQt6WebEngineCore"));
    EXPECT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    qInstallMessageHandler(anterior);
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // "initialized from a plugin", "used before QtWebEngineCore::initialize()": the engine's
    // words for a missing shared context.
    const QMutexLocker trava(&g_travaAvisos);
    EXPECT_FALSE(g_avisosQt.join('\n').contains(QStringLiteral("initialize")))
        << g_avisosQt.join('\n').toStdString();
}

// Each launch's request reaches the window's one entry through the module and is checked there
// against its own launch: given the kind of its twin, it is refused before any window opens,
// with the window's message for that kind.
TEST_F(Lancador, cadaMetodoChegaAoSeuNaJanela)
{
    struct Caso
    {
        const char *metodo;
        std::function<PedidoPortal()> pedido;
        QString mensagem;
    };
    const QString url = QStringLiteral("http://127.0.0.1:9");
    const QString lote = QStringLiteral("Tipo de lote inválido para a opção %1");
    const QString envio = QStringLiteral("Opção %1 inválida para este envio");
    using namespace PedidosPortal;
    const QList<Caso> casos = {
        {"EnviarLote",
         [&] { return EnviarLote(1, TipoLote::Nenhum, url, "RAS.zip", "1", 0, true); },
         lote.arg(1)},
        {"ConsultaProtocolo",
         [&] { return ConsultaProtocolo(3, TipoLote::Nenhum, url, "RAS.zip", "P", "1", true); },
         lote.arg(3)},
        {"ConsultaProtocoloFat",
         [&] { return ConsultaProtocoloFat(7, TipoLote::Nenhum, url, "RP.zip", "P", "1", true); },
         lote.arg(7)},
        {"ImportaRetorno",
         [&] { return ImportaRetorno(4, TipoLote::Nenhum, "RVS.zip", "r.xml", true); },
         lote.arg(4)},
        {"EnviarRAS", [&] { return EnviarRAS(11, url, "R1", "1", true); }, envio.arg(11)},
        {"EnviarRVS", [&] { return EnviarRVS(10, url, "V1", "1", true); }, envio.arg(10)},
        {"RetificarRAS",
         [&] { return RetificarRAS(15, url, "R1", "N", "1", true); },
         envio.arg(15)},
        {"RetificarRVS",
         [&] { return RetificarRVS(14, url, "V1", "N", "1", true); },
         envio.arg(14)},
        {"EnviarAditivoRAS",
         [&] { return EnviarAditivoRAS(17, url, "1", "R1", "N", "1", true); },
         envio.arg(17)},
        {"EnviarAditivoRVS",
         [&] { return EnviarAditivoRVS(16, url, "1", "V1", "N", "1", true); },
         envio.arg(16)},
        {"EnviarRP", [&] { return EnviarRP(13, url, "R1", "N", "1", true); }, envio.arg(13)},
        {"EnviarRF", [&] { return EnviarRF(12, url, "V1", "N", "1", true); }, envio.arg(12)},
    };
    VigiaJanelas vigia([](QWidget *w) { w->close(); });
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.metodo);
        roteiro.vistas.clear();
        EXPECT_FALSE(LancadorPortal::Lanca(c.pedido()));
        ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
        EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
        EXPECT_EQ(roteiro.vistas[0].texto, c.mensagem);
    }
    EXPECT_EQ(vigia.abertas(), 0);
    // The RPC's choice of window.
    EXPECT_FALSE(janelaAntigaDoArgumento({"praventum", " /hom "}));
    EXPECT_TRUE(janelaAntigaDoArgumento({"praventum"}));
}

} // namespace
