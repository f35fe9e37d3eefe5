#pragma once

#include "portal/PedidoPortal.h"

// The one way into the portal for the rest of the program. The portal window, its flows and
// the web engine under them live in a module beside the executable (libpraventum_portal.so)
// that the first launch loads; until then the program carries none of it. A launch is a
// request built by one of the named launches of PedidosPortal (portal/PedidoPortal.h), handed
// to Lanca: the window's own entry (TfrmBrowser10::Lanca), same refusals and messages, same
// result. A module that cannot be loaded throws Erro.
//
// Whatever links this library hosts the module: it exports its symbols and keeps whole every
// library below the portal, so that the module calls the program's own session, Ambiente, data
// modules and connection instead of copies of its own.
namespace LancadorPortal {

// Runs the request: refuses a flow kind that is not its launch's (false, with a message),
// otherwise shows the window modally and returns when it has closed (an import of a picked
// return file: true when it went through).
bool Lanca(const PedidoPortal &pedido);

} // namespace LancadorPortal
