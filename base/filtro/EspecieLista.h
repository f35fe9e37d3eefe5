#pragma once

// What each list of the selection filter holds, shared by its rules (FiltrarSelecao_Regras.cpp)
// and its statements (FiltrarSelecao_Comando.cpp).

#include "base/filtro/FiltrarSelecao_Regras.h"

namespace EspecieLista {

// What a list holds, whatever its side.
enum class Especie {
    Exclusao,          // records to delete
    PagamentoExclusao, // payments (invoicings) to delete
    Arquivo,           // records to archive or recover
    Lote,              // records for a batch file
    PagamentoLote,     // payments (invoicings) for a batch file
    AditivoLote,       // amendment operations for a batch file
    Baixa,             // settlement: records
    PagamentoBaixa,    // settlement: payments (invoicings)
};

inline Especie especie(TipoLista t)
{
    switch (t) {
    case TipoLista::RAS_Excl:
    case TipoLista::RVS_Excl:
        return Especie::Exclusao;
    case TipoLista::RAS_RP_Excl:
    case TipoLista::RVS_RF_Excl:
        return Especie::PagamentoExclusao;
    case TipoLista::RAS_Inativos:
    case TipoLista::RVS_Inativos:
        return Especie::Arquivo;
    case TipoLista::RAS_XML10:
    case TipoLista::RVS_XML10:
        return Especie::Lote;
    case TipoLista::RAS_RP_XML10:
    case TipoLista::RVS_RF_XML10:
        return Especie::PagamentoLote;
    case TipoLista::RAS_Aditivo_XML10:
    case TipoLista::RVS_Aditivo_XML10:
        return Especie::AditivoLote;
    case TipoLista::RAS_Baixa:
    case TipoLista::RVS_Baixa:
        return Especie::Baixa;
    case TipoLista::RAS_Baixa_RP:
    case TipoLista::RVS_Baixa_RF:
        return Especie::PagamentoBaixa;
    }
    return Especie::Exclusao;
}

inline bool ehPagamento(TipoLista t)
{
    return especie(t) == Especie::PagamentoExclusao || especie(t) == Especie::PagamentoLote;
}
inline bool ehAditivo(TipoLista t)
{
    return especie(t) == Especie::AditivoLote;
}
inline bool ehRegistroLote(TipoLista t)
{
    return especie(t) == Especie::Lote;
}
inline bool ehRegistroExclusao(TipoLista t)
{
    return especie(t) == Especie::Exclusao || especie(t) == Especie::Arquivo;
}

} // namespace EspecieLista
