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

} // namespace Ajustes
