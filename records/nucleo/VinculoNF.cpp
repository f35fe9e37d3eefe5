#include "records/nucleo/VinculoNF.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

QList<VinculoGravado>
gravaVinculosNF(QSqlDatabase db, const LadoLote &lado, const QList<VinculoNF> &vinculos)
{
    // Table and column names come from the side descriptor only.
    const QString condRegistro = lado.chave + QStringLiteral(" = :reg");
    const QString condPagamento =
        condRegistro + QStringLiteral(" AND ") + lado.chavePagamento + QStringLiteral(" = :pag");
    QList<VinculoGravado> feitos;
    feitos.reserve(vinculos.size());
    Transacao t(db);
    for (const VinculoNF &v : vinculos) {
        const bool pagamento = !v.pagamento.isEmpty();
        const QString tabela = pagamento ? lado.pagamento : lado.registro;
        const QString cond = pagamento ? condPagamento : condRegistro;
        Consulta le(db, QStringLiteral("SELECT ID_NF FROM %1 WHERE %2").arg(tabela, cond));
        le.bind(QStringLiteral("reg"), v.registro);
        if (pagamento)
            le.bind(QStringLiteral("pag"), v.pagamento);
        le.executa();
        VinculoGravado g;
        if (le.proximo()) {
            g.existe = true;
            g.anterior = le.valor(0);
            const bool semNF = v.nf.isNull() || !v.nf.isValid() || v.nf.toLongLong() <= 0;
            Consulta u(db, QStringLiteral("UPDATE %1 SET ID_NF = :nf WHERE %2").arg(tabela, cond));
            u.bind(QStringLiteral("nf"),
                   semNF ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v.nf.toLongLong()));
            u.bind(QStringLiteral("reg"), v.registro);
            if (pagamento)
                u.bind(QStringLiteral("pag"), v.pagamento);
            u.executa();
        }
        feitos << g;
    }
    t.commit();
    return feitos;
}
