#include "records/nucleo/EstadoRPC.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

bool gravaRegistroRPC(QSqlDatabase db,
                      const QString &idRpc,
                      const QString &numero,
                      const QDate &data)
{
    Transacao t(db);
    Consulta u(db,
               QStringLiteral("UPDATE RPC SET NR_RPC = :nr, DATA_RPC = :data WHERE ID_RPC = :id"));
    const QString nr = numero.trimmed();
    u.bind(QStringLiteral("nr"),
           nr.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(nr));
    u.bind(QStringLiteral("data"),
           data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)));
    u.bind(QStringLiteral("id"), idRpc.trimmed());
    u.executa();
    const bool gravou = u.linhasAfetadas() > 0;
    t.commit();
    return gravou;
}
