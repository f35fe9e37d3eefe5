#pragma once

#include "batches/nucleo/TipoLote.h"

#include <QString>

// What one portal launch asks for. The window keeps its own copy: its steps read that copy,
// and the few values a flow finds on its way (the return file saved, a party's address) are
// written there too, never back to the caller.
struct PedidoPortal
{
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
