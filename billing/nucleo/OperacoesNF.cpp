#include "billing/nucleo/OperacoesNF.h"

#include "base/funcoes/Logs.h"
#include "billing/nucleo/Baixa_Auxiliar_Regras.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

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

int gravaValoresPagos(QSqlDatabase db, const QList<ValorPagoNF> &valores)
{
    int gravados = 0;
    Transacao t(db);
    for (const ValorPagoNF &v : valores) {
        Consulta u(db, QStringLiteral("UPDATE NF SET VALOR_PAGO = :pago WHERE ID_NF = :nf"));
        u.bind(QStringLiteral("pago"),
               v.valorPago.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v.valorPago);
        u.bind(QStringLiteral("nf"), v.idNF);
        u.executa();
        gravados += u.linhasAfetadas();
    }
    t.commit();
    return gravados;
}
