#pragma once

#include "batches/nucleo/TipoLote.h"

#include <QString>
#include <QStringList>

// Which launch built a request: the portal refuses a flow kind that does not belong to it.
enum class Lancamento {
    Abrir, // no check: the window opens on the request as it is
    EnviarLote,
    ConsultaProtocolo,
    ImportaRetorno, // a return file the user picked, imported on a window never shown
    EnviarRAS,
    EnviarRVS,
    RetificarRAS,
    RetificarRVS,
    EnviarAditivoRAS,
    EnviarAditivoRVS,
    EnviarRP,
    EnviarRF,
    EnviarRPC, // the portal reads the RPC of sID_Registro and fills in the rest
};

// What one portal launch asks for. The window keeps its own copy: its steps read that copy,
// and the few values a flow finds on its way (the return file saved, a party's address) are
// written there too, never back to the caller.
struct PedidoPortal
{
    Lancamento lancamento = Lancamento::Abrir;
    int nTipoAcao = 0; // flow kind, 1..23; 0 or above 23 runs no flow
    TipoLote tipoLote = TipoLote::Nenhum;
    QString sURL;        // start address (the logon page)
    QString sArq_Lote;   // batch ZIP file as given by the caller
    QString sArqRetorno; // return file to import
    // The batch row's key: a batch whose protocol was typed in a registration form has no ZIP
    // name, and its return file is matched by this number.
    int nID_Lote = 0;
    QString sProtocolo;
    QString sAdq_Lote;    // declarant's CNPJ/CPF (batch party or RAS acquirer)
    QString sVend_RVS;    // RVS vendor's CNPJ/CPF
    QString sID_Registro; // key of the RAS or RVS of a single-record flow
    QString sNr_Registro; // its registry number
    QString sID_Operacao;
    QString sID_RP_RF;
    QString sEnderecoParte; // party's address for the portal's address field
    bool lMsg = false;      // show the flow's closing message
    // The older window: caption " Browser", its start page on the application host, no logon
    // step (the start page is reloaded once instead).
    bool lJanelaAntiga = false;
};

// The launches of the program, each a request built on the caller's side and handed to the
// portal's one entry (LancadorPortal::Lanca, or TfrmBrowser10::Lanca where the portal is linked
// directly). Each names the batch kind it sends or queries, so nothing of an earlier launch
// decides the path.
namespace PedidosPortal {

// Batch upload (kinds 3, 4, 5, 7). The batch row's key is taken as the callers have it, but
// an upload finds its batch by the file.
inline PedidoPortal EnviarLote(int nTipoAcao,
                               TipoLote tipoLote,
                               const QString &sURL,
                               const QString &sArq_Lote,
                               const QString &sAdq_Lote,
                               int /*nID_Lote*/,
                               bool lMsg)
{
    PedidoPortal p;
    p.lancamento = Lancamento::EnviarLote;
    p.nTipoAcao = nTipoAcao;
    p.tipoLote = tipoLote;
    p.sURL = sURL;
    p.sArq_Lote = sArq_Lote;
    p.sAdq_Lote = sAdq_Lote;
    p.lMsg = lMsg;
    return p;
}

// Protocol query of a batch; nID_Lote: the batch row's key, for a batch without ZIP name
// (sArq_Lote empty). The invoicing batches' query (ConsultaProtocoloFat) is the same request:
// its flow kinds (6, 8) tell it apart.
inline PedidoPortal ConsultaProtocolo(int nTipoAcao,
                                      TipoLote tipoLote,
                                      const QString &sURL,
                                      const QString &sArq_Lote,
                                      const QString &sProtocolo,
                                      const QString &sAdq_Lote,
                                      bool lMsg,
                                      int nID_Lote = 0)
{
    PedidoPortal p;
    p.lancamento = Lancamento::ConsultaProtocolo;
    p.nTipoAcao = nTipoAcao;
    p.tipoLote = tipoLote;
    p.sURL = sURL;
    p.sArq_Lote = sArq_Lote;
    p.sProtocolo = sProtocolo;
    p.sAdq_Lote = sAdq_Lote;
    p.lMsg = lMsg;
    p.nID_Lote = nID_Lote;
    return p;
}
inline PedidoPortal ConsultaProtocoloFat(int nTipoAcao,
                                         TipoLote tipoLote,
                                         const QString &sURL,
                                         const QString &sArq_Lote,
                                         const QString &sProtocolo,
                                         const QString &sAdq_Lote,
                                         bool lMsg,
                                         int nID_Lote = 0)
{
    return ConsultaProtocolo(
        nTipoAcao, tipoLote, sURL, sArq_Lote, sProtocolo, sAdq_Lote, lMsg, nID_Lote);
}

// The import of a return file the user picked, on a window that is never shown.
inline PedidoPortal ImportaRetorno(int nTipoAcao,
                                   TipoLote tipoLote,
                                   const QString &sArq_Lote,
                                   const QString &sArqRetorno,
                                   bool lMsg,
                                   int nID_Lote = 0)
{
    PedidoPortal p;
    p.lancamento = Lancamento::ImportaRetorno;
    p.nTipoAcao = nTipoAcao;
    p.tipoLote = tipoLote;
    p.sArq_Lote = sArq_Lote;
    p.sArqRetorno = sArqRetorno;
    p.lMsg = lMsg;
    p.nID_Lote = nID_Lote;
    return p;
}

// One record of a single-record flow: the launch, its kind, the record's key and number.
inline PedidoPortal
registro(Lancamento l, int nTipoAcao, const QString &sURL, const QString &sID, bool lMsg)
{
    PedidoPortal p;
    p.lancamento = l;
    p.nTipoAcao = nTipoAcao;
    p.sURL = sURL;
    p.sID_Registro = sID;
    p.lMsg = lMsg;
    return p;
}

// One RAS or RVS: registration (kinds 10, 11) and rectification (14, 15).
inline PedidoPortal EnviarRAS(
    int nTipoAcao, const QString &sURL, const QString &sID_RAS, const QString &sAdq_RAS, bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarRAS, nTipoAcao, sURL, sID_RAS, lMsg);
    p.sAdq_Lote = sAdq_RAS;
    return p;
}
inline PedidoPortal EnviarRVS(
    int nTipoAcao, const QString &sURL, const QString &sID_RVS, const QString &sVend_RVS, bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarRVS, nTipoAcao, sURL, sID_RVS, lMsg);
    p.sVend_RVS = sVend_RVS;
    return p;
}
inline PedidoPortal RetificarRAS(int nTipoAcao,
                                 const QString &sURL,
                                 const QString &sID_RAS,
                                 const QString &sNR_RAS,
                                 const QString &sAdq_RAS,
                                 bool lMsg)
{
    PedidoPortal p = registro(Lancamento::RetificarRAS, nTipoAcao, sURL, sID_RAS, lMsg);
    p.sNr_Registro = sNR_RAS;
    p.sAdq_Lote = sAdq_RAS;
    return p;
}
inline PedidoPortal RetificarRVS(int nTipoAcao,
                                 const QString &sURL,
                                 const QString &sID_RVS,
                                 const QString &sNR_RVS,
                                 const QString &sAdq_RVS,
                                 bool lMsg)
{
    PedidoPortal p = registro(Lancamento::RetificarRVS, nTipoAcao, sURL, sID_RVS, lMsg);
    p.sNr_Registro = sNR_RVS;
    p.sVend_RVS = sAdq_RVS;
    return p;
}

