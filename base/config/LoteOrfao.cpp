/*
 * Deletes lots that nothing refers to, first on the RAS side and then on the RVS side.
 * checaLoteOrfao reads each lot's id and status and skips the lots that the caller's fechado test
 * calls closed. It keeps a lot when a record, an operation or a payment row names it in one of its
 * lot columns, and deletes the rest in one transaction. ChecaLoteOrfao runs both sides under a
 * single-run guard, each one inside executaComAviso.
 */
#include "base/config/LoteOrfao.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"

#include <QVariant>

#include <cmath>

namespace {

struct TabelasOrfao
{
    const char *lote;      // lot table
    const char *registro;  // records
    const char *operacao;  // operations (amendment lots)
    const char *pagamento; // payments or invoicings
    const char *rotulo;    // "RAS/RP"
};

const TabelasOrfao orfaoRAS{"RAS_LOTE", "RAS", "RAS_OPERACAO", "RAS_RP", "RAS/RP"};
const TabelasOrfao orfaoRVS{"RVS_LOTE", "RVS", "RVS_OPERACAO", "RVS_RF", "RVS/RF"};

// True when the FIRST 1 query yields a row. The record and operation queries use two placeholders
// and the payment query uses three, so :c is bound only when the query has it.
bool referido(QSqlDatabase db, const QString &sql, const QVariant &lote)
{
    Consulta c(db, sql);
    c.bind(QStringLiteral("a"), lote);
    c.bind(QStringLiteral("b"), lote);
    if (sql.contains(QLatin1String(":c")))
        c.bind(QStringLiteral("c"), lote);
    return !c.escalar().isNull();
}

const TabelasOrfao &ladoDe(LadoLoteOrfao lado)
{
    return lado == LadoLoteOrfao::RAS ? orfaoRAS : orfaoRVS;
}

} // namespace

void checaLoteOrfao(QSqlDatabase db, LadoLoteOrfao qual, const LoteFechado &fechado)
{
    const TabelasOrfao &lado = ladoDe(qual);
    const QString rotulo = QString::fromLatin1(lado.rotulo);
    const QString sqlRegistro =
        QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE = :a OR ID_LOTE_RETIF = :b")
            .arg(QLatin1String(lado.registro));
    const QString sqlOperacao =
        QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE_ADITIVO = :a "
                       "OR ID_LOTE_ADITIVO_RETIF = :b")
            .arg(QLatin1String(lado.operacao));
    const QString sqlPagamento = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_LOTE = :a "
                                                "OR ID_LOTE_CANC = :b OR ID_LOTE_RETIF = :c")
                                     .arg(QLatin1String(lado.pagamento));
    QList<QPair<QVariant, QString>> lotes;
    {
        // The rows are read into memory inside their own block, so this query ends before the
        // per-lot queries start.
        Consulta c(db,
                   QStringLiteral("SELECT ID_LOTE, STATUS FROM %1").arg(QLatin1String(lado.lote)));
        c.executa();
        while (c.proximo())
            lotes << qMakePair(c.valor(0), c.valor(1).toString());
    }
    QList<QVariant> orfaos;
    {
        EtapaProgresso etapa(int(lotes.size()),
                             QStringLiteral("Checando Lotes de %1, Aguarde...").arg(rotulo));
        for (int i = 0; i < lotes.size(); ++i) {
            const auto &[lote, status] = lotes[i];
            // Example: with 3 lots the steps show 33, 67 and 100 percent.
            const int percentual = int(std::lround(double(i + 1) / double(lotes.size()) * 100.0));
            etapa.avanca(i + 1,
                         QStringLiteral("Checando Lote de %1 %2 - %3%")
                             .arg(rotulo, lote.toString().trimmed())
                             .arg(percentual));
            // Closed lots are never checked or deleted.
            if (fechado(status))
                continue;
            if (referido(db, sqlRegistro, lote) || referido(db, sqlOperacao, lote) ||
                referido(db, sqlPagamento, lote))
                continue;
            orfaos << lote;
        }
    }
    // The side's deletions reach the database together or not at all.
    Transacao t(db);
    // Deleting starts only after every lot is checked and the progress step has closed; with no
    // orphans, the transaction commits without changes.
    Consulta d(db,
               QStringLiteral("DELETE FROM %1 WHERE ID_LOTE = :id").arg(QLatin1String(lado.lote)));
    for (const QVariant &lote : std::as_const(orfaos)) {
        d.bind(QStringLiteral("id"), lote);
        d.executa();
    }
    t.commit();
}

void ChecaLoteOrfao(QSqlDatabase db, const LoteFechado &fechado)
{
    const ExecucaoUnica unica(QStringLiteral("ChecaLoteOrfao"));
    // Returns at once when the guard reports that it did not start, or when the database is
    // closed.
    if (!unica.iniciada() || !db.isOpen())
        return;
    // A failing side is reported and the other still runs.
    executaComAviso(QStringLiteral("CHECAR OS LOTES - RAS/RP"), QStringLiteral("uPrincipal"), [&] {
        checaLoteOrfao(db, LadoLoteOrfao::RAS, fechado);
    });
    executaComAviso(QStringLiteral("CHECAR OS LOTES - RVS/RF"), QStringLiteral("uPrincipal"), [&] {
        checaLoteOrfao(db, LadoLoteOrfao::RVS, fechado);
    });
}
