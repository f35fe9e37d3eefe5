#include "acquisition/uDM2.h"

#include "app/funcoes/Chaves.h"
#include "db/Transacao.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"

#include <QRandomGenerator>

namespace {
TDM2 *g_instancia = nullptr;

qint64 centavos(const QVariant &v, const QString &coluna)
{
    const std::optional<qint64> c = decimalDoValor(v, 2);
    if (!c)
        throw ErroBanco(QStringLiteral("Valor inválido em %1: %2").arg(coluna, v.toString()));
    return *c;
}

// Payment rows of RPs that are live: CANCELADO null or any value other than -1 and 1. A row
// whose RP is missing counts as live.
const char *const sqlPago = "SELECT COALESCE(SUM(D.VR_PAGO), 0) FROM RAS_RP_DADOS D "
                            "LEFT JOIN RAS_RP R ON R.ID_RAS = D.ID_RAS AND R.ID_RP = D.ID_RP "
                            "WHERE D.ID_RAS = :id "
                            "AND (R.CANCELADO IS NULL OR R.CANCELADO NOT IN (-1, 1))";
} // namespace

TDM2::TDM2(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
    const auto liga = [](SqlDataSet &sql, ClientDataSet &cds, DataSource &ds, const char *tabela) {
        ligaCadeia(sql, cds, ds, QStringLiteral("SELECT * FROM ") + QLatin1String(tabela));
    };
    liga(sqlDsRAS, cdsRAS, dsRAS, "RAS");
    liga(sqlDsRAS_Operacao, cdsRAS_Operacao, dsRAS_Operacao, "RAS_OPERACAO");
    liga(sqlDsRAS_Enquad, cdsRAS_Enquad, dsRAS_Enquad, "RAS_ENQUADRAMENTO");
    liga(sqlDsRAS_Operacao_DI, cdsRAS_Operacao_DI, dsRAS_Operacao_DI, "RAS_OPERACAO_DI");
    liga(sqlDsRAS_Operacao_RE, cdsRAS_Operacao_RE, dsRAS_Operacao_RE, "RAS_OPERACAO_RE");
    liga(sqlDsRAS_DI, cdsRAS_DI, dsRAS_DI, "RAS_DI");
    liga(sqlDsRAS_RE, cdsRAS_RE, dsRAS_RE, "RAS_RE");
    liga(sqlDsRAS_Retif, cdsRAS_Retif, dsRAS_Retif, "RAS_RETIFICACAO");
    liga(sqlDsRAS_Aditivo_Retif,
         cdsRAS_Aditivo_Retif,
         dsRAS_Aditivo_Retif,
         "RAS_ADITIVO_RETIFICACAO");
    liga(sqlDsRAS_RP, cdsRAS_RP, dsRAS_RP, "RAS_RP");
    liga(sqlDsRAS_RP_Dados, cdsRAS_RP_Dados, dsRAS_RP_Dados, "RAS_RP_DADOS");
    liga(sqlDsRAS_RP_DI, cdsRAS_RP_DI, dsRAS_RP_DI, "RAS_RP_DI");
    liga(sqlDsRAS_RP_RE, cdsRAS_RP_RE, dsRAS_RP_RE, "RAS_RP_RE");
    liga(sqlDsRAS_RP_Registro, cdsRAS_RP_Registro, dsRAS_RP_Registro, "RAS_RP_REGISTRO");
    liga(sqlDsRAS_RP_Retif, cdsRAS_RP_Retif, dsRAS_RP_Retif, "RAS_RP_RETIFICACAO");
    liga(sqlDsRAS_Lote, cdsRAS_Lote, dsRAS_Lote, "RAS_LOTE");
    registraDataSetValidaReg(QStringLiteral("RAS"), &cdsRAS);
    registraDataSetValidaReg(QStringLiteral("RP"), &cdsRAS_RP);
}

