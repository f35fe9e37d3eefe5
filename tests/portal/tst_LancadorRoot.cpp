// The portal opened as a set-up run starts the program: as root, and without the web engine
// switches the other portal tests give it. The engine runs and the log says how; an engine that
// cannot start is a message and an ERRO.LOG line, and the program goes on.
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "portal/Lancador.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int EsperaMs = 30000;

bool mapeada(const char *biblioteca)
{
    QFile mapa(QStringLiteral("/proc/self/maps"));
    return mapa.open(QIODevice::ReadOnly) && mapa.readAll().contains(biblioteca);
}

QStringList linhas(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

class LancadorRoot : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        m_usuario = LancadorPortal::usuarioDoProcesso();
        LancadorPortal::usuarioDoProcesso() = [] {
            return 0u;
        };
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) VALUES (1, '12345678000190', "
                "'ACME')");
        executa("INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ANO_APURACAO) VALUES ('RPC1', 1, 2026)");
    }
    void TearDown() override
    {
        LancadorPortal::usuarioDoProcesso() = m_usuario;
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TesteBanco::TearDown();
    }

private:
    std::function<unsigned()> m_usuario;
};

// First in the file: the engine has not started yet. Its helper process missing, the engine
// would end the process at its start; the launch is refused with a message instead.
TEST_F(LancadorRoot, motorQueNaoIniciaEhAvisadoSemDerrubarOPrograma)
{
    qputenv("QTWEBENGINEPROCESS_PATH", arquivo("nao_existe/QtWebEngineProcess").toLocal8Bit());
    LancadorPortal::Lanca(PedidosPortal::EnviarRPC(QStringLiteral("RPC1"), false));

    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO INICIAR O NAVEGADOR DO PORTAL")))
        << roteiro.vistas[0].texto.toStdString();
    const QStringList erro = linhas(arquivo("ERRO.LOG"));
    ASSERT_EQ(erro.size(), 1);
    EXPECT_TRUE(erro[0].startsWith(QStringLiteral("uBrowser10 - ERRO: O navegador do portal não "
                                                  "pode ser iniciado: QtWebEngineProcess")))
        << erro[0].toStdString();
    EXPECT_FALSE(mapeada("libQt6WebEngineCore"));
}

// Run as root: the engine gets its no-sandbox switch before it starts, the window opens and
// asks for its page, and ERRO_BROWSER.LOG says why the switch was given.
TEST_F(LancadorRoot, comoRootOMotorIniciaSemSandboxEOLogDiz)
{
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    sessao().sHostLogon = QStringLiteral("http://127.0.0.1:%1").arg(host.serverPort());
    QPointer<QWidget> janela;
    QByteArray requisicao;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qstrcmp(w->metaObject()->className(), "TfrmBrowser10") == 0 && w->isVisible())
                janela = w;
    });
    vigia.start();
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

    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    EXPECT_TRUE(requisicao.startsWith("GET /g33159SCS/jsp/LogonCertificado.jsp?ind=23 HTTP/"))
        << requisicao.left(200).toStdString();
    EXPECT_TRUE(mapeada("libQt6WebEngineCore"));
    const QByteArrayList opcoes = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    EXPECT_TRUE(opcoes.contains("--no-sandbox"));
    EXPECT_TRUE(opcoes.contains("--disable-gpu")); // what was there is kept
    const QStringList log = linhas(arquivo("ERRO_BROWSER.LOG"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral(
        "Navegador do portal iniciado sem a sandbox do motor web: o programa roda como root")))
        << log[0].toStdString();
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program is started: none of the switches the test runs give the engine, save the
    // one a machine without a GPU needs.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
