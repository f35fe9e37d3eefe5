#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

struct EstadoRegistroWeb; // the single-record flows' own

// What one portal window's steps and timers keep while its flow runs; what the launch asked
// for is its PedidoPortal.
struct EstadoPortal
{
    QStringList StepUrlTable; // upper-cased addresses of the kind's pages, rebuilt per page
    QString sPastaXTR;        // folder of the transformation files
    // The web engine gives no handle on a page's document outside the page, so a step keeps
    // the address of the page it worked on; the operations act on the page being shown.
    QUrl xDocAtual;
    int nContador = 0;
    bool lAguardaMsgWeb = false; // a page message box is expected and is answered with OK
    bool lPreencheOperacao = false;
    int nDadosCadastrais = 0; // times the portal asked for the declarant's contact data
    std::shared_ptr<EstadoRegistroWeb> registroWeb;
};
