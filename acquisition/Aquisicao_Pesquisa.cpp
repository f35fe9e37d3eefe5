/*
 * Builds the lookup dressings of the RAS record and its child datasets from the shared side
 * helpers over ladoRAS(). Each dressing is a local copy that gets its own hidden columns, masks or
 * titles before it is registered under the dataset name the lookups use.
 */
#include "acquisition/Aquisicao_Pesquisa.h"

#include "base/pesquisa/Pesquisa_Lado.h"

void registraPesquisasAquisicao()
{
    const LadoLote &ras = ladoRAS();

    VestimentaPesquisa registro = vestimentaLadoRegistro(ras);
    // The sale side shows the party codes; the acquisition side only their names.
    registro.ocultos << ras.parte.coluna << ras.contraparte.coluna;
    registraVestimentaPesquisa("cdsRAS", registro);

    VestimentaPesquisa operacao = vestimentaLadoOperacao(ras);
    // The employer CNPJ column is left out of the lookup's visible columns but still carries the
    // CNPJ mask.
    operacao.ocultos << "CNPJ_EMPREGADOR";
    operacao.mascaras.insert("CNPJ_EMPREGADOR", MascaraCNPJ);
    registraVestimentaPesquisa("cdsRAS_Operacao", operacao);

    registraVestimentaPesquisa("cdsRAS_Enquad", vestimentaLadoEnquadramento(ras));

    VestimentaPesquisa di = vestimentaLadoFilho(ras);
    di.titulo("NR_DI", "Número da DI ");
    // A ten-digit DI number is shown as "99/9999999-9", the same layout formataDI produces.
    di.mascaras.insert("NR_DI", "99\\/9999999\\-9;0");
    registraVestimentaPesquisa("cdsRAS_DI", di);

    registraVestimentaPesquisa("cdsRAS_Retif", vestimentaLadoRetificacao(ras));

    VestimentaPesquisa rp = vestimentaLadoPagamento(ras);
    // The RP's stored XML columns, of the payment and of its cancellation, are hidden from the
    // lookup.
    rp.ocultos << "ARQ_XML"
               << "ARQ_XML_CANC";
    registraVestimentaPesquisa("cdsRAS_RP", rp);
}
