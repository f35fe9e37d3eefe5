#pragma once

#include <QString>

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
// The default database, PRAVENTO.FDB in the program folder.
QString databasePadrao();
// Server account, needed only for a Firebird server; embedded mode ignores it.
QString usuarioBanco(); // BANCO/Usuario, default SYSDBA
QString senhaBanco();   // BANCO/Senha, default the product's historical one
QString roleBanco();    // BANCO/Role, default empty

int timerBrowser(); // BROWSER/TIMER, default 4000 ms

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
