#pragma once

// The files of a payment (RP) of a registered RAS, or of an invoicing (RF) of a registered RVS,
// written once for both sides over LadoLote: the registration (InclusaoPagamento,
// InclusaoFatura), the rectification (RetificarPagamento, RetificarFatura: the registration's
// tree under its own root, the payment's data as it is now) and the cancellation
// (CancelarPagamento, CancelarFatura: the payment's company code alone).
//
// The list holds one row per payment. Its LinhaExecucao::chave is {ID_RAS, ID_RP} on the
// acquisition side and {ID_RVS, ID_RF} on the sale side: the record's key first, then the
// payment's (the order of EstadoLinha::chaves of the payment). chaveParte is the record's
// client company (ID_ADQUIRENTE, ID_VENDEDOR) and nomeParte its name, so that the rows of two
// companies that share a name never share a batch; the list gives them sorted by CANCELADO,
// RETIFICACAO, the company's name, the company's key and the record.
//
// Each batch a run writes carries its kind (LoteGerado::tipo): the portal's upload kind 5 (RP)
// or 7 (RF) and the batch variant of a cancellation or rectification come from it
// (definicaoArquivo), never from flags of the form.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/XmlLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QList>
#include <QSqlDatabase>

// RegistroRP, RetificacaoRP, CancelamentoRP, or the RF kinds on the sale side.
TipoArquivo tipoArquivoPagamento(const LadoLote &lado, Movimento movimento);

// The movement's tree of a payment read with its rows (lePagamentoArquivo; the cancellation
// needs none). The registration and the rectification: NumeroRASEmpresa, IdPagamentoEmpresa,
// NumeroPagamento, DataPagamento, then an ItemPagamento per row in the order read, each with
// IdItemPagamentoEmpresa, NumeroOperacaoEmpresa (numeroOperacaoItem) and each amount only when
// it is not null (the sale side's names: NumeroRVSEmpresa, IdFaturaEmpresa, ItemFatura...). The
// cancellation: IdPagamentoEmpresa only. The payment is one that recusaArquivoPagamento lets
// through (a date, and on registration every amount paid).
DocumentoXml
documentoPagamento(const LadoLote &lado, Movimento movimento, const PagamentoArquivo &pagamento);

// The generators of the three runs, for geraLotes. Per ticked row: the payment is read again
// (a payment that is gone is passed over without a word); one whose record is gone is skipped
// with "RP <ID_RP> - RAS <ID_RAS> não encontrado!" ("RF ... - RVS ..."); one the registry would
// refuse is skipped with recusaArquivoPagamento's message (no rows, a null date, a row without
// its amount on registration). The cancellation reads no rows and checks no content. A payment
// ticked twice goes into the run's files once. Inside the group's transaction, at one moment
// taken once: the registration moves or adds the payment's history row (RAS_RP_REGISTRO,
// RVS_RF_REGISTRO; the other runs write none), and once the file is in its batch the payment
// gets the movement's stamps (ID_LOTE, ARQ_XML, DH_XML; _RETIF / DH_XML_RETIFICACAO; _CANC /
// DH_XML_CANCELAMENTO). CANCELADO, RETIFICACAO and the registry's number stay as they are.
GeradorRegistro geradorArquivoPagamento(const LadoLote &lado);
GeradorRegistro geradorArquivoPagamentoRetificacao(const LadoLote &lado);
GeradorRegistro geradorArquivoPagamentoCancelamento(const LadoLote &lado);

// The run of one of them over the list: Movimento::Registro, Retificacao or Cancelamento.
ResultadoExecucao geraArquivosPagamento(QSqlDatabase db,
                                        const LadoLote &lado,
                                        const QList<LinhaExecucao> &linhas,
                                        Movimento movimento);
