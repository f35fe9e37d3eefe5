#pragma once

#include "base/pesquisa/Pesquisa_Regras.h"

struct LadoLote;

// The record lookup of the simplified editor: the side's record options, limited to simplified
// records.
PedidoPesquisa pedidoPesquisaSimplificado(const LadoLote &lado);
