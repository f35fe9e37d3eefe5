#pragma once

#include "portal/PedidoPortal.h"

#include <QString>
#include <QStringList>

#include <functional>

// The one way into the portal for the rest of the program. The portal window, its flows and
// the web engine under them live in a module beside the executable (libpraventum_portal.so)
// that the first launch loads; until then the program carries none of it. Each launch method
// is the window's own (TfrmBrowser10, portal/uBrowser10.h): same arguments, same refusals and
// messages, same result.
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

// Creates the window for the request and shows it modally; returns when it has closed.
void AbrePortal(const PedidoPortal &pedido);

// Batch upload and protocol query; false when the kind or the file is refused.
bool EnviarLote(int nTipoAcao,
                TipoLote tipoLote,
                const QString &sURL,
                const QString &sArq_Lote,
                const QString &sAdq_Lote,
                int nID_Lote,
                bool lMsg);
bool ConsultaProtocolo(int nTipoAcao,
                       TipoLote tipoLote,
                       const QString &sURL,
                       const QString &sArq_Lote,
                       const QString &sProtocolo,
                       const QString &sAdq_Lote,
                       bool lMsg,
                       int nID_Lote = 0);
bool ConsultaProtocoloFat(int nTipoAcao,
                          TipoLote tipoLote,
                          const QString &sURL,
                          const QString &sArq_Lote,
                          const QString &sProtocolo,
                          const QString &sAdq_Lote,
                          bool lMsg,
                          int nID_Lote = 0);
// The import of a return file the user picked, on a window that is never shown.
bool ImportaRetorno(int nTipoAcao,
                    TipoLote tipoLote,
                    const QString &sArq_Lote,
                    const QString &sArqRetorno,
                    bool lMsg,
                    int nID_Lote = 0);

// One RAS or RVS: registration and rectification.
bool EnviarRAS(
    int nTipoAcao, const QString &sURL, const QString &sID_RAS, const QString &sAdq_RAS, bool lMsg);
bool EnviarRVS(int nTipoAcao,
               const QString &sURL,
               const QString &sID_RVS,
               const QString &sVend_RVS,
               bool lMsg);
bool RetificarRAS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RAS,
                  const QString &sNR_RAS,
                  const QString &sAdq_RAS,
                  bool lMsg);
bool RetificarRVS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RVS,
                  const QString &sNR_RVS,
                  const QString &sAdq_RVS,
                  bool lMsg);

// One amendment operation of a registered RAS or RVS.
bool EnviarAditivoRAS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sAdquirente,
                      const QString &sID_RAS,
                      const QString &sNr_RAS,
                      const QString &sID_Operacao,
                      bool lMsg);
bool EnviarAditivoRVS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sVendedor,
                      const QString &sID_RVS,
                      const QString &sNr_RVS,
                      const QString &sID_Operacao,
                      bool lMsg);

// One RP or RF: registration, rectification and cancellation.
bool EnviarRP(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RAS,
              const QString &sNr_RAS,
              const QString &sID_RP,
              bool lMsg);
bool EnviarRF(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RVS,
              const QString &sNr_RVS,
              const QString &sID_RF,
              bool lMsg);

// The RPC registration, left open for the user to finish; janelaAntiga as
// janelaAntigaDoArgumento decides from the program's arguments.
void EnviarRPC(const QString &sID_RPC, bool janelaAntiga);
bool janelaAntigaDoArgumento(const QStringList &argumentos);

// The user id the process runs as, getuid() unless a test sets another.
std::function<unsigned()> &usuarioDoProcesso();

} // namespace LancadorPortal
