/*
 * Deletes one record or one payment per call. Each attempt inside repeteEmConflito opens its own
 * Transacao, runs the delete through excluiNosLotes so the batch numbers follow, writes the audit
 * row and commits. The achou flag is captured by reference and set again by each attempt's delete,
 * so the returned value is that of the last attempt run. When no row was deleted, the attempt
 * returns before its audit row and its commit.
 */
#include "records/nucleo/ExclusaoMassa.h"

#include "base/funcoes/Logs.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

QString acaoExclusaoRegistro(const LadoLote &lado)
{
    return QStringLiteral("Exclusão de %1 em Massa").arg(lado.sigla);
}

QString acaoExclusaoPagamento(const LadoLote &lado)
{
    return QStringLiteral("Exclusão de %1 em Massa").arg(lado.siglaPagamento);
}

bool excluiRegistroEmMassa(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &idTela,
                           const ExclusaoNosLotes &nosLotes)
{
    // The id is trimmed before binding, so a screen value with padding still matches the stored
    // key.
    const QString id = idTela.trimmed();
    bool achou = false;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        excluiNosLotes(nosLotes, db, lado, AlvoEstado::Registro, {id}, [&] {
            Consulta c(
                db, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
            c.bind(QStringLiteral("id"), id);
            c.executa();
            // The affected-row count decides both the return value and whether the audit row and
            // the commit happen.
            achou = c.linhasAfetadas() > 0;
        });
        if (!achou)
            return; // deleted elsewhere since the list was built: nothing written
        gravaLogTabela(lado.sigla, id, acaoExclusaoRegistro(lado));
        t.commit();
    });
    return achou;
}

bool excluiPagamentoEmMassa(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &idTela,
                            const QString &idPagamentoTela,
                            const std::function<void(QSqlDatabase, const QString &)> &recalcula,
                            const ExclusaoNosLotes &nosLotes)
{
    const QString id = idTela.trimmed();
    const QString idPagamento = idPagamentoTela.trimmed();
    bool achou = false;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // Both keys reach excluiNosLotes, so the batch handling knows which payment of the record
        // goes.
        excluiNosLotes(nosLotes, db, lado, AlvoEstado::Pagamento, {id, idPagamento}, [&] {
            Consulta c(db,
                       QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND %3 = :pagamento")
                           .arg(lado.pagamento, lado.chave, lado.chavePagamento));
            c.bind(QStringLiteral("id"), id);
            c.bind(QStringLiteral("pagamento"), idPagamento);
            c.executa();
            achou = c.linhasAfetadas() > 0;
        });
        if (!achou)
            return;
        gravaLogTabela(lado.siglaPagamento,
                       id + QStringLiteral(" - ") + idPagamento,
                       acaoExclusaoPagamento(lado));
        // A paid total left counting a deleted payment would be wrong until the next edit.
        if (recalcula)
            recalcula(db, id);
        t.commit();
    });
    return achou;
}
