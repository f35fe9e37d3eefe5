#pragma once

#include "portal/PedidoPortal.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TfrmBrowser10;

// The window's step timers. Each arming gives one run after the BROWSER/TIMER interval; a
// handler that has to wait longer arms its timer again.
enum class TimerPortal {
    Timer,
    Timer2,
    Timer3,
    Timer4,
    Timer5,
    Timer6,
    Timer7,
    Timer8,
    Timer9,
    Timer10,
    Timer11,
    Timer12,
    TimerTag,
    TimerExcl,
    TimerExcl2,
    TimerExcl3
};
constexpr int NumeroTimersPortal = 16;
QString nomeTimer(TimerPortal t);

using AcaoPortal = std::function<void(TfrmBrowser10 &)>;

// One flow kind: its pages and what each page step and timer does. The logon page (step 0) and
// the module's index page (step 1, which navigates to primeiraPagina) are common to every kind.
struct FluxoPortal
{
    // Paths after the application host of steps 2 on, as the portal writes them. Called for
    // every completed page with the window's request, so a flow may choose pages by its
    // batch kind.
    std::function<QStringList(const PedidoPortal &)> paginas;
    QString primeiraPagina;
    QMap<int, AcaoPortal> passos;
    QMap<TimerPortal, AcaoPortal> timers;
};

// Each flow registers its kinds here when the portal starts; a kind without a flow loads the
// logon page and does nothing more. Returns the flow the kind had before.
std::optional<FluxoPortal> registraFluxo(int nTipoAcao, const FluxoPortal &fluxo);
// A flow family (the batch flows, the record flows, ...): a function of the family's unit that
// registers its kinds. The families are listed once, in the portal's start (iniciaPortal,
// Lancador_Modulo.cpp); the window names none of them.
using FamiliaFluxos = void (*)();
void restauraFluxo(int nTipoAcao, const std::optional<FluxoPortal> &anterior);
const FluxoPortal *fluxoPortal(int nTipoAcao);
