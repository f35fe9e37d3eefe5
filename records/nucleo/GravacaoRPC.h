#pragma once

#include "records/nucleo/EstadoRPC.h"

#include <QSqlDatabase>
#include <QString>

// The writes of an RPC header that its editor makes; the registration's own (NR_RPC,
// DATA_RPC) is gravaRegistroRPC (EstadoRPC.h).

// The fields the editor writes (never NR_RPC or DATA_RPC, which only the registration writes):
// inserted when `novo`, updated otherwise; rectification mode marks RETIFICACAO -1. Returns the
// audit action: "Inclusão de RPC" for the reference's first save, "Alteração de RPC" once the
// audit table holds a row of it. Throws ErroBanco.
QString gravaRPC(QSqlDatabase db, const RegistroRPC &r, bool novo, bool retificacao);
// CANCELADO -1. Throws ErroBanco.
void cancelaRPC(QSqlDatabase db, const QString &id);
// The RPC with its operations and classifications, in one transaction. Throws ErroBanco.
void excluiRPC(QSqlDatabase db, const QString &id);
// RETIFICACAO -1 (an operation saved in rectification mode). Throws ErroBanco.
void marcaRetificacaoRPC(QSqlDatabase db, const QString &id);
