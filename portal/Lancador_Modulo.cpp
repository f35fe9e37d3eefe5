#include "portal/Lancador_Modulo.h"

#include "portal/FluxoRPC.h"
#include "portal/FluxosFaturamento.h"
#include "portal/FluxosLote.h"
#include "portal/FluxosRegistro.h"
#include "portal/PortalFluxos.h"
#include "portal/uBrowser10.h"

namespace {

// The flow families of the program. A new family is one more line here.
constexpr FamiliaFluxos Familias[] = {
    registraFluxosLote,
    registraFluxoRPC,
    registraFluxosRegistro,
    registraFluxosFaturamento,
};

} // namespace

void iniciaPortal()
{
    static const bool iniciado = [] {
        for (const FamiliaFluxos registra : Familias)
            registra();
        return true;
    }();
    (void)iniciado;
}

const MetodosPortal &metodosPortal()
{
    static constexpr MetodosPortal metodos{
        .AbrePortal = &TfrmBrowser10::AbrePortal,
        .EnviarLote = &TfrmBrowser10::EnviarLote,
        .ConsultaProtocolo = &TfrmBrowser10::ConsultaProtocolo,
        .ConsultaProtocoloFat = &TfrmBrowser10::ConsultaProtocoloFat,
        .ImportaRetorno = &TfrmBrowser10::ImportaRetorno,
        .EnviarRAS = &TfrmBrowser10::EnviarRAS,
        .EnviarRVS = &TfrmBrowser10::EnviarRVS,
        .RetificarRAS = &TfrmBrowser10::RetificarRAS,
        .RetificarRVS = &TfrmBrowser10::RetificarRVS,
        .EnviarAditivoRAS = &TfrmBrowser10::EnviarAditivoRAS,
        .EnviarAditivoRVS = &TfrmBrowser10::EnviarAditivoRVS,
        .EnviarRP = &TfrmBrowser10::EnviarRP,
        .EnviarRF = &TfrmBrowser10::EnviarRF,
        .EnviarRPC = &TfrmBrowser10::EnviarRPC,
        .janelaAntigaDoArgumento = &TfrmBrowser10::janelaAntigaDoArgumento,
    };
    return metodos;
}

// The module's entry point, found by name once the launcher has loaded the module.
extern "C" Q_DECL_EXPORT const MetodosPortal *praventumPortal()
{
    iniciaPortal();
    return &metodosPortal();
}
