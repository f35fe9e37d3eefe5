#include "tests/portal/TestePortal.h"

#include "app/dados/Sessao.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

PortalFalso &TestePortal::portal()
{
    static PortalFalso p;
    return p;
}

void TestePortal::SetUp()
{
    TestePasta::SetUp();
    escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
    portal().reinicia();
    sessao().sHostLogon = portal().hostLogon();
    sessao().sHostAplicacao = portal().hostAplicacao();
    perfil = new QWebEngineProfile(); // no storage name: off the record
}

void TestePortal::TearDown()
{
    if (janela)
        delete janela.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete perfil;
    perfil = nullptr;
    for (auto it = m_fluxosAnteriores.cbegin(); it != m_fluxosAnteriores.cend(); ++it)
        restauraFluxo(it.key(), it.value());
    m_fluxosAnteriores.clear();
    // Held requests end now rather than when the next test starts.
    portal().reinicia();
    TestePasta::TearDown();
}

TfrmBrowser10 *TestePortal::abre(PedidoPortal pedido)
{
    if (pedido.sURL.isEmpty())
        pedido.sURL = enderecoLogon(sessao().sHostLogon);
    janela = new TfrmBrowser10(pedido, nullptr, perfil);
    frmBrowser10 = janela;
    janela->show();
    return janela;
}

TfrmBrowser10 *TestePortal::abre(int nTipoAcao, const QString &sURL)
{
    PedidoPortal pedido;
    pedido.nTipoAcao = nTipoAcao;
    pedido.sURL = sURL;
    return abre(pedido);
}

TfrmBrowser10 *TestePortal::abreCarregada(const PedidoPortal &pedido)
{
    janela = new TfrmBrowser10(pedido, nullptr, perfil);
    frmBrowser10 = janela;
    QSignalSpy carregou(janela->pagina(), &QWebEnginePage::loadFinished);
    janela->show();
    if (!carregou.wait(EsperaMs))
        ADD_FAILURE() << "page did not load: " << pedido.sURL.toStdString();
    return janela;
}

TfrmBrowser10 *TestePortal::abreCarregada(int nTipoAcao, const QString &sURL)
{
    PedidoPortal pedido;
    pedido.nTipoAcao = nTipoAcao;
    pedido.sURL = sURL;
    return abreCarregada(pedido);
}

void TestePortal::registra(int nTipoAcao, const FluxoPortal &fluxo)
{
    const std::optional<FluxoPortal> anterior = registraFluxo(nTipoAcao, fluxo);
    if (!m_fluxosAnteriores.contains(nTipoAcao))
        m_fluxosAnteriores.insert(nTipoAcao, anterior);
}

QVariant TestePortal::js(TfrmBrowser10 *j, const QString &script)
{
    bool pronto = false;
    QVariant valor;
    j->pagina()->runJavaScript(script, [&](const QVariant &v) {
        valor = v;
        pronto = true;
    });
    if (!QTest::qWaitFor([&] { return pronto; }, EsperaMs))
        ADD_FAILURE() << "script sem resposta: " << script.toStdString();
    return valor;
}

bool TestePortal::esperaOperacoes(TfrmBrowser10 *j)
{
    bool pronto = false;
    QPointer<TfrmBrowser10> guarda(j);
    j->depois([&] { pronto = true; });
    return QTest::qWaitFor([&] { return pronto || !guarda; }, EsperaMs) && pronto;
}

bool TestePortal::esperaRequisicao(const QString &caminho, int n)
{
    return QTest::qWaitFor([&] { return portal().requisicoes(caminho).size() >= n; }, EsperaMs);
}

QStringList TestePortal::linhasErroBrowser() const
{
    QFile f(arquivo(LogErroBrowser));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (!linha.trimmed().isEmpty())
            l << QString::fromUtf8(linha.trimmed());
    return l;
}
