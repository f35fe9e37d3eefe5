/*
 * Owns the RAS and RP dataset chains and the free functions that apply the record core's rules to
 * the RAS side. The constructor links each chain to its table, registers the RAS and RP datasets
 * for record validation and installs the side's events on the operation and payment chains. The
 * destructor undoes these steps in reverse order. The instance is published through a file static,
 * so instancia() returns null before one is built and after it is destroyed.
 */
#include "acquisition/uDM2.h"

#include "base/funcoes/Chaves.h"
#include "platform/Aviso.h"
#include "records/eventos/Eventos.h"
#include "records/nucleo/DadosRegistro.h"

namespace {
// Points at the most recently constructed module; the destructor clears it only when it still
// points at that object, so destroying an older module leaves a newer one published.
TDM2 *g_instancia = nullptr;
} // namespace

TDM2::TDM2(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
    // Each chain starts with a statement over its whole table, such as "SELECT * FROM
    // RAS_RETIFICACAO" for the Retif chain.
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
    // The destructor registers nullptr under the same keys "RAS" and "RP", so no destroyed dataset
    // stays registered.
    registraDataSetValidaReg(QStringLiteral("RAS"), &cdsRAS);
    registraDataSetValidaReg(QStringLiteral("RP"), &cdsRAS_RP);
    // The events receive pointers to this object's operation, payment and payment-row chains, so
    // the destructor removes them before those members go away.
    instalaEventos(ladoRAS(),
                   CadeiasEventos{.sqlOperacao = &sqlDsRAS_Operacao,
                                  .operacao = &cdsRAS_Operacao,
                                  .dsOperacao = &dsRAS_Operacao,
                                  .sqlPagamento = &sqlDsRAS_RP,
                                  .pagamento = &cdsRAS_RP,
                                  .dsPagamento = &dsRAS_RP,
                                  .sqlDadosPagamento = &sqlDsRAS_RP_Dados,
                                  .dadosPagamento = &cdsRAS_RP_Dados,
                                  .dsDadosPagamento = &dsRAS_RP_Dados});
}

TDM2::~TDM2()
{
    retiraEventos(ladoRAS());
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
    return proximaOperacao(db, ladoRAS(), idRas);
}

QString novaReferenciaRAS(QSqlDatabase db, const QDate &hoje)
{
    return novaReferencia(db, ladoRAS(), hoje);
}

QString chaveRP(const QDate &hoje, quint32 numero)
{
    // The key depends only on the date and the number, so no side is needed.
    return chavePagamento(hoje, numero);
}

QString
novaChaveRP(QSqlDatabase db, const QDate &hoje, const std::function<quint32()> &sorteio, int limite)
{
    return novaChavePagamento(db, ladoRAS(), hoje, sorteio, limite);
}

qint64 valorPagoRAS(QSqlDatabase db, const QString &idRas)
{
    return valorPagamentos(db, ladoRAS(), idRas);
}

TotaisRAS totaisRAS(QSqlDatabase db, const QString &idRas)
{
    // The core's totals are copied into the RAS struct, both in cents.
    const TotaisRegistro t = totaisRegistro(db, ladoRAS(), idRas);
    return {t.total, t.pago};
}

TotaisRAS gravaTotaisRAS(QSqlDatabase db, const QString &idRas)
{
    const TotaisRegistro t = gravaTotais(db, ladoRAS(), idRas);
    return {t.total, t.pago};
}

qint64 gravaValorPagoRAS(QSqlDatabase db, const QString &idRas)
{
    return gravaValorPagamentos(db, ladoRAS(), idRas);
}

// Wraps the throwing side overload CalcTotal(lado, ...): executaComAviso runs it, reports a
// failure under an action built from the side's sigla, and returns false then.
bool CalcTotal(const QString &sID_RAS)
{
    const LadoLote &lado = ladoRAS();
    return executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + lado.sigla,
                           lado.unidadeRegistro,
                           [&] { CalcTotal(lado, sID_RAS); });
}

bool CalcVrPago(const QString &sID_RAS)
{
    const LadoLote &lado = ladoRAS();
    // The action text of the paid-value report comes from the side's own field, as does the unit
    // name.
    return executaComAviso(
        lado.acaoValorPagamentos, lado.unidadePagamento, [&] { CalcVrPago(lado, sID_RAS); });
}

#include "moc_uDM2.cpp"
