/*
 * Registers how the lookups over the expense data set and the entry data set are dressed: the
 * column titles, some with a third argument, and the columns kept hidden.
 */
#include "billing/Faturamento_Pesquisa.h"

#include "base/pesquisa/Pesquisa_Regras.h"

void registraPesquisasFaturamento()
{
    // VR_COMISSAO stays out of the expense lookup; titles keep their trailing spaces as given.
    VestimentaPesquisa despesa{.ocultos = {"VR_COMISSAO"}};
    despesa.titulo("ID_DESPESA", "Cód.Despesa ").titulo("DESCRICAO", "Descrição da Despesa", 30);
    registraVestimentaPesquisa("cdsDespesa", despesa);

    VestimentaPesquisa lancamento{.ocultos = {"VALOR", "FATURADO"}};
    lancamento.titulo("ID_LCTO", "Código do Lançamento ")
        .titulo("ID_ADQ_VEND", "Cód.Adquirente/Vendedor ")
        .titulo("ID_DESPESA", "Cód.Despesa ")
        .titulo("DESCRICAO", "Descrição ", 30)
        .titulo("DATA", "Data do Lançamento ")
        .titulo("CLASSIFICADOR", "Classificador ", 50);
    registraVestimentaPesquisa("cdsLcto", lancamento);
}
