/*
 * Holds the fourteen batch-file kinds in one list that is built once. The list follows the order
 * of TipoArquivo, so each enum value is its own index. definicaoArquivo looks a kind up by that
 * index and asserts that the row found is the right one. lado and colunas derive the side
 * descriptor and the stamp columns of a kind from its venda, alvo and movimento.
 */
#include "batches/nucleo/ArquivoLote.h"

namespace {

using T = TipoArquivo;
using A = AlvoEstado;
using M = Movimento;
using L = TipoLote;

// One row per kind, its texts exactly as the run shows and logs them. Keys of 0 characters
// are taken whole (ID_OPERACAO + ID_RAS, ID_RP + ID_RAS).
// clang-format off
QList<DefinicaoArquivo> montaTipos()
{
    // These suffixes end each kind's progress prefix, for example "Gerando arquivo de Lote RAS -
    // Adquirente ".
    const QString adq = QStringLiteral(" - Adquirente ");
    const QString ven = QStringLiteral(" - Vendedor ");
    // Each row fills DefinicaoArquivo by position, in field order: tipo, venda, alvo, movimento,
    // raiz, esquema, prefixoXml, caracteresChave, prefixoZip, caracteresParte, colunaLote,
    // historico ({} when there is none), nTipoAcao, tipoLote, then the four texts. Rows must stay
    // in enum order, because definicaoArquivo indexes by the enum value; a misplaced row trips its
    // assert. The ZIP prefix and party length vary together: RVRD, RPCAN and RFCAN take 9 party
    // characters, the others 10.
    return {
        {T::RegistroRAS, false, A::Registro, M::Registro,
         "IncluirRAS", "incluir_RAS.xsd", "RAS", 10, "RAS", 10, "LOTE", {}, 3, L::Nenhum,
         "Iniciando geração de arquivo(s) de Lote - RAS, Aguarde...",
         "Gerando arquivo de Lote RAS" + adq,
         "GERAR O ARQUIVO DE LOTE - RAS", "uRAS_XML"},
        {T::RetificacaoRAS, false, A::Registro, M::Retificacao,
         "RetificarRAS", "retificar_RAS.xsd", "RASRET", 6, "RAR", 10, "LOTE_RETIF",
         "RAS_RETIFICACAO", 3, L::RetifRAS,
         "Iniciando geração de arquivo(s) de Lote - RAS, Aguarde...",
         "Gerando arquivo de Lote RAS (Retif.)" + adq,
         "GERAR O ARQUIVO DE LOTE - RETIFICAÇÃO RAS", "uRAS_XML"},
        {T::RegistroRVS, true, A::Registro, M::Registro,
         "IncluirRVS", "incluir_registro.xsd", "RVS", 10, "RVS", 10, "LOTE", {}, 4, L::Nenhum,
         "Iniciando geração de arquivo(s) de Lote - RVS, Aguarde...",
         "Gerando arquivo de Lote RVS" + ven,
         "GERAR O ARQUIVO DE LOTE - RVS", "uRVS_XML"},
        {T::RetificacaoRVS, true, A::Registro, M::Retificacao,
         "RetificarRVS", "retificar_registro.xsd", "RVSRET", 6, "RVR", 10, "LOTE_RETIF",
         "RVS_RETIFICACAO", 4, L::RetifRVS,
         "Iniciando geração de arquivo(s) de Lote Retificação - RVS, Aguarde...",
         "Gerando arquivo de Lote RVS (Retif.)" + ven,
         "GERAR O ARQUIVO DE LOTE - RETIFICAÇÃO RVS", "uRVS_XML"},
        {T::AditivoRAS, false, A::Aditivo, M::Registro,
         "IncluirAditivo", "incluir_aditivo.xsd", "RASADT", 6, "RAD", 10, "LOTE_ADITIVO", {},
         3, L::AditivoRAS,
         "Gerando arquivo de Lote - Aditivo RAS, aguarde...",
         "Gerando arquivo de Lote - Aditivo RAS" + adq,
         "GERAR O ARQUIVO DE LOTE - ADITIVO RAS", "uRAS_Aditivo_XML10"},
        {T::RetifAditivoRAS, false, A::Aditivo, M::Retificacao,
         "RetificarAditivo", "retificar_aditivo.xsd", "RASADTRT", 0, "RRD", 10,
         "LOTE_ADITIVO_RETIF", "RAS_ADITIVO_RETIFICACAO", 3, L::RetifAditivoRAS,
         "Gerando arquivo de Lote - Retif. Aditivo RAS, aguarde...",
         "Gerando arquivo de Lote - Retif. Aditivo RAS" + adq,
         "GERAR O ARQUIVO DE LOTE - RETIFICAÇÃO DE ADITIVO RAS", "uRAS_Aditivo_XML10"},
        {T::AditivoRVS, true, A::Aditivo, M::Registro,
         "IncluirAditivo", "incluir_aditivo.xsd", "RVSADT", 8, "RVD", 10, "LOTE_ADITIVO", {},
         4, L::AditivoRVS,
         "Gerando arquivo de Lote - Aditivo RVS, aguarde...",
         "Gerando arquivo de Lote - Aditivo RVS" + ven,
         "GERAR O ARQUIVO DE LOTE - ADITIVO RVS", "uRVS_Aditivo_XML10"},
        {T::RetifAditivoRVS, true, A::Aditivo, M::Retificacao,
         "RetificarAditivo", "retificar_aditivo.xsd", "RVSADTRT", 0, "RVRD", 9,
         "LOTE_ADITIVO_RETIF", "RVS_ADITIVO_RETIFICACAO", 4, L::RetifAditivoRVS,
         "Gerando arquivo de Lote - Retif. Aditivo RVS, aguarde...",
         "Gerando arquivo de Lote - Retif. Aditivo RVS" + ven,
         "GERAR O ARQUIVO DE LOTE - RETIFICAÇÃO DE ADITIVO RVS", "uRVS_Aditivo_XML10"},
        {T::RegistroRP, false, A::Pagamento, M::Registro,
         "InclusaoPagamento", "inclusao_pagamento.xsd", "RP", 0, "RP", 10, "LOTE_RP",
         "RAS_RP_REGISTRO", 5, L::Nenhum,
         "Iniciando geração de arquivo(s) de Lote - RP, Aguarde...",
         "Gerando arquivo de Lote RP" + adq,
         "GERAR O ARQUIVO XML DO RP ", "uRAS_RP_XML10"},
        {T::CancelamentoRP, false, A::Pagamento, M::Cancelamento,
         "CancelarPagamento", "cancelar_pagamento.xsd", "RPCAN", 0, "RPCAN", 9, "LOTE_RP_CANC",
         {}, 5, L::CancRP,
         "Iniciando geração de arquivo(s) de Lote Cancelamento - RP, Aguarde...",
         "Gerando arquivo de Lote Cancelamento RP" + adq,
         "GERAR O ARQUIVO XML DE CANCELAMENTO DO RP ", "uRAS_RP_XML10"},
        {T::RetificacaoRP, false, A::Pagamento, M::Retificacao,
         "RetificarPagamento", "retificar_pagamento.xsd", "RPRET", 0, "RPR", 10,
         "LOTE_RP_RETIF", {}, 5, L::RetifRP,
         "Iniciando geração de arquivo(s) de Lote Retificação - RP, Aguarde...",
         "Gerando arquivo de Lote Retif. RP" + adq,
         "GERAR O ARQUIVO XML DE RETIFICAÇÃO DO RP ", "uRAS_RP_XML10"},
        {T::RegistroRF, true, A::Pagamento, M::Registro,
         "InclusaoFatura", "incluir_faturamento.xsd", "RF", 0, "RF", 10, "LOTE_RF",
         "RVS_RF_REGISTRO", 7, L::Nenhum,
         "Iniciando geração de arquivo(s) de Lote - RF, Aguarde...",
         "Gerando arquivo de Lote RF" + ven,
         "GERAR O ARQUIVO XML DO RF ", "uRVS_RF_XML10"},
        // The only failure text without a blank before its line break.
        {T::CancelamentoRF, true, A::Pagamento, M::Cancelamento,
         "CancelarFatura", "cancelar_faturamento.xsd", "RFCAN", 0, "RFCAN", 9, "LOTE_RF_CANC",
         {}, 7, L::CancRF,
         "Iniciando geração de arquivo(s) de Lote Cancelamento - RF, Aguarde...",
         "Gerando arquivo de Lote Cancelamento RF" + ven,
         "GERAR O ARQUIVO XML DE CANCELAMENTO DO RF", "uRVS_RF_XML10"},
        {T::RetificacaoRF, true, A::Pagamento, M::Retificacao,
         "RetificarFatura", "retificar_faturamento.xsd", "RFRET", 0, "RFR", 10,
         "LOTE_RF_RETIF", {}, 7, L::RetifRF,
         "Iniciando geração de arquivo(s) de Lote Retificação - RF, Aguarde...",
         "Gerando arquivo de Lote Retif. RF" + ven,
         "GERAR O ARQUIVO XML DE RETIFICAÇÃO DO RF ", "uRVS_RF_XML10"},
    };
}
// clang-format on

} // namespace

