#pragma once

#include "app/dados/Sessao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDM;

// Database preparation and the login check: plain code that the login dialog and the main
// window call, and tests call without a window.

// --- version gate --------------------------------------------------------------------------

enum class PortaoVersao { Grava, Igual, Desatualizado };
// What the gate does with CONFIG.VERSAO (banco) for this program (programa): empty or older
// is overwritten, equal is left, newer stops the program. "major.minor.release" are compared
// part by part as numbers (4.10 is newer than 4.9); missing or unreadable parts count as 0.
PortaoVersao portaoVersao(const QString &banco, const QString &programa);
QString textoVersaoDesatualizada(const QString &programa, const QString &banco);

// --- table-update script -------------------------------------------------------------------

struct ResultadoAtuatab
{
    bool existia = false;
    int executadas = 0;
    QStringList falhas; // the statements that failed, as read
};

// Runs ATUATAB.TXT of the program folder, one statement per non-blank line, then deletes it.
// A failing statement is written to ERRO.LOG with its error and kept in ATUATAB_ERRO.TXT beside
// it; the run goes on with the next line. Reports on the progress bar.
ResultadoAtuatab executaAtuatab(QSqlDatabase db);
QString arquivoAtuatab();
QString arquivoAtuatabFalhas();

// --- login ---------------------------------------------------------------------------------

enum class ResultadoLogin { Ok, SenhaNaoConfere, UsuarioNaoExiste };

// Looks the user up, compares the password (hash, or a legacy clear text which is then
// rehashed) and fills the session's user (trimmed, upper case) and permission string of the
// user's profile ("TOTAL" or "1;5;17;").
ResultadoLogin verificaLogin(QSqlDatabase db, const QString &usuario, const QString &senha,
                             Sessao *sessao);
QString textoResultadoLogin(ResultadoLogin r);

// The support login (F11): the name is fixed, the password comes from the INI.
QString usuarioSuporte();
QString senhaSuporte();

// --- first start ---------------------------------------------------------------------------

bool existeUsuario(QSqlDatabase db);
// Asks the administrator's name and password (typed twice) and creates that user with the
// ADMIN profile (creating the profile when missing), filling the session's user and "TOTAL".
// False when the user gave up.
bool criaAdministrador(QSqlDatabase db, Sessao *sessao);

// --- the whole preparation -----------------------------------------------------------------

// Steps before the login dialog shows, in order: database path (asked when GERAL/Database is
// empty, with the program folder's PRAVENTO.FDB offered), connection (a missing default
// database is created), ATUATAB.TXT, version gate, client name, window style. False when the
// program must end (the reason has been shown).
bool preparaBanco(TDM &dm, const QString &versaoDoPrograma);
// Resolves the configured database path: relative paths are taken from the program folder.
QString resolveCaminhoBanco(const QString &database);

// Makes the user and permissions of s those of the run's session, logged in.
void registraSessao(const Sessao &s);
