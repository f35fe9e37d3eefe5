#include "records/nucleo/VinculoNF.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

namespace {

QVariant chaveNF(const QVariant &v)
{
    const bool semNF = v.isNull() || !v.isValid() || v.toLongLong() <= 0;
    return semNF ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v.toLongLong());
}

// The value read, bound as it was (0 stays 0: the comparison is with what the row held).
QVariant valorLido(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QVariant(QMetaType(QMetaType::LongLong))
                                      : QVariant(v.toLongLong());
}

} // namespace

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
        auto chaves = [&](Consulta &c) {
            c.bind(QStringLiteral("reg"), v.registro);
            if (pagamento)
                c.bind(QStringLiteral("pag"), v.pagamento);
        };
        Consulta le(db, QStringLiteral("SELECT ID_NF FROM %1 WHERE %2").arg(tabela, cond));
        chaves(le);
        le.executa();
        VinculoGravado g;
        if (!le.proximo()) {
            feitos << g;
            continue;
        }
        g.existe = true;
        g.anterior = le.valor(0);
        // The comparison is in the statement itself, so a change committed between the read
        // above and this write is not overwritten either.
        Consulta u(
            db,
            QStringLiteral("UPDATE %1 SET ID_NF = :nf WHERE %2%3")
                .arg(tabela,
                     cond,
                     v.lido ? QStringLiteral(" AND ID_NF IS NOT DISTINCT FROM :lido") : QString()));
        u.bind(QStringLiteral("nf"), chaveNF(v.nf));
        chaves(u);
        if (v.lido)
            u.bind(QStringLiteral("lido"), valorLido(*v.lido));
        u.executa();
        // A row another user already gave the same link is no conflict.
        g.alterado = u.linhasAfetadas() == 0 && chaveNF(g.anterior) != chaveNF(v.nf);
        feitos << g;
    }
    t.commit();
    return feitos;
}
