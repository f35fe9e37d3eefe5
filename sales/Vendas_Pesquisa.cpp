/*
 * Registers, under each dataset name, how the lookups over the RVS tables and cdsRPC are dressed.
 * Most of them take the per-side dressings built for the RVS side. The RE child dressing gets an
 * extra title and input mask, and the RPC dressing is built here field by field, with titles,
 * hidden columns, a mask and a money column.
 */
#include "sales/Vendas_Pesquisa.h"

#include "base/pesquisa/Pesquisa_Lado.h"

void registraPesquisasVendas()
{
    const LadoLote &rvs = ladoRVS();

    registraVestimentaPesquisa("cdsRVS", vestimentaLadoRegistro(rvs));
    registraVestimentaPesquisa("cdsRVS_Operacao", vestimentaLadoOperacao(rvs));
    registraVestimentaPesquisa("cdsRVS_Enquad", vestimentaLadoEnquadramento(rvs));

    // The child dressing is copied and extended before registering, so the shared builder is left
    // as it was.
    VestimentaPesquisa re = vestimentaLadoFilho(rvs);
    re.titulo("NR_RE", "Número da RE  ");
    re.mascaras.insert("NR_RE", "99\\/9999999999;0");
    registraVestimentaPesquisa("cdsRVS_RE", re);

    registraVestimentaPesquisa("cdsRVS_Retif", vestimentaLadoRetificacao(rvs));
    registraVestimentaPesquisa("cdsRVS_RF", vestimentaLadoPagamento(rvs));

    VestimentaPesquisa rpc;
    // Each titulo returns the dressing, so the titles chain; ID_RPC alone passes a third argument.
    rpc.titulo("ID_RPC", "Código do RPC", 20)
        .titulo("ID_VENDEDOR", "Cód.Vendedor ")
        .titulo("ID_PRESENCA", "Cód.Pres.Comercial ")
        .titulo("TIPO_EMPRESA", "Tipo Empresa ")
        .titulo("ANO_APURACAO", "Ano Apuração ")
        .titulo("VR_TOTAL", "Valor Total do RPC ")
        .titulo("PARTICIPACAO", "% Participação ")
        .titulo("NR_RPC", "Número do RPC ")
        .titulo("DATA_RPC", "Data Registro RPC");
    rpc.ocultos = {"OBSERVACOES", "RETIFICACAO", "CANCELADO", "INCLUSAO", "ALTERACAO"};
    rpc.mascaras.insert("NR_RPC", "99\\/9999999999;0");
    rpc.dinheiro = {"VR_TOTAL"};
    registraVestimentaPesquisa("cdsRPC", rpc);
}
