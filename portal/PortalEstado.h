#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The portal unit's state: one set of values for the whole run, written by the launch methods
// (and by the protocol forms before a direct import) and read by every flow step and timer.
// Nothing here is reset between launches unless a launch method writes it.
struct EstadoPortal
{
    int nTipoAcao = 0;        // flow kind, 1..23; 0 or above 23 runs no flow
    QStringList StepUrlTable; // upper-cased addresses of the kind's pages, rebuilt per page
    QString sURL;             // start address (the logon page)
    QString sArq_Lote;        // batch ZIP file as given by the caller
    QString sProtocolo;
    QString sAdq_Lote;    // declarant's CNPJ/CPF (batch party or RAS acquirer)
    QString sVend_RVS;    // RVS vendor's CNPJ/CPF
    QString sID_Registro; // key of the RAS or RVS of a single-record flow
    QString sNr_Registro; // its registry number
    QString sID_Operacao;
    QString sID_RP_RF;
    QString sEnderecoParte;
    QString sArqRetorno; // return file to import
    QString sPastaXTR;   // folder of the transformation files
    // The web engine gives no handle on a page's document outside the page, so a step keeps
    // the address of the page it worked on; the operations act on the page being shown.
    QUrl xDocAtual;

    // Batch kind flags: set by each caller for its own side, never cleared by the portal.
    bool lRetifRAS = false;
    bool lAditivoRAS = false;
    bool lRetifAditivoRAS = false;
    bool lRetifRVS = false;
    bool lAditivoRVS = false;
    bool lRetifAditivoRVS = false;
    bool lCancRP = false;
    bool lRetifRP = false;
    bool lCancRF = false;
    bool lRetifRF = false;

    bool lMsg = false; // show the flow's closing message
    int nContador = 0;
    bool lAguardaMsgWeb = false; // a page message box is expected and is answered with OK
    bool lPreencheOperacao = false;
};

EstadoPortal &estadoPortal();
