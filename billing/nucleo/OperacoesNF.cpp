#include "billing/nucleo/OperacoesNF.h"

#include "base/funcoes/Logs.h"
#include "billing/nucleo/Baixa_Auxiliar_Regras.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"

bool excluiNFSemUso(QSqlDatabase db, qint64 idNF)
{
    if (idNF <= 0 || !vinculosDaNF(db, idNF).isEmpty())
        return false;
    Consulta d(db, QStringLiteral("DELETE FROM NF WHERE ID_NF = :nf"));
    d.bind(QStringLiteral("nf"), idNF);
    d.executa();
    return d.linhasAfetadas() > 0;
}

void registraExclusaoNF(const QString &numero)
{
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), QStringLiteral("Exclusão de NF: ") + numero);
    GravaLogTabela(QStringLiteral("NF"), numero, QStringLiteral("Exclusão de NF"));
}

namespace {

// An amount in cents as the column holds it, or null: the driver scales the bound number to
// NUMERIC(18,2) exactly.
QVariant valorExato(const QVariant &v)
{
    const std::optional<qint64> c = v.isNull() ? std::nullopt : decimalDoValor(v, 2);
    return c ? QVariant(double(*c) / 100.0) : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

ValoresPagosGravados gravaValoresPagos(QSqlDatabase db, const QList<ValorPagoNF> &valores)
{
    ValoresPagosGravados r;
    Transacao t(db);
    for (const ValorPagoNF &v : valores) {
        // The comparison is in the statement itself, so a change committed by another user
        // since the list was read is never overwritten.
        Consulta u(db,
                   QStringLiteral("UPDATE NF SET VALOR_PAGO = :pago WHERE ID_NF = :nf AND "
                                  "(VALOR_PAGO IS NOT DISTINCT FROM :lido OR VALOR_PAGO IS NOT "
                                  "DISTINCT FROM :pago2)"));
        u.bind(QStringLiteral("pago"), valorExato(v.valorPago));
        u.bind(QStringLiteral("nf"), v.idNF);
        u.bind(QStringLiteral("lido"), valorExato(v.lido));
        u.bind(QStringLiteral("pago2"), valorExato(v.valorPago));
        u.executa();
        if (u.linhasAfetadas() > 0) {
            r.gravadas << v.idNF;
            continue;
        }
        Consulta existe(db, QStringLiteral("SELECT 1 FROM NF WHERE ID_NF = :nf"));
        existe.bind(QStringLiteral("nf"), v.idNF);
        if (!existe.escalar().isNull())
            r.alteradas << v.idNF;
    }
    t.commit();
    return r;
}
