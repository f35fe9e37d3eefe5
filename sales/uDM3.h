#pragma once

#include "base/dados/uDM.h"

// Sale data module: the chains of the RVS, RF and RPC tables, all on the program connection.
// Forms replace a chain's statement with the rows they need, open it and apply each change at
// once. The key and total rules of these tables are the ones both sides share
// (records/dados/DadosRegistro.h, called with ladoRVS()).
class TDM3 : public QObject
{
    Q_OBJECT
public:
    explicit TDM3(QObject *parent = nullptr);
    ~TDM3() override;
    static TDM3 *instancia();

    PRAVENTUM_CADEIA(RVS)
    PRAVENTUM_CADEIA(RVS_Operacao)
    PRAVENTUM_CADEIA(RVS_Enquad)
    PRAVENTUM_CADEIA(RVS_RE)
    PRAVENTUM_CADEIA(RVS_Retif)
    PRAVENTUM_CADEIA(RVS_Aditivo_Retif)
    PRAVENTUM_CADEIA(RVS_RF)
    PRAVENTUM_CADEIA(RVS_RF_DI)
    PRAVENTUM_CADEIA(RVS_RF_RE)
    PRAVENTUM_CADEIA(RVS_RF_Registro)
    PRAVENTUM_CADEIA(RVS_RF_Dados)
    PRAVENTUM_CADEIA(RPC)
    PRAVENTUM_CADEIA(RPC_Operacao)
    PRAVENTUM_CADEIA(RPC_Enquad)
    PRAVENTUM_CADEIA(RVS_Lote)
    PRAVENTUM_CADEIA(RVS_DI)
    PRAVENTUM_CADEIA(RVS_Operacao_DI)
    PRAVENTUM_CADEIA(RVS_Operacao_RE)
    PRAVENTUM_CADEIA(RVS_RF_Retif)

    // Every chain with the table it reads by default, in the order above.
    struct Cadeia
    {
        SqlDataSet *sql;
        ClientDataSet *cds;
        DataSource *ds;
        const char *tabela;
    };
    QList<Cadeia> cadeias();

    // Dados_RVS without the grid: the operations of an RVS in `cdsRVS_Operacao`, in number
    // order, the reference bound exactly as stored. Throws ErroBanco.
    void abreOperacoesRVS(const QString &idRvs);
};
