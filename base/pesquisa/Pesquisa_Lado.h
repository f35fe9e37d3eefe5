#pragma once

// The dressing of the lookups over one side's records and their children, written once for
// RAS and RVS. The subsystem of each side registers these under its datasets' names and adds
// what only its side has.

#include "base/dados/LadoLote.h"
#include "base/pesquisa/Pesquisa_Regras.h"

// The records (cdsRAS, cdsRVS): the parties' names beside the record, the amounts as money.
VestimentaPesquisa vestimentaLadoRegistro(const LadoLote &lado);
// Their operations (cdsRAS_Operacao).
VestimentaPesquisa vestimentaLadoOperacao(const LadoLote &lado);
// A list hanging from an operation or a record (DI, RE): the record's key and the batch stamps.
VestimentaPesquisa vestimentaLadoFilho(const LadoLote &lado);
// The classifications of an operation (cdsRAS_Enquad).
VestimentaPesquisa vestimentaLadoEnquadramento(const LadoLote &lado);
// The rectification history (cdsRAS_Retif).
VestimentaPesquisa vestimentaLadoRetificacao(const LadoLote &lado);
// The payments or invoicings (cdsRAS_RP, cdsRVS_RF).
VestimentaPesquisa vestimentaLadoPagamento(const LadoLote &lado);
