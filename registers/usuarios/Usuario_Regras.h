#pragma once

// The user register and the profile editor without their windows: the profile list of the user
// combo, saving and deleting a user, the option list of a profile and its permission text.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// --- user register ---------------------------------------------------------------------------

DefinicaoCadastro definicaoUsuario();
PedidoPesquisa pesquisaUsuario();

// The support login: looked at in the register, never changed or deleted there.
inline const QString LoginSuporte = QStringLiteral("DRAVO");
// The profile that grants every option (the exact name, as the login compares it).
inline const QString PerfilAdministrador = QStringLiteral("ADMIN");

// One entry of the user form's profile list: the id as text and the name, in database order.
struct EntradaPerfil
{
    QString id;
    QString nome;
};
QList<EntradaPerfil> listaPerfis(QSqlDatabase db);

// The index of the combo item (names in the list's order) for a profile id; -1 for none.
int PosicionaPerfil(const QList<EntradaPerfil> &perfis, int nPerfil);
// The id of the first entry named sPerfil; -1 for none (a user saved without a profile).
int AchaID_Perfil(const QList<EntradaPerfil> &perfis, const QString &sPerfil);

// What the user form holds when Salvar is pressed.
struct DadosUsuario
{
    QVariant id;   // ID_USUARIO
    QString login; // upper case
    // As typed; blank keeps the stored password (a loaded user's box starts empty).
    QString senha;
    int idPerfil = -1;
    // A new account: its number, proposed when it was started, is never another account's.
    bool novo = false;
};

enum class ResultadoUsuario { Gravado, LoginEmUso, UltimoAdministrador, Suporte, LoginVazio };

// Saves the user as one change: refused when the login is blank, when another user holds it,
// when it would leave the ADMIN profile without users or when the stored row is the support
// login. A stored row (same ID_USUARIO) is updated, renamed included; otherwise a row is
// inserted. A typed password is stored as its salted hash, never as typed. Writes the audit row.
// Throws on database errors. A new account (`novo`) whose number another workstation stored
// meanwhile takes the next free one, written back into `dados.id`; one taken at the very moment
// of the insert is refused with a plain text (Erro), the next save drawing again.
ResultadoUsuario gravaUsuario(QSqlDatabase db, DadosUsuario &dados);

// Deletes the user with its audit and EXCLUSAO.LOG line; refused for the last user of the
// ADMIN profile and for the support login. Throws on database errors.
ResultadoUsuario excluiUsuario(QSqlDatabase db, const QVariant &id, const QString &login);

// The message of a refusal (empty for Gravado).
QString textoRecusaUsuario(ResultadoUsuario r, const QString &login);

// --- profile editor --------------------------------------------------------------------------

struct OpcaoPermissao
{
    int id = 0;
    QString descricao;
    bool permitir = false;
};

// Every option of PERMISSAO, unticked, ordered by name (then id).
QList<OpcaoPermissao> carregaOpcoes(QSqlDatabase db);
// Profile names in database order.
QStringList nomesPerfis(QSqlDatabase db);
// Ticks the options the stored profile grants (all of them for ADMIN). False, leaving the ticks,
// when no profile has that name.
bool CarregaPermissao(QSqlDatabase db, const QString &perfil, QList<OpcaoPermissao> &opcoes);
// The ids ticked, in the list's order, each followed by ";".
QString textoPermissoes(const QList<OpcaoPermissao> &opcoes);

enum class ResultadoPerfil { Feito, NomeVazio, JaExiste, Administrador, NaoExiste };

// Creates an empty profile under the name (trimmed, upper case). Throws on database errors.
ResultadoPerfil criaPerfil(QSqlDatabase db, const QString &nome);
// Stores the ticked options of the profile and writes its audit row.
ResultadoPerfil
gravaPermissoes(QSqlDatabase db, const QString &perfil, const QList<OpcaoPermissao> &opcoes);
// Deletes the profile with its audit and EXCLUSAO.LOG line; its users keep their ID_PERFIL.
ResultadoPerfil excluiPerfil(QSqlDatabase db, const QString &perfil);