TDM2::~TDM2()
{
    registraDataSetValidaReg(QStringLiteral("RAS"), nullptr);
    registraDataSetValidaReg(QStringLiteral("RP"), nullptr);
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDM2 *TDM2::instancia()
{
    return g_instancia;
}

int proximaOperacaoRAS(QSqlDatabase db, const QString &idRas)
{
    return GeraCod(db,
                   QStringLiteral("RAS_OPERACAO"),
                   QStringLiteral("ID_OPERACAO"),
                   {{QStringLiteral("ID_RAS"), idRas}});
}

QString novaReferenciaRAS(QSqlDatabase db, const QDate &hoje)
{
    // References typed by hand may already hold the numbers ahead of the counter; each one
    // found raises the counter once more. Far more than anyone types ahead by hand.
    constexpr int limite = 10000;
    for (int i = 0; i < limite; ++i) {
        const QString ref = NovoID(db, QStringLiteral("RAS"), hoje);
        if (ref.isEmpty())
            return ref;
        Consulta c(db, QStringLiteral("SELECT COUNT(*) FROM RAS WHERE ID_RAS = :id"));
        c.bind(QStringLiteral("id"), ref);
        if (c.escalar().toInt() == 0)
            return ref;
    }
    throw Erro(
        QStringLiteral("Nenhuma referência automática livre após %1 tentativas").arg(limite));
}

QString chaveRP(const QDate &hoje, quint32 numero)
{
    return hoje.toString(QStringLiteral("yyMM")) + QString::number(numero);
}

QString
novaChaveRP(QSqlDatabase db, const QDate &hoje, const std::function<quint32()> &sorteio, int limite)
{
    const auto sorteia = sorteio ? sorteio : [] {
        return QRandomGenerator::global()->bounded(999999u);
    };
    Consulta c(db, QStringLiteral("SELECT COUNT(*) FROM RAS_RP WHERE ID_RP = :id"));
    for (int i = 0; i < limite; ++i) {
        const QString chave = chaveRP(hoje, sorteia());
        c.bind(QStringLiteral("id"), chave);
        if (c.escalar().toInt() == 0)
            return chave;
    }
    throw Erro(QStringLiteral("Nenhuma chave de RP livre após %1 sorteios").arg(limite));
}

qint64 valorPagoRAS(QSqlDatabase db, const QString &idRas)
{
    Consulta c(db, QLatin1String(sqlPago));
    c.bind(QStringLiteral("id"), idRas.trimmed());
    return centavos(c.escalar(), QStringLiteral("VR_PAGO"));
}

TotaisRAS totaisRAS(QSqlDatabase db, const QString &idRas)
{
    Consulta c(
        db, QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RAS_OPERACAO WHERE ID_RAS = :id"));
    c.bind(QStringLiteral("id"), idRas.trimmed());
    TotaisRAS t;
    t.total = centavos(c.escalar(), QStringLiteral("VALOR"));
    t.pago = valorPagoRAS(db, idRas);
    return t;
}

TotaisRAS gravaTotaisRAS(QSqlDatabase db, const QString &idRas)
{
    // Read and written under one snapshot, so a payment row saved meanwhile is not half counted.
    Transacao t(db);
    const TotaisRAS totais = totaisRAS(db, idRas);
    Consulta u(db,
               QStringLiteral("UPDATE RAS SET VR_TOTAL = :total, VR_PAGO = :pago "
                              "WHERE ID_RAS = :id"));
    u(QStringLiteral("total"), formataDecimal(totais.total, 2))(QStringLiteral("pago"),
                                                                formataDecimal(totais.pago, 2));
    u.bind(QStringLiteral("id"), idRas.trimmed());
    u.executa();
    t.commit();
    return totais;
}

qint64 gravaValorPagoRAS(QSqlDatabase db, const QString &idRas)
{
    Transacao t(db);
    const qint64 pago = valorPagoRAS(db, idRas);
    Consulta u(db, QStringLiteral("UPDATE RAS SET VR_PAGO = :pago WHERE ID_RAS = :id"));
    u(QStringLiteral("pago"), formataDecimal(pago, 2))(QStringLiteral("id"), idRas.trimmed());
    u.executa();
    t.commit();
    return pago;
}

bool CalcTotal(const QString &sID_RAS)
{
    return executaComAviso(QStringLiteral("CALCULAR O SALDO DO RAS"),
                           QStringLiteral("uRAS_Dados"),
                           [&] { gravaTotaisRAS(DM().sqlCon.banco(), sID_RAS); });
}

bool CalcVrPago(const QString &sID_RAS)
{
    return executaComAviso(QStringLiteral("ATUALIZAR O VALOR PAGO DO RAS"),
                           QStringLiteral("uRP_Dados"),
                           [&] { gravaValorPagoRAS(DM().sqlCon.banco(), sID_RAS); });
}
