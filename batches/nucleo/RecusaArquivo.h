#pragma once

// Whether a record can give a batch file the registry accepts (its published layout 2.0). A
// record that cannot is skipped with a message naming the record, the field and the rule,
// instead of going out in a file that the upload refuses. One function per file family; each
// returns the refusal, every broken rule on a line of its own ("\r" between them), or an empty
// text when the file may be written.
//
// The rules:
// - mode of supply other than 1, 2 or 4 in an operation (3 belongs to the RPC);
// - a counterparty with neither NIF nor a NIF reason (MOTIVO_NIF 0 or 1), or not found;
// - an operation value of 0 or less in registration and amendment files; no value in any file;
// - a NumeroOperacaoEmpresa or IdPagamentoEmpresa (IdFaturaEmpresa) as written longer than 10
//   characters;
// - two operations of a record (two payment rows of different operations) that would get the
//   same NumeroOperacaoEmpresa, by which the registry finds operations;
// - a NumeroRASEmpresa (NumeroRVSEmpresa) that comes out blank (reference sent, but empty);
// - in a payment (invoicing) registration file, a blank number (DOCUMENTO) or a row without its
//   paid (invoiced) amount;
// - a null date the file carries: "<record>: <date> não informada!";
// - an employer's CNPJ (CnpjGastoPessoal) in an operation of a client company that is not a
//   natural person (its PESSOA, or a CNPJ/CPF of other than 11 digits when PESSOA is empty).
// A record without operations and a payment without rows keep their own messages.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/DadosArquivo.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QString>
#include <QVariant>

#include <optional>

// "RAS X não encontrado!"
QString recusaNaoEncontrado(const LadoLote &lado, const QString &idRegistro);
// "RAS X não possui Operações cadastradas!"
QString recusaSemOperacoes(const LadoLote &lado, const QString &idRegistro);
// "RAS X: Vendedor 7 não encontrado!" ("RVS X: Adquirente 7 ..."): the record's counterparty,
// by its key, is not in ADQ_VEND ("RAS X: Vendedor não encontrado!" when the record names none).
QString recusaContraparteAusente(const LadoLote &lado,
                                 const QString &idRegistro,
                                 const QVariant &contraparte);
// "ATENÇÃO!\rRP " + NR_RP + " - RAS " + ID_RAS + "\rnão contém nenhum Pagamento cadastrado!"
// (RF, RVS and "Faturamento" on the sale side). `numero` is the registry number, empty until
// the payment is registered.
QString recusaSemItens(const LadoLote &lado, const QString &numero, const QString &idRegistro);
// A null date a file needs: mensagemDataNaoInformada (batches/nucleo/ValoresLote.h).

// "RAS X: gerado por outro usuário no lote RASACME14122026101530.zip": the row was put in a
// batch by another run after the list was read. `nome` as the names below give it.
QString recusaGeradoPorOutro(const QString &nome, const QString &lote);

// How the refusals name what they speak of: "RAS X", "RAS X - Operação 2", "RP 2401123 - RAS X".
QString nomeRecusaRegistro(const LadoLote &lado, const QString &idRegistro);
QString nomeRecusaOperacao(const LadoLote &lado, const QString &idRegistro, int idOperacao);
QString nomeRecusaPagamento(const LadoLote &lado, const PagamentoArquivo &pagamento);

// The date names of the files: "Data de Início", "Data de Conclusão", "Data de Pagamento"
// ("Data de Faturamento").
QString tituloDataInicio();
QString tituloDataConclusao();
QString tituloDataPagamento(const LadoLote &lado);

// A record's registration (Movimento::Registro) or rectification file (RAS, RVS).
QString
recusaArquivoRegistro(const LadoLote &lado, Movimento movimento, const RegistroArquivo &registro);
// The same for the record as it was read (nullopt: not found), in the order the run says it: not
// found, no operations, counterparty missing, then the registry's rules.
QString recusaRegistroLido(const LadoLote &lado,
                           Movimento movimento,
                           const QString &idRegistro,
                           const std::optional<RegistroArquivo> &registro);

// An amendment's registration or rectification file, for the operation idOperacao of a record
// read with that operation only (or with all of them).
QString recusaArquivoAditivo(const LadoLote &lado,
                             Movimento movimento,
                             const RegistroArquivo &registro,
                             int idOperacao);

// A payment's (invoicing's) registration, rectification or cancellation file.
QString recusaArquivoPagamento(const LadoLote &lado,
                               Movimento movimento,
                               const PagamentoArquivo &pagamento);
