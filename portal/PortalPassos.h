#pragma once

#include "batches/nucleo/RetornoImportacao.h"
#include "portal/EnderecoPortal.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the portal window recognises where a flow stands: every flow kind has a table of the
// portal's page addresses; a completed page is a step of the flow when its address is in the
// table. Widget-free, so that the rules are tested without a browser.

enum class ModuloPortal { Nenhum, Aquisicao, Venda };

// The registry's module that each flow kind works in.
ModuloPortal moduloDoTipo(int nTipoAcao);
// The option text of the module on the logon page.
QString textoModulo(ModuloPortal modulo);
// The module's folder on the application host, "/SiscoservAqui/" or "/Siscoserv/".
QString caminhoModulo(ModuloPortal modulo);

inline const QString CaminhoLogonRPC = QStringLiteral("/g33159SCS/jsp/LogonCertificado.jsp?ind=23");
inline const QString CaminhoCertificado = QStringLiteral("/g33159SCS/images/certificado.gif");

// Entry 0 is the logon page, entry 1 the module's index page, then the flow's own pages (paths
// after the application host). Every entry is upper-cased.
QStringList montaTabelaPassos(const QString &hostLogon,
                              const QString &hostAplicacao,
                              ModuloPortal modulo,
                              const QStringList &paginas);
// The older window's table: entry 0 is its start page on the application host (it has no logon
// page), entry 1 the module's index page, then the flow's pages.
QStringList montaTabelaPassosAntiga(const QString &hostAplicacao,
                                    ModuloPortal modulo,
                                    const QStringList &paginas);
// Index of the first entry equal to the upper-cased address (whole text, query included), or -1.
int numeroPasso(const QString &endereco, const QStringList &tabela);

// One element of the page as the walk of the flows reads it, in document order.
struct ElementoPagina
{
    QString tag; // upper-case
    QString id;
    QString nome;
    QString titulo;
    QString src;   // the attribute as written in the page, trimmed
    QString texto; // inner text, trimmed
};

// What the logon step acts on: the module option to select, the element whose change handler
// runs (two places before the option for the acquisition module, one for the sale module) and
// the certificate image to click; -1 where there is none.
struct EscolhaLogon
{
    int opcao = -1;
    int mudanca = -1;
    int imagem = -1;
};
EscolhaLogon
escolhaLogon(const QList<ElementoPagina> &elementos, ModuloPortal modulo, const QString &hostLogon);

// Position of the status bar for the browser's progress report.
int posicaoProgresso(qint64 progresso, qint64 maximo);

// The folder of the transformation files from CONFIG.ARQ_XTR: trimmed, one trailing
// backslash removed.
QString pastaXTR(const QString &arqXtr);

// The error box of a failing step; its ERRO_BROWSER.LOG line is the return import's
// (linhaErroBrowser, LogErroBrowser).
QString textoErroAutomacao(const QString &mensagem);
// The error box of the protocol capture.
QString textoErroProtocolo(const QString &mensagem);

// How long a requested page may take to arrive before the step is given up: BROWSER/LIMITE in
// seconds, 120 when absent or not a positive number.
int limitePaginaSegundos();
QString textoPaginaSemResposta(const QString &endereco, int segundos);
