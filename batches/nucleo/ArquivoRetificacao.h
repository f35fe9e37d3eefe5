#pragma once

// The rectification file of a record (RetificarRAS, RetificarRVS), written once for both sides
// over LadoLote: the record again with every operation, and only the classification, RE and DI
// rows still to be sent (new, changed, or excluded with their exclusion mark), as the registry
// takes a rectification. The sale side is the acquisition side with the parties swapped: the
// acquirer is the counterparty written, the seller the client company, and a classification
// carries its RC number, while the employer's CNPJ belongs to the acquisition side only.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/XmlLote.h"

#include <QSqlDatabase>
#include <QString>

// The generator for geraLotes(db, TipoArquivo::RetificacaoRAS (RetificacaoRVS), ...): per ticked
// row (its key ID_RAS, ID_RVS) it reads the record with its pending rows, refuses what the
// registry would refuse (record or counterparty missing, no operations, recusaArquivoRegistro),
// and otherwise, at one moment taken once: marks the rows written (sent; an exclusion sent),
// stamps DH_XML_RETIF on the operations, adds one history row, and builds the tree. The file's
// stamps (ID_LOTE_RETIF, ARQ_XML_RETIF, DH_XML_RETIF) go on the record once it is in its batch.
// A record ticked twice in one run is written once: a batch rectifies a record only once.
GeradorRegistro geradorArquivoRetificacao(const LadoLote &lado);

// CodigoMoeda goes only with a record that no live payment (invoicing) ties to its currency:
// false when any payment row of any of its operations belongs to an RP (RF) that is live
// (pagamentoVivo) or missing, whichever operation or row it is.
bool moedaNaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// An Operacao of a rectification file: its values, the removal of the employer's CNPJ
// (acquisition side) and the classification, RE and DI rows it was read with, each in its own
// container with its RC number (sale side) and then its exclusion mark when the exclusion is
// pending. Shared by the record's and the amendment's rectification files.
ElementoXml &operacaoRetificacao(ElementoXml &raiz,
                                 const LadoLote &lado,
                                 const IdentidadeRegistro &identidade,
                                 const OperacaoArquivo &op);

// The RetificarRAS (RetificarRVS) tree of a record read with its pending rows, in the file's
// order; CodigoMoeda when comMoeda; the counterparty's state left out of the address when
// semEstado.
DocumentoXml arvoreRetificacao(const LadoLote &lado,
                               const RegistroArquivo &registro,
                               bool comMoeda,
                               bool semEstado);
