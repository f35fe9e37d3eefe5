/*
 * Portal test fixture shared by the file-only and database bases. One fake portal serves the whole
 * run; it is built on first use with whatever TLS set-up defineLogonSeguro stored, and SetUp
 * resets it and points the session at its two hosts. Windows open on a profile made fresh per
 * test. Flows a test registers remember what they replaced, and TearDown puts those back. Waits
 * spin a plain event loop that polls a condition until a limit.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "portal/Lancador_Modulo.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// Function-local static, so defineLogonSeguro and portalDaExecucao share one value whatever the
// order of static start-up.
static std::optional<PortalFalso::Tls> &tlsDaExecucao()
{
    static std::optional<PortalFalso::Tls> tls;
    return tls;
}

void defineLogonSeguro(const PortalFalso::Tls &tls)
{
    // Has effect only before the first portal() call: the fake is built once and reads the set-up
    // then.
    tlsDaExecucao() = tls;
}

// One fake for the whole run, whichever fixture asks.
static PortalFalso &portalDaExecucao()
{
    // Built on the first call with the TLS set-up stored at that moment; an empty optional gives
    // plain HTTP.
    static PortalFalso p(tlsDaExecucao());
    return p;
}

template<class Base> PortalFalso &TestePortalDe<Base>::portal()
{
    return portalDaExecucao();
}

template<class Base> void TestePortalDe<Base>::SetUp()
{
    Base::SetUp();
    iniciaPortal(); // every flow family, as the module registers them when loaded
    this->escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
    portal().reinicia();
    sessao().sHostLogon = portal().hostLogon();
    sessao().sHostAplicacao = portal().hostAplicacao();
    perfil = new QWebEngineProfile(); // no storage name: off the record
}

template<class Base> void TestePortalDe<Base>::TearDown()
{
    if (janela)
        delete janela.data();
    // Runs pending deferred deletes, so objects the window queued for deletion go before the
    // profile they may use is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete perfil;
    perfil = nullptr;
    // Each action type gets back the flow it had before this test's first registra for it.
    for (auto it = m_fluxosAnteriores.cbegin(); it != m_fluxosAnteriores.cend(); ++it)
        restauraFluxo(it.key(), it.value());
    m_fluxosAnteriores.clear();
    // Held requests end now rather than when the next test starts.
    portal().reinicia();
    Base::TearDown();
}

template<class Base> TfrmBrowser10 *TestePortalDe<Base>::abre(PedidoPortal pedido)
{
    // An empty address means the logon page of the session's logon host.
    if (pedido.sURL.isEmpty())
        pedido.sURL = enderecoLogon(sessao().sHostLogon);
    janela = new TfrmBrowser10(pedido, nullptr, perfil);
    frmBrowser10 = janela;
    janela->show();
    return janela;
}

template<class Base> TfrmBrowser10 *TestePortalDe<Base>::abre(int nTipoAcao, const QString &sURL)
{
    PedidoPortal pedido;
    pedido.nTipoAcao = nTipoAcao;
    pedido.sURL = sURL;
    return abre(pedido);
}

template<class Base> TfrmBrowser10 *TestePortalDe<Base>::abreCarregada(const PedidoPortal &pedido)
{
    janela = new TfrmBrowser10(pedido, nullptr, perfil);
    frmBrowser10 = janela;
    // The spy exists before show, so a fast first loadFinished cannot be missed.
    QSignalSpy carregou(janela->pagina(), &QWebEnginePage::loadFinished);
    janela->show();
    if (!carregou.wait(EsperaMs))
        ADD_FAILURE() << "page did not load: " << pedido.sURL.toStdString();
    return janela;
}

template<class Base>
TfrmBrowser10 *TestePortalDe<Base>::abreCarregada(int nTipoAcao, const QString &sURL)
{
    PedidoPortal pedido;
    pedido.nTipoAcao = nTipoAcao;
    pedido.sURL = sURL;
    return abreCarregada(pedido);
}

template<class Base> void TestePortalDe<Base>::registra(int nTipoAcao, const FluxoPortal &fluxo)
{
    const std::optional<FluxoPortal> anterior = registraFluxo(nTipoAcao, fluxo);
    // Only the first registration of a type is kept, so a second registra in the same test cannot
    // replace the original flow with the test's own.
    if (!m_fluxosAnteriores.contains(nTipoAcao))
        m_fluxosAnteriores.insert(nTipoAcao, anterior);
}

template<class Base> QVariant TestePortalDe<Base>::js(TfrmBrowser10 *j, const QString &script)
{
    bool pronto = false;
    QVariant valor;
    j->pagina()->runJavaScript(script, [&](const QVariant &v) {
        valor = v;
        pronto = true;
    });
    if (!esperaAte([&] { return pronto; }, EsperaMs))
        ADD_FAILURE() << "script sem resposta: " << script.toStdString();
    return valor;
}

template<class Base> bool TestePortalDe<Base>::esperaOperacoes(TfrmBrowser10 *j)
{
    bool pronto = false;
    QPointer<TfrmBrowser10> guarda(j);
    // The marker is queued behind every operation already queued; the guard also ends the wait if
    // the window is destroyed first, which makes the result false.
    j->depois([&] { pronto = true; });
    return esperaAte([&] { return pronto || !guarda; }, EsperaMs) && pronto;
}

template<class Base> bool TestePortalDe<Base>::esperaRequisicao(const QString &caminho, int n)
{
    return esperaAte([&] { return portal().requisicoes(caminho).size() >= n; }, EsperaMs);
}

template<class Base> QStringList TestePortalDe<Base>::linhasErroBrowser() const
{
    QFile f(this->arquivo(LogErroBrowser));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l;
    // Blank lines are dropped and the rest trimmed; a missing log gives an empty list.
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (!linha.trimmed().isEmpty())
            l << QString::fromUtf8(linha.trimmed());
    return l;
}

template<class Base>
bool TestePortalDe<Base>::esperaAte(const std::function<bool()> &condicao, int ms)
{
    // A condition already true returns without starting a loop.
    if (condicao())
        return true;
    QEventLoop laco;
    QTimer olha;
    olha.setInterval(20);
    // Polls every 20 ms; the single-shot limit timer quits the loop otherwise, and the final check
    // gives the result either way.
    QObject::connect(&olha, &QTimer::timeout, &laco, [&] {
        if (condicao())
            laco.quit();
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &laco, &QEventLoop::quit);
    olha.start();
    limite.start(ms);
    laco.exec();
    return condicao();
}

// The member definitions live in this file, so both bases used by the tests are instantiated here.
template class TestePortalDe<TestePasta>;
template class TestePortalDe<TesteBanco>;
