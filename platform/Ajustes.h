#pragma once

#include <QString>

#include <optional>

// The product INI (PRAVENTO.INI in the program folder) with its keys and defaults in one
// place. Every read opens the file anew, so a value edited by hand takes effect at once.
namespace Ajustes {

QString arquivoIni(); // full path of PRAVENTO.INI
QString le(const QString &secao, const QString &chave);
void grava(const QString &secao, const QString &chave, const QString &valor);

// A switch reads true when its trimmed, upper-cased text is "TRUE".
bool chave(const QString &secao, const QString &nome);

// GERAL/Database; empty when not set.
QString database();
// Keeps the database path the first start (or a later one that asked for it) opened.
void gravaDatabase(const QString &caminho);
// The default database, PRAVENTO.FDB in the program folder.
QString databasePadrao();
// The database account. The embedded engine needs no password: it opens the file as the user
// name (BANCO/Usuario, default SYSDBA, the owner of the schema). A Firebird server needs both
// BANCO/Usuario and BANCO/Senha written in the INI; no password is built into the program.
QString usuarioBanco();
struct ContaBanco
{
    QString usuario;
    QString senha;
};
// BANCO/Usuario (trimmed) and BANCO/Senha (as written), nullopt unless both are filled in.
std::optional<ContaBanco> contaServidorBanco();
QString roleBanco(); // BANCO/Role, default empty

int timerBrowser();        // BROWSER/TIMER, default 4000 ms
int limitePaginaBrowser(); // BROWSER/LIMITE, seconds a portal page may take, default 120

// GERAL/SITE: the maker's web site the login's logo opens; the maker's own when not set.
QString siteFabricante();
// PORTAL/LOGON and PORTAL/APLICACAO (with homologacao, LOGON_HOM and APLICACAO_HOM): the
// registry portal's logon and application base addresses; the government's own when not set.
QString portalLogon(bool homologacao);
QString portalAplicacao(bool homologacao);
// GERAL/TERMINAL_LOTES, trimmed and upper-cased: the computer offered the two batch reports;
// empty: none.
QString terminalLotes();
// GERAL/ROTIMPPROC: "MARVOLL" (trimmed, upper-cased) offers the Marvoll process import.
bool importacaoMarvoll();
// GERAL/MSGBROWSER: the portal window's final message; off only for "FALSE" (trimmed,
// upper-cased), on when absent.
bool mensagemFinalBrowser();
// GERAL/PESQUISA_REF: exactly "TRUE" (not trimmed, case-sensitive) puts the client's reference
// before the record key in the record lookups.
bool referenciaPrimeiroNaPesquisa();
// <side>/REFAUTO (side "RAS" or "RVS"): the old switch of automatic references, as written. The
// start-up moves it into CONFIG and blanks it with limpaRefAutoLegado.
QString refAutoLegado(const QString &lado);
void limpaRefAutoLegado(const QString &lado);
// PASTAS/XMLRAS or PASTAS/XMLRVS (venda), trimmed: the batch folder; empty when not set.
QString pastaLotes(bool venda);
// SUPORTE/Senha, trimmed: the support login's password, as its hash once it has been read
// (gravaSenhaSuporte keeps the hash there); empty when none is set.
QString senhaSuporte();
void gravaSenhaSuporte(const QString &hash);

// Section SERVICOS: the outside web services. The hosts belong to the installation, so no
// address is built in.
QString servicoTabSisco(); // TABSISCO: base address of the maker's table service
QString servicoCNPJ();     // CNPJ: base address of the company-registry service
QString servicoSiscomex(); // SISCOMEX: base address of the Siscomex import service
QString servicoCA();       // CA: an extra PEM file of trusted certificate authorities
int tempoLimiteServicos(); // TEMPO_LIMITE: ms one request may take, default 30000
// INSTALACAO: a random identifier of this installation, made and kept on first use.
QString idInstalacao();

// Switches the forms and flows read. Missing keys are off.
// GERAL/NO_UPPER: reference fields keep the case typed. On only for "TRUE" after trimming,
// compared as written (not upper-cased, unlike the other switches); otherwise they upper-case it.
bool mantemCaixaReferencia();
// <side>/LIMDTPG (side "RAS" or "RVS"): a payment date or an operation's start may not lie after
// today.
bool limitaDataPagamento(const QString &lado);
// <payment side>/COPIADOCTO (side "RP" or "RF"): a new payment copies the record's document.
bool copiaDocumento(const QString &ladoPagamento);
// GERAL/EXSEMESTADO: addresses abroad carry no state (UF).
bool semEstadoNoEndereco();
// GERAL/OPER_GEST: the operator/manager registers and commissions are in use.
bool operadorGestor();

} // namespace Ajustes
