#pragma once

// The batches of the registry's answers typed by hand (the registration forms of records,
// amendments and payments): the batch row a typed protocol goes to, and the state the typed
// numbers give the batches that carry them. Written once for both sides over LadoLote; record
// rows change only through records/nucleo/EstadoRegistro, batch rows through LinhaLote. Each
// function joins the caller's transaction. Throws ErroBanco.

#include "base/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h" // AlvoEstado, ChaveEstado

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a protocol typed for a process left: the process's batch afterwards (0 when none) and
// whether the process was linked to another batch row (a new one, or the protocol's).
struct ProtocoloGravado
{
    int idLote = 0;
    bool ligado = false;
};

// A protocol (not empty, as stored: protocoloDigitado) typed for one record or payment (alvo;
// amendments keep no protocol) whose batch is idLote (0: none) and whose number is numero. A
// registry protocol names one batch: a process with no batch, one whose batch row is gone, or
// one alone in a row typed for it (no file name, no other process of its kind) joins the batch
// row of its kind that already holds the protocol (a file of that kind, or processes tied to
// it), when there is one, and the row typed for it alone goes when nothing holds it any more.
// Otherwise a process whose batch row exists gets the protocol on that row, and one with no
// batch row gets a new one (next ID_LOTE; DATA_PROCESSAMENTO = dia when valid). The process's
// batch column follows its row. The batch's STATUS becomes "EP" (in processing) when it has
// none and the process has no number yet (statusDoProtocolo); otherwise it stays.
ProtocoloGravado poeProtocoloDigitado(QSqlDatabase db,
                                      const LadoLote &lado,
                                      AlvoEstado alvo,
                                      const ChaveEstado &chave,
                                      int idLote,
                                      const QString &numero,
                                      const QString &protocolo,
                                      const QDate &dia);

// The batches whose state the typed numbers changed.
struct LotesRevisados
{
    QList<int> processados; // closed: every process numbered
    QList<int> reabertos;   // back in processing: a number cleared again
};
// Every batch that carries one of the rows given (of kind alvo, by any of its batch columns)
// follows the numbers typed, as a return file would leave it: a batch in processing (EP) whose
// processes are all numbered (sqlProcessosNumerados) is processed (fechaLoteDigitado), and
// every process it carries gets its state (STATUS "PS"); while any is without its number it
// stays in processing. A batch closed that way whose processes are no longer all numbered goes
// back to processing (reabreLoteDigitado), its processes with it (STATUS "EP"). A batch the
// registry answered (its return file read, or any state but EP) keeps its state. Called by
// every save of typed answers inside its transaction, after the writes.
LotesRevisados revisaLotesDigitados(QSqlDatabase db,
                                    const LadoLote &lado,
                                    AlvoEstado alvo,
                                    const QList<ChaveEstado> &chaves);
