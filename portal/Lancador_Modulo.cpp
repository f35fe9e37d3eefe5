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

// The module's entry point, found by name once the launcher has loaded the module.
extern "C" Q_DECL_EXPORT EntradaLancamento praventumPortal()
{
    iniciaPortal();
    return &TfrmBrowser10::Lanca;
}
