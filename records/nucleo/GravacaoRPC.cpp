/*
 * Writes an RPC header and its marks. gravaRPC inserts or updates the editor's fields in one
 * transaction, binding null for each value the record leaves empty. It returns the audit action
 * chosen by whether the LOG table already holds an RPC row for that id, not by `novo`. cancelaRPC
 * and marcaRetificacaoRPC share one helper that sets a single mark column to -1. excluiRPC deletes
 * the child tables' rows and then the header, inside one transaction.
 */
#include "records/nucleo/GravacaoRPC.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"

namespace {

// An empty optional binds a null QVariant; otherwise the value goes through formataDecimal with
// the given scale: 2 for VR_TOTAL and 4 for PARTICIPACAO below.
QVariant decimalOuNulo(const std::optional<qint64> &v, int escala)
{
    return v ? QVariant(formataDecimal(*v, escala)) : QVariant();
}

} // namespace

QString gravaRPC(QSqlDatabase db, const RegistroRPC &r, bool novo, bool retificacao)
{
    Transacao t(db);
    // The count is read before the write and inside the same transaction. Zero rows yields
    // "Inclusão de RPC" and any row yields "Alteração", so an insert whose id already has log rows
    // still reports a change.
    Consulta log(db,
                 QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = 'RPC' AND "
                                "ID_PROC = :id"));
    log.bind(QStringLiteral("id"), r.id);
    const bool jaGravado = log.escalar().toInt() > 0;

    Consulta q(
        db,
        novo ? QStringLiteral(
                   "INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, TIPO_EMPRESA, "
                   "ANO_APURACAO, VR_TOTAL, PARTICIPACAO, OBSERVACOES, RETIFICACAO) VALUES (:id, "
                   ":vend, :pres, :tipo, :ano, :total, :part, :obs, :retif)")
             : QStringLiteral(
                   "UPDATE RPC SET ID_VENDEDOR = :vend, ID_PRESENCA = :pres, TIPO_EMPRESA = "
                   ":tipo, ANO_APURACAO = :ano, VR_TOTAL = :total, PARTICIPACAO = :part, "
                   "OBSERVACOES = :obs, RETIFICACAO = COALESCE(:retif, RETIFICACAO) "
                   "WHERE ID_RPC = :id"));
    q(QStringLiteral("id"), r.id)(QStringLiteral("vend"), inteiroOuNulo(r.idVendedor))(
        QStringLiteral("pres"), inteiroOuNulo(r.idPresenca))(QStringLiteral("tipo"), r.tipoEmpresa);
    q(QStringLiteral("ano"), inteiroOuNulo(r.anoApuracao))(QStringLiteral("total"),
                                                           decimalOuNulo(r.vrTotal, 2));
    q(QStringLiteral("part"), decimalOuNulo(r.participacao, 4))(
        QStringLiteral("obs"), textoOuNulo(r.observacoes.trimmed()));
    // Outside rectification a typed integer null is bound. On update, COALESCE then keeps the
    // stored RETIFICACAO, so a save never clears a mark already set; on insert the column stores
    // null.
    q(QStringLiteral("retif"), retificacao ? QVariant(-1) : QVariant(QMetaType(QMetaType::Int)));
    q.executa();
    // The commit is reached only when the statement ran without throwing.
    t.commit();
    return jaGravado ? QStringLiteral("Alteração de RPC") : QStringLiteral("Inclusão de RPC");
}

namespace {

// Sets one of the RPC's marks (a fixed column name) to -1.
void marcaRPC(QSqlDatabase db, QLatin1String coluna, const QString &id)
{
    // The column name is formatted into the SQL text rather than bound, so callers pass fixed
    // literals (CANCELADO, RETIFICACAO). It is a single statement with no transaction of its own.
    Consulta q(db, QStringLiteral("UPDATE RPC SET %1 = -1 WHERE ID_RPC = :id").arg(coluna));
    q.bind(QStringLiteral("id"), id);
    q.executa();
}

} // namespace

void cancelaRPC(QSqlDatabase db, const QString &id)
{
    marcaRPC(db, QLatin1String("CANCELADO"), id);
}

void excluiRPC(QSqlDatabase db, const QString &id)
{
    // The children go by the tables' cascade; the statements name them anyway, so that a
    // database without the cascade keeps no orphan rows.
    Transacao t(db);
    // RPC comes last, so each child table is emptied while the header row still exists.
    for (const char *tabela : {"RPC_ENQUADRAMENTO", "RPC_OPERACAO", "RPC"}) {
        Consulta q(db,
                   QStringLiteral("DELETE FROM %1 WHERE ID_RPC = :id").arg(QLatin1String(tabela)));
        q.bind(QStringLiteral("id"), id);
        q.executa();
    }
    t.commit();
}

void marcaRetificacaoRPC(QSqlDatabase db, const QString &id)
{
    marcaRPC(db, QLatin1String("RETIFICACAO"), id);
}
