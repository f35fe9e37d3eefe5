#pragma once

#include "portal/PedidoPortal.h"

// What the portal module and the launcher agree on. The module's one entry point starts the
// portal (iniciaPortal) and hands back the window's entry for a request (TfrmBrowser10::Lanca);
// the launcher calls nothing else of the module.

// The module's file, beside the executable, and its entry point (extern "C", defined in
// Lancador_Modulo.cpp: the module is the portal's objects and nothing else).
inline constexpr char ArquivoModuloPortal[] = "libpraventum_portal.so";
inline constexpr char EntradaModuloPortal[] = "praventumPortal";

using EntradaLancamento = bool (*)(const PedidoPortal &);
using EntradaPortal = EntradaLancamento (*)();

// The start of the portal, once per process however often it is called: every flow family
// registers its kinds (the list is in Lancador_Modulo.cpp; a new family is added there and
// nowhere else). The module runs it when loaded; a program or test that links the portal
// itself runs it before its first window.
void iniciaPortal();
