#pragma once

#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "portal/PedidoPortal.h"
#include "portal/PortalFluxos.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/testsupport/TestePasta.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QMap>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class QWebEngineProfile;

// Generous: a loaded machine starts the browser's page processes slowly. Normal runs wait far less.
constexpr int EsperaMs = 30000;
class TfrmBrowser10;

// A portal test: its own program folder (short step timers and page limit in the INI), the
// run state pointing at the fake portal, a fresh off-the-record browser profile, and the
// flows it registered put back afterwards. The flows that write rows run over a fresh
// database (TestePortalBanco).
template<class Base> class TestePortalDe : public Base
{
protected:
    void SetUp() override;
    void TearDown() override;

    static PortalFalso &portal();

    // A shown portal window for the request, starting at its address (the logon page when
    // empty).
    TfrmBrowser10 *abre(PedidoPortal pedido);
    TfrmBrowser10 *abre(int nTipoAcao, const QString &sURL = {});
    // The same, once its first page has loaded.
    TfrmBrowser10 *abreCarregada(const PedidoPortal &pedido);
    TfrmBrowser10 *abreCarregada(int nTipoAcao, const QString &sURL);
    void registra(int nTipoAcao, const FluxoPortal &fluxo);

    // Runs a script in the window's page and returns its value.
    QVariant js(TfrmBrowser10 *janela, const QString &script);
    // Waits until every operation queued so far has run.
    bool esperaOperacoes(TfrmBrowser10 *janela);
    // Waits for the n-th request of a path on the fake.
    bool esperaRequisicao(const QString &caminho, int n = 1);
    QStringList linhasErroBrowser() const;
    // Waits for the condition in a plain event loop: QTest::qWaitFor sleeps between rounds,
    // which slows the web engine's own work several times over.
    static bool esperaAte(const std::function<bool()> &condicao, int ms = EsperaMs);

    QWebEngineProfile *perfil = nullptr;
    QPointer<TfrmBrowser10> janela;

private:
    QMap<int, std::optional<FluxoPortal>> m_fluxosAnteriores;
};

// The run's fake portal serves its logon over HTTPS when the executable's main gives it this
// set-up before the first test; plain HTTP otherwise.
void defineLogonSeguro(const PortalFalso::Tls &tls);

using TestePortal = TestePortalDe<TestePasta>;
using TestePortalBanco = TestePortalDe<TesteBanco>;
