#pragma once

#include "base/dados/Sessao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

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
// Shown before the program ends because no client name was given at the first start.
QString textoSemRazaoSocial();

// --- table-update script -------------------------------------------------------------------

struct ResultadoAtuatab
{
    bool existia = false;
    int executadas = 0;
    QStringList falhas; // the statements that failed, as read
    QString recusa;     // why the script was refused and kept; empty when it ran
};

// Runs ATUATAB.TXT of the program folder, one statement per non-blank line, then deletes it.
// The script runs as the database account before anyone logs in, so it is refused (kept, and
// logged) unless it is a plain file of the user the program runs as that no one else may
// write. Every statement is logged to ATUATAB.LOG with its literals masked; a failing one also
// goes, masked, to ERRO.LOG with its error and to ATUATAB_ERRO.TXT beside it; the run goes on
// with the next line. Reports on the progress bar.
ResultadoAtuatab executaAtuatab(QSqlDatabase db);
QString arquivoAtuatab();
QString arquivoAtuatabFalhas();
QString arquivoAtuatabLog();
QString textoAtuatabRecusado(const QString &recusa);

// The text with every quoted run ('...', "..." and Firebird's q'{...}') shown as '***', so that
// a log never carries a script's values (passwords among them). An unclosed quote masks the
// rest of the text.
QString mascaraLiterais(const QString &texto);

// --- login ---------------------------------------------------------------------------------

enum class ResultadoLogin { Ok, SenhaNaoConfere, UsuarioNaoExiste, SenhaNaoDefinida };

// What the main window's start-up reads of CONFIG (see iniciaPrincipal). The login reads it with
// the user's row: the main window then shows without a transaction of its own.
struct ConfigInicio
{
    QString caminhoQuilom; // trimmed
    QVariant ctrlData;
};

// Looks the user up, compares the password (hash, or a legacy clear text which is then
// rehashed) and fills the session's user (trimmed, upper case) and permission string of the
// user's profile ("TOTAL" or "1;5;17;"). A blank name is no user. The support login must also
// match the support password of the settings, and is no user where none is set. A user whose
// stored password is empty (and who typed none) must first choose one, typed twice; it is stored
// hashed. SenhaNaoDefinida when the user gave that up. config, when given, receives CONFIG as
// read with the user's row (on Ok).
ResultadoLogin verificaLogin(QSqlDatabase db,
                             const QString &usuario,
                             const QString &senha,
                             Sessao *sessao,
                             ConfigInicio *config = nullptr);
QString textoResultadoLogin(ResultadoLogin r);

// The support login (F11): the name is fixed; its password is set in the settings (SUPORTE/Senha)
// and kept there as its salted hash. hashSenhaSuporte is empty when none is set: there is then
// no support login. A password written there in clear is replaced by its hash at the first read.
QString usuarioSuporte();
QString hashSenhaSuporte();

// Asks a new password typed twice until both match and it is not blank; nothing when the user
// cancels.
std::optional<QString> pedeSenhaNova(const QString &rotulo, const QString &rotuloConfirma);

// --- first start ---------------------------------------------------------------------------

bool existeUsuario(QSqlDatabase db);
// Asks the administrator's name and password (typed twice) and creates that user with the
// ADMIN profile (creating the profile when missing), filling the session's user and "TOTAL".
// False when the user gave up.
bool criaAdministrador(QSqlDatabase db, Sessao *sessao);

// --- the database path ---------------------------------------------------------------------

// Why the path typed for the database cannot be used, in Portuguese; empty when it can be
// tried. A local path needs its folder, and either the file (readable and writable) or a folder
// this user may write in, where a new database is then created. A server path is left to the
// connection.
QString motivoCaminhoBanco(const QString &caminho);
// The reason for a failed open: the engine's text read for the known cases (another program
// holds the embedded database, not a database, server unreachable), the folder checks
// otherwise, the engine's own text as the last resort.
QString motivoFalhaBanco(const QString &caminho, const QString &erroMotor);
// The one message of a database that cannot be opened: the path as typed, the reason, and
// where the path is set.
QString textoFalhaBanco(const QString &caminho, const QString &motivo);
// What GERAL/Database keeps: a path inside the program folder is stored relative to it, so
// that a copied program folder uses its own database.
QString caminhoBancoParaIni(const QString &caminho);

// --- the whole preparation -----------------------------------------------------------------

// Steps before the login dialog shows, in order: database path (asked when GERAL/Database is
// empty, with the program folder's PRAVENTO.FDB offered; stored only once it opens),
// connection (a missing database in a writable folder is created when the path was just
// typed, or is the default one; a failure offers another path or the end), ATUATAB.TXT,
// version gate, client name, window style. False when the program must end (the reason has
// been shown). existeUsuarioNoBanco, when given, receives whether the database has any user (read
// with the rest, so that the login window needs no transaction of its own for it).
bool preparaBanco(TDM &dm, const QString &versaoDoPrograma, bool *existeUsuarioNoBanco = nullptr);
// Resolves the configured database path: relative paths are taken from the program folder.
QString resolveCaminhoBanco(const QString &database);

// Makes the user and permissions of s those of the run's session, logged in.
void registraSessao(const Sessao &s);
