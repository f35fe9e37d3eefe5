/*
 * Builds the sale data module. Each chain is a statement, a client set and a source, and each is
 * bound to a full read of its table. The RVS and RF sets are registered for record validation. The
 * sale side's shared event code is installed on the operation, payment and payment-data chains.
 * The destructor removes the events and registrations in the reverse order and clears the single
 * instance pointer that instancia() returns. abreOperacoesRVS reuses the operation chain with a
 * statement filtered by RVS.
 */
#include "sales/uDM3.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/uFunctionsX.h"
#include "records/eventos/Eventos.h"

namespace {
// The most recently constructed module; it is cleared only when that same module is destroyed.
TDM3 *g_instancia = nullptr;
} // namespace

TDM3::TDM3(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
    // Each chain starts with a full-table read, e.g. the RVS_RF chain gets "SELECT * FROM RVS_RF";
    // forms replace the statement later.
    for (const Cadeia &c : cadeias())
        ligaCadeia(
            *c.sql, *c.cds, *c.ds, QStringLiteral("SELECT * FROM ") + QLatin1String(c.tabela));
    registraDataSetValidaReg(QStringLiteral("RVS"), &cdsRVS);
    registraDataSetValidaReg(QStringLiteral("RF"), &cdsRVS_RF);
    // The RPC operation set goes in only as operacaoSoGuarda; every other field is a sale (RVS)
    // chain.
    instalaEventos(ladoRVS(),
                   CadeiasEventos{.sqlOperacao = &sqlDsRVS_Operacao,
                                  .operacao = &cdsRVS_Operacao,
                                  .dsOperacao = &dsRVS_Operacao,
                                  .sqlPagamento = &sqlDsRVS_RF,
                                  .pagamento = &cdsRVS_RF,
                                  .dsPagamento = &dsRVS_RF,
                                  .sqlDadosPagamento = &sqlDsRVS_RF_Dados,
                                  .dadosPagamento = &cdsRVS_RF_Dados,
                                  .dsDadosPagamento = &dsRVS_RF_Dados,
                                  .operacaoSoGuarda = &cdsRPC_Operacao});
}

TDM3::~TDM3()
{
    // Events come off before the validation sets are unregistered, the reverse of the constructor.
    retiraEventos(ladoRVS());
    registraDataSetValidaReg(QStringLiteral("RVS"), nullptr);
    registraDataSetValidaReg(QStringLiteral("RF"), nullptr);
    // Skips the reset when a newer module has already replaced this one, so destroying an older
    // module leaves the newer one reachable.
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDM3 *TDM3::instancia()
{
    return g_instancia;
}

// The list is rebuilt on each call from this module's member addresses, so its pointers are valid
// only while this module lives.
QList<TDM3::Cadeia> TDM3::cadeias()
{
    return {
        {&sqlDsRVS, &cdsRVS, &dsRVS, "RVS"},
        {&sqlDsRVS_Operacao, &cdsRVS_Operacao, &dsRVS_Operacao, "RVS_OPERACAO"},
        {&sqlDsRVS_Enquad, &cdsRVS_Enquad, &dsRVS_Enquad, "RVS_ENQUADRAMENTO"},
        {&sqlDsRVS_RE, &cdsRVS_RE, &dsRVS_RE, "RVS_RE"},
        {&sqlDsRVS_Retif, &cdsRVS_Retif, &dsRVS_Retif, "RVS_RETIFICACAO"},
        {&sqlDsRVS_Aditivo_Retif,
         &cdsRVS_Aditivo_Retif,
         &dsRVS_Aditivo_Retif,
         "RVS_ADITIVO_RETIFICACAO"},
        {&sqlDsRVS_RF, &cdsRVS_RF, &dsRVS_RF, "RVS_RF"},
        {&sqlDsRVS_RF_DI, &cdsRVS_RF_DI, &dsRVS_RF_DI, "RVS_RF_DI"},
        {&sqlDsRVS_RF_RE, &cdsRVS_RF_RE, &dsRVS_RF_RE, "RVS_RF_RE"},
        {&sqlDsRVS_RF_Registro, &cdsRVS_RF_Registro, &dsRVS_RF_Registro, "RVS_RF_REGISTRO"},
        {&sqlDsRVS_RF_Dados, &cdsRVS_RF_Dados, &dsRVS_RF_Dados, "RVS_RF_DADOS"},
        {&sqlDsRPC, &cdsRPC, &dsRPC, "RPC"},
        {&sqlDsRPC_Operacao, &cdsRPC_Operacao, &dsRPC_Operacao, "RPC_OPERACAO"},
        {&sqlDsRPC_Enquad, &cdsRPC_Enquad, &dsRPC_Enquad, "RPC_ENQUADRAMENTO"},
        {&sqlDsRVS_Lote, &cdsRVS_Lote, &dsRVS_Lote, "RVS_LOTE"},
        {&sqlDsRVS_DI, &cdsRVS_DI, &dsRVS_DI, "RVS_DI"},
        {&sqlDsRVS_Operacao_DI, &cdsRVS_Operacao_DI, &dsRVS_Operacao_DI, "RVS_OPERACAO_DI"},
        {&sqlDsRVS_Operacao_RE, &cdsRVS_Operacao_RE, &dsRVS_Operacao_RE, "RVS_OPERACAO_RE"},
        {&sqlDsRVS_RF_Retif, &cdsRVS_RF_Retif, &dsRVS_RF_Retif, "RVS_RF_RETIFICACAO"},
    };
}

void TDM3::abreOperacoesRVS(const QString &idRvs)
{
    // The chain is closed before its statement changes, and parameters are cleared so none from an
    // earlier statement remain bound when it reopens.
    FechaTabela(cdsRVS_Operacao, sqlDsRVS_Operacao);
    sqlDsRVS_Operacao.setCommandText(
        QStringLiteral("SELECT * FROM RVS_OPERACAO WHERE ID_RVS = :id ORDER BY ID_OPERACAO"));
    sqlDsRVS_Operacao.limpaParams();
    sqlDsRVS_Operacao.setParam(QStringLiteral("id"), idRvs);
    AbreTabela(cdsRVS_Operacao, sqlDsRVS_Operacao);
}

#include "moc_uDM3.cpp"
