#pragma once

// The events of one side's shared record chains: they keep whichever forms are open in step
// with the current row (the amendment editor or the amendment registration form follow the
// operations, the payment (invoicing) editor follows the payments and their rows), and refuse
// the commercial-presence operations' inserts and deletes while an amendment is being
// registered. The registration forms guard their own grids (FormRegistro.h), so an import that
// writes through the chains while one is open is not refused.

#include "base/dados/LadoLote.h"

class ClientDataSet;
class DataSource;
class SqlDataSet;

// The chains of one side that the events watch, owned by the side's data module.
struct CadeiasEventos
{
    SqlDataSet *sqlOperacao = nullptr;
    ClientDataSet *operacao = nullptr;
    DataSource *dsOperacao = nullptr;
    SqlDataSet *sqlPagamento = nullptr;
    ClientDataSet *pagamento = nullptr;
    DataSource *dsPagamento = nullptr;
    SqlDataSet *sqlDadosPagamento = nullptr;
    ClientDataSet *dadosPagamento = nullptr;
    DataSource *dsDadosPagamento = nullptr;
    // Operations of another record kind that share only the insert and delete guard: their
    // moves never drive the amendment editor (the RPC operations on the sale side).
    ClientDataSet *operacaoSoGuarda = nullptr;
};

// Installs the handlers (after any handler already set on those events) and keeps the chains
// for the registration forms. The data module calls it once; retiraEventos when it goes away.
void instalaEventos(const LadoLote &lado, const CadeiasEventos &cadeias);
void retiraEventos(const LadoLote &lado);
// The chains installed for the side, or null while its data module does not exist.
const CadeiasEventos *cadeiasEventos(const LadoLote &lado);
