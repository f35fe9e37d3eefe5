#pragma once

#include "portal/PortalFluxos.h"
#include "portal/RegistroPortal.h"

#include <QString>

class TfrmBrowser10;

// What one window's registration or rectification keeps between its pages and timers.
struct EstadoRegistroWeb
{
    bool carregado = false;
    RegistroWeb registro;
    bool iniciado = false; // the operations were loaded and the first one started
    int operacao = 0;      // the operation being typed (index into registro.operacoes)
    // The operation's own fields are typed by the next operation timer. Cleared only when the
    // portal brings the form back after a save; a removal of its items leaves it set.
    bool digitaCampos = true;
    int enquadramento = 0;         // the classification being added
    QString enquadramentoPendente; // its code, until the portal's page lists it
    int numero = 0;                // the DI/RE number being added
    bool novaOperacao = false;     // "adicionar" was clicked: the next form is the next operation
    int recusas = 0;               // times the portal brought the current operation back
    int exclusoes = 0;             // items removed on the portal for the current operation
    EnvioWeb envio;                // what the portal took, written on its confirmation
    // Amendments: the operation of the launch key exists in the record, and the number the
    // registry gave it.
    bool aditivoAchado = false;
    QString numeroAditivo;
};

// The steps and timers of the single-record flows (FluxosRegistro.cpp) that the amendment
// flows (FluxosAditivo.cpp) share: the operations, their classifications and DI/RE numbers,
// the business page, the summary and the way back.
namespace PassosRegistroWeb {

bool retificacao(const TfrmBrowser10 &j);
const LadoRegistroWeb &ladoDa(const TfrmBrowser10 &j);
// The declarant: the RAS acquirer or the RVS vendor.
QString declarante(const TfrmBrowser10 &j);
EstadoRegistroWeb &estadoDa(TfrmBrowser10 &j);
// The record, read once per window.
RegistroWeb &registroDa(TfrmBrowser10 &j);
// The flow's first page.
QString inicio(const TfrmBrowser10 &j);
void comecaOperacao(EstadoRegistroWeb &e);

void passoOperacaoAberta(TfrmBrowser10 &j);
void passoItemExcluido(TfrmBrowser10 &j);
void timerExclui(TfrmBrowser10 &j);
void comecaEnquadramentos(TfrmBrowser10 &j);
void passoEnquadramento(TfrmBrowser10 &j);
void passoNumero(TfrmBrowser10 &j);
void passoServicoIncluido(TfrmBrowser10 &j);
void passoServicoAlterado(TfrmBrowser10 &j);
void passoTelaNegocio(TfrmBrowser10 &j);
void passoNegocio(TfrmBrowser10 &j);
void passoResumo(TfrmBrowser10 &j);
// The timers that type an operation, its classifications and its DI/RE numbers: the same
// chain for every kind of these flows.
void ligaTimersOperacao(FluxoPortal &f);
// The operation's view page: back to the list.
void passoVoltar(TfrmBrowser10 &j);

// The amendment flows (kinds 16 to 19).
FluxoPortal fluxoAditivo(int nTipoAcao);

} // namespace PassosRegistroWeb
