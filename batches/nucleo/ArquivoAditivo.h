#pragma once

// The files of an amendment (an operation added to a registered record): its registration
// (IncluirAditivo) and its rectification (RetificarAditivo), written once for both sides over
// LadoLote. The list holds one row per operation (its key ID_RAS (ID_RVS), ID_OPERACAO), and each
// ticked operation gets a document of its own: the record's number and that one Operacao, sent
// under the operation's own number. The return file answers one operation per file name, so each
// operation's stamps name the file that holds it alone, and no operation reaches a batch twice in
// one run.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QList>
#include <QSqlDatabase>

// AditivoRAS, RetifAditivoRAS, AditivoRVS or RetifAditivoRVS.
TipoArquivo tipoArquivoAditivo(const LadoLote &lado, Movimento movimento);

// The generator of the amendment run, for geraLotes: the ticked operation read with every
// classification, RE and DI row; a record that is gone is passed over without a word; an
// operation the registry would refuse (recusaArquivoAditivo: a null date, no value...) is skipped
// with its message. Otherwise every row written is marked sent (ENVIADO -1), so that later files
// know what the registry holds, and once the file is in its batch the operation gets the
// amendment stamps (ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, DH_XML_ADITIVO), inside the group's
// transaction.
GeradorRegistro geradorArquivoAditivo(const LadoLote &lado);

// The generator of the amendment rectification run: the operation with only the rows not sent
// yet and the exclusions still to be sent (each with its exclusion mark), the removal of the
// employer's CNPJ, the RC numbers of the sale side. The rows written end sent (an exclusion sent:
// EXCLUSAO 1), the operation gets one more history row (RAS_ADITIVO_RETIFICACAO) and, once in its
// batch, the amendment rectification stamps. RETIF_ADITIVO stays as it is until the registry
// answers.
GeradorRegistro geradorArquivoAditivoRetificacao(const LadoLote &lado);

// The run of either over the list: Movimento::Registro or Movimento::Retificacao.
ResultadoExecucao geraArquivosAditivo(QSqlDatabase db,
                                      const LadoLote &lado,
                                      const QList<LinhaExecucao> &linhas,
                                      Movimento movimento);
