#pragma once

#include "portal/PedidoPortal.h"

#include <functional>

// The one way into the portal for the rest of the program. The portal window, its flows and
// the web engine under them live in a module beside the executable (libpraventum_portal.so)
// that the first launch loads; until then the program carries none of it. A launch is a
// request built by one of the named launches of PedidosPortal (portal/PedidoPortal.h), handed
// to Lanca: the window's own entry (TfrmBrowser10::Lanca), same refusals and messages, same
// result.
//
// The first launch prepares the web engine before the module starts it: a process running as
// root gets the engine's "--no-sandbox" switch (the engine's sandbox refuses root and would end
// the whole program), and says so in ERRO_BROWSER.LOG. An engine or module that cannot start is
// shown and written to ERRO.LOG, and the launch returns false with no window: the rest of the
// program goes on.
//
// Whatever links this library hosts the module: it exports its symbols and keeps whole every
// library below the portal, so that the module calls the program's own session, Ambiente, data
// modules and connection instead of copies of its own.
namespace LancadorPortal {

// Runs the request: refuses a flow kind that is not its launch's (false, with a message),
// otherwise shows the window modally and returns when it has closed (an import of a picked
// return file: true when it went through).
bool Lanca(const PedidoPortal &pedido);

// The user id the process runs as, getuid() unless a test sets another.
std::function<unsigned()> &usuarioDoProcesso();

} // namespace LancadorPortal
