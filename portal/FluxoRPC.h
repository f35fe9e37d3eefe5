#pragma once

#include "portal/PortalEstado.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class TfrmBrowser10;

// The RPC registration flow (kind 9): the RPC's header, its presence abroad and then every
// operation with its classifications are typed into the portal's RPC forms. The flow saves
// nothing on the portal and writes nothing to the database: once the operations run out the
// window is left to the user, who finishes the registration there.

inline constexpr int TipoAcaoRPC = 9;

// A flow family: the portal's start registers it; registering again puts it back as it was.
void registraFluxoRPC();

// ---- what is typed (widget-free) ----

// "a.bcde" of the trimmed NBS code abcdefghi; shorter codes give shorter groups.
QString posicaoNBSPortal(const QString &nbs);
// A value as the portal's edit boxes take it: decimal comma, two places, no thousands
// separator, whatever the system locale ("1234,50"); empty for null.
QString valorEdicaoPortal(const QVariant &valor);
// The company type letter: 1 F, 2 S, 3 C, 4 O; empty leaves the portal's field alone.
// The current window takes RPC.VINCULO_EMPRESA, or RPC.TIPO_EMPRESA when that is empty; the
// older window takes the presence's TIPO_EMPRESA (1 to 3 only).
QString tipoEmpresaPortal(const QVariant &vinculoEmpresa,
                          const QVariant &tipoEmpresaRPC,
                          const QVariant &tipoEmpresaPresenca,
                          bool janelaAntiga);
// The NIF reason radio is the registration flows' own rule, motivoNifPortal (RegistroPortal.h).

// ---- what is read ----

struct PresencaRPC
{
    QString nome;
    QString endereco; // the portal's address text
    QString pais;     // ID_PAIS as stored
    QString nif;
    QVariant motivoNif;
    QVariant tipoEmpresa;
};

struct CabecalhoRPC
{
    QString id;
    QString ano;     // ANO_APURACAO
    QString receita; // VR_TOTAL as typed
    QVariant vinculoEmpresa;
    QVariant tipoEmpresa;
    bool vendedorEncontrado = false;
    QString cnpjVendedor;
    PresencaRPC presenca; // empty when the presence is not registered
};

// The RPC of the key; nullopt when there is none.
std::optional<CabecalhoRPC> leCabecalhoRPC(QSqlDatabase db, const QString &idRpc);
// Its operations in ID_OPERACAO order, each with its classifications in code order.
QList<OperacaoRPC> leOperacoesRPC(QSqlDatabase db, const QString &idRpc);
