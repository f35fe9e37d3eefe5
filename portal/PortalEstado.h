#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The RPC the registration flow types, read when the portal asks for its data.
struct EnquadramentoRPC
{
    QString codigo; // ID_ENQUADRAMENTO as stored
    QString rc;     // NUMERO_RC
};
struct OperacaoRPC
{
    int numero = 0;
    QString nbs;
    QString valor; // VR_FATURA as typed into the portal
    QList<EnquadramentoRPC> enquadramentos;
};
struct EstadoRPC
{
    QList<OperacaoRPC> operacoes; // in ID_OPERACAO order
    int operacao = 0;             // index of the current operation; operacoes.size(): done
    int enquadramento = 0;        // next classification of the current operation
    int nOperacaoRPC = 0;         // operation (1-based) whose first answer was last given
    bool fim = false;             // the operations ran out
    // A click that leads to another page was made when this many pages had loaded; -1: none.
    int cargaAntesDoClique = -1;
};
#include <memory>

struct EstadoRegistroWeb; // the single-record flows' own
struct EstadoFaturamento; // the RP (RF) flows' own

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
    int nRecargasInicio = 0;  // older window: reloads of its start page
    EstadoRPC rpc;
    std::shared_ptr<EstadoRegistroWeb> registroWeb;
    std::shared_ptr<EstadoFaturamento> faturamento;
};