// One amendment operation of a registered RAS (kinds 16, 18) or RVS (17, 19).
inline PedidoPortal EnviarAditivoRAS(int nTipoAcao,
                                     const QString &sURL,
                                     const QString &sAdquirente,
                                     const QString &sID_RAS,
                                     const QString &sNr_RAS,
                                     const QString &sID_Operacao,
                                     bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarAditivoRAS, nTipoAcao, sURL, sID_RAS, lMsg);
    p.sAdq_Lote = sAdquirente;
    p.sNr_Registro = sNr_RAS;
    p.sID_Operacao = sID_Operacao;
    return p;
}
inline PedidoPortal EnviarAditivoRVS(int nTipoAcao,
                                     const QString &sURL,
                                     const QString &sVendedor,
                                     const QString &sID_RVS,
                                     const QString &sNr_RVS,
                                     const QString &sID_Operacao,
                                     bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarAditivoRVS, nTipoAcao, sURL, sID_RVS, lMsg);
    p.sVend_RVS = sVendedor;
    p.sNr_Registro = sNr_RVS;
    p.sID_Operacao = sID_Operacao;
    return p;
}

// One RP (kinds 12, 20, 22) or RF (13, 21, 23): registration, rectification, cancellation.
inline PedidoPortal EnviarRP(int nTipoAcao,
                             const QString &sURL,
                             const QString &sID_RAS,
                             const QString &sNr_RAS,
                             const QString &sID_RP,
                             bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarRP, nTipoAcao, sURL, sID_RAS, lMsg);
    p.sNr_Registro = sNr_RAS;
    p.sID_RP_RF = sID_RP;
    return p;
}
inline PedidoPortal EnviarRF(int nTipoAcao,
                             const QString &sURL,
                             const QString &sID_RVS,
                             const QString &sNr_RVS,
                             const QString &sID_RF,
                             bool lMsg)
{
    PedidoPortal p = registro(Lancamento::EnviarRF, nTipoAcao, sURL, sID_RVS, lMsg);
    p.sNr_Registro = sNr_RVS;
    p.sID_RP_RF = sID_RF;
    return p;
}

// The RPC registration, left open for the user to finish; janelaAntiga as
// janelaAntigaDoArgumento decides from the program's arguments.
inline PedidoPortal EnviarRPC(const QString &sID_RPC, bool janelaAntiga)
{
    PedidoPortal p;
    p.lancamento = Lancamento::EnviarRPC;
    p.sID_Registro = sID_RPC;
    p.lJanelaAntiga = janelaAntiga;
    return p;
}

// The RPC registration runs in the current window when the first command-line argument is
// "/HOM" (trimmed, any case), in the older window otherwise.
inline bool janelaAntigaDoArgumento(const QStringList &argumentos)
{
    return argumentos.value(1).trimmed().toUpper() != QLatin1String("/HOM");
}

} // namespace PedidosPortal
