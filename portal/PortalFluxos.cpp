/*
 * Keeps a program-wide registry of portal flows keyed by flow kind, and the names of the portal's
 * timers. registraFluxo installs a kind's flow and hands back the one it replaced. restauraFluxo
 * then puts that one back, or removes the entry when there was none before. fluxoPortal looks a
 * kind up, so a flow can be swapped for a while and restored.
 */
#include "portal/PortalFluxos.h"

namespace {

QMap<int, FluxoPortal> &fluxos()
{
    static QMap<int, FluxoPortal> mapa;
    return mapa;
}

} // namespace

QString nomeTimer(TimerPortal t)
{
    // Names follow the order of TimerPortal, so t must be below NumeroTimersPortal.
    static const char *const nomes[NumeroTimersPortal] = {"Timer",
                                                          "Timer2",
                                                          "Timer3",
                                                          "Timer4",
                                                          "Timer5",
                                                          "Timer6",
                                                          "Timer7",
                                                          "Timer8",
                                                          "Timer9",
                                                          "Timer10",
                                                          "Timer11",
                                                          "Timer12",
                                                          "TimerTag",
                                                          "TimerExcl",
                                                          "TimerExcl2",
                                                          "TimerExcl3"};
    return QString::fromLatin1(nomes[int(t)]);
}

// Registering a kind twice replaces the flow and returns the first one. Passing that result to
// restauraFluxo undoes exactly this call.
std::optional<FluxoPortal> registraFluxo(int nTipoAcao, const FluxoPortal &fluxo)
{
    std::optional<FluxoPortal> anterior;
    if (fluxos().contains(nTipoAcao))
        anterior = fluxos().value(nTipoAcao);
    fluxos().insert(nTipoAcao, fluxo);
    return anterior;
}

void restauraFluxo(int nTipoAcao, const std::optional<FluxoPortal> &anterior)
{
    if (anterior)
        fluxos().insert(nTipoAcao, *anterior);
    else
        fluxos().remove(nTipoAcao);
}

const FluxoPortal *fluxoPortal(int nTipoAcao)
{
    const auto it = fluxos().constFind(nTipoAcao);
    // Null when no flow is registered for the kind. The pointer refers to the registry's own
    // entry, so a later registraFluxo or restauraFluxo on that kind changes or removes what it
    // points to.
    return it == fluxos().constEnd() ? nullptr : &it.value();
}