const LadoLote &DefinicaoArquivo::lado() const
{
    // venda is the only input: RVS, RVS amendments and RF get ladoRVS(), every other kind gets
    // ladoRAS().
    return venda ? ladoRVS() : ladoRAS();
}

const ColunasLote &DefinicaoArquivo::colunas() const
{
    // The side's state row for the kind's target is chosen first, then the columns for its
    // movement. For example, RetificacaoRAS gives ladoRAS(), Registro, Retificacao.
    return colunasLote(estadoLinha(lado(), alvo), movimento);
}

const QList<DefinicaoArquivo> &tiposArquivo()
{
    // A function-local static is built on the first call only; later calls return the same list.
    static const QList<DefinicaoArquivo> tipos = montaTipos();
    return tipos;
}

const DefinicaoArquivo &definicaoArquivo(TipoArquivo tipo)
{
    const QList<DefinicaoArquivo> &tipos = tiposArquivo();
    // The cast works as an index because TipoArquivo declares no explicit values, so its members
    // run 0 to 13 in declaration order.
    const auto i = static_cast<qsizetype>(tipo);
    // Q_ASSERT checks the index and the row's own tipo only in debug builds.
    Q_ASSERT(i >= 0 && i < tipos.size() && tipos.at(i).tipo == tipo);
    return tipos.at(i);
}
