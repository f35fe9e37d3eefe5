/*
 * Builds a side's record lookup: its table, key and options, filtered to rows whose simplified
 * column equals -1.
 */
#include "records/simplificado/Simplificado_Pesquisa.h"

#include "base/dados/LadoLote.h"
#include "base/pesquisa/Pesquisa_Chave.h"

PedidoPesquisa pedidoPesquisaSimplificado(const LadoLote &lado)
{
    PedidoPesquisa p;
    p.tabela = lado.registro;
    p.campoChave = lado.chave;
    p.opcoes = opcoesPesquisaRegistro(lado);
    p.filtro.texto = lado.simplificado + QStringLiteral(" = -1");
    return p;
}
