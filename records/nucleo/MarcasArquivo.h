#pragma once

// What a record's batch file leaves on the record's rows besides the batch stamps of
// EstadoRegistro: the rows written into a rectification file, the file's moment on the
// operations, and the rectification history, one row per file. Written once for both sides
// over LadoLote; every value is bound. Each call joins the caller's transaction when one is
// open. Throws ErroBanco.

#include "app/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A classification, DI or RE row written into the record's rectification file: ENVIADO -1 and,
// when it went as an exclusion (EXCLUSAO -1), EXCLUSAO 1, so that no later file carries it
// again. Only rows still pending for a rectification (linhaPendenteRetificacao) change.
void marcaEscritoNaRetificacao(QSqlDatabase db,
                               const LadoLote &lado,
                               Anexo anexo,
                               const QVariant &registro,
                               int operacao,
                               const QString &codigo);

// The moment of the record's file of the movement (DH_XML, DH_XML_RETIF) on every operation
// of the record: the operations carry the record's own stamp.
void carimbaOperacoes(QSqlDatabase db,
                      const LadoLote &lado,
                      Movimento movimento,
                      const QVariant &registro,
                      const QDateTime &momento);

// One more history row of the row's rectifications (RAS_RETIFICACAO...), at momento: each file
// written keeps its own row, unlike gravaHistoricoRetificacao, which keeps one per row.
void acrescentaHistoricoRetificacao(QSqlDatabase db,
                                    const LadoLote &lado,
                                    AlvoEstado alvo,
                                    const ChaveEstado &chave,
                                    const QDateTime &momento);
