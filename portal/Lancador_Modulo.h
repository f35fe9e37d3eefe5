#pragma once

#include "portal/Lancador.h"

// What the portal module and the launcher agree on. The module's one entry point starts the
// portal (iniciaPortal) and hands back the window's launch methods (metodosPortal); the
// launcher calls nothing else of the module.

// The module's file, beside the executable, and its entry point (extern "C", defined in
// Lancador_Modulo.cpp: the module is the portal's objects and nothing else).
inline constexpr char ArquivoModuloPortal[] = "libpraventum_portal.so";
inline constexpr char EntradaModuloPortal[] = "praventumPortal";

struct MetodosPortal
{
    decltype(&LancadorPortal::AbrePortal) AbrePortal;
    decltype(&LancadorPortal::EnviarLote) EnviarLote;
    decltype(&LancadorPortal::ConsultaProtocolo) ConsultaProtocolo;
    decltype(&LancadorPortal::ConsultaProtocoloFat) ConsultaProtocoloFat;
    decltype(&LancadorPortal::ImportaRetorno) ImportaRetorno;
    decltype(&LancadorPortal::EnviarRAS) EnviarRAS;
    decltype(&LancadorPortal::EnviarRVS) EnviarRVS;
    decltype(&LancadorPortal::RetificarRAS) RetificarRAS;
    decltype(&LancadorPortal::RetificarRVS) RetificarRVS;
    decltype(&LancadorPortal::EnviarAditivoRAS) EnviarAditivoRAS;
    decltype(&LancadorPortal::EnviarAditivoRVS) EnviarAditivoRVS;
    decltype(&LancadorPortal::EnviarRP) EnviarRP;
    decltype(&LancadorPortal::EnviarRF) EnviarRF;
    decltype(&LancadorPortal::EnviarRPC) EnviarRPC;
    decltype(&LancadorPortal::janelaAntigaDoArgumento) janelaAntigaDoArgumento;
};
using EntradaPortal = const MetodosPortal *(*)();

// The start of the portal, once per process however often it is called: every flow family
// registers its kinds (the list is in Lancador_Modulo.cpp; a new family is added there and
// nowhere else). The module runs it when loaded; a program or test that links the portal
// itself runs it before its first window.
void iniciaPortal();
// The launch methods of the window, TfrmBrowser10's own.
const MetodosPortal &metodosPortal();
