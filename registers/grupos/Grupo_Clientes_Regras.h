#pragma once

// The client-group register without its window: parties read for the screen, the membership
// rule and the save of a whole group.

#include "base/pesquisa/Pesquisa_Regras.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QAction;

// A party as the group screen shows it.
struct ClienteGrupo
{
    int id = 0;
    QString nome;
    QString cnpjCpf; // formatted
};

// The lookup of the principal and of the members: legal entities only, Insert opening the
// counterparty register through its menu item.
PedidoPesquisa pesquisaClienteGrupo(QAction *itemIncluir);

// The code typed in a code box, or nothing when it is no whole number.
std::optional<int> codigoCliente(const QString &texto);

std::optional<ClienteGrupo> leCliente(QSqlDatabase db, int id);
// The principal of the group the client is a member of, or nothing.
std::optional<int> grupoDoMembro(QSqlDatabase db, int idFilho);
// The stored members of a principal whose party still exists, by code.
QList<ClienteGrupo> membrosGrupo(QSqlDatabase db, int principal);

enum class RecusaMembro { Nenhuma, NaoEncontrado, EmOutroGrupo, Principal, Repetido };

// Whether a client may be a member of the principal's group: it must exist, must not be the
// principal, must not belong to another group, and must not be in the list already (`lista`:
// the other members on screen).
RecusaMembro confereMembro(QSqlDatabase db, int principal, int idFilho, const QList<int> &lista);

// The warning of a refusal, for the party given (its code and name).
QString textoRecusaMembro(RecusaMembro r, int idFilho, const QString &nome);
// Title of the warnings about a member (the original spelling of the product name).
inline const QString TituloAvisoGrupo = QStringLiteral("Pravento");

struct ResultadoGrupo
{
    bool gravado = false;
    // When refused: the list position of the member and why.
    int posicao = -1;
    RecusaMembro recusa = RecusaMembro::Nenhuma;
    QString nome;
    QList<int> removidos; // stored members the save took out of the group
};

// Replaces the stored group of the principal by the list, as one change: every member is
// checked first (a refused one stops the save, nothing written); duplicates are stored once; an
// audit row is written for each stored member the list no longer holds, inside the change, and
// its EXCLUSAO.LOG line once the change is committed. Throws on database errors.
ResultadoGrupo gravaGrupo(QSqlDatabase db, int principal, const QList<int> &membros);
