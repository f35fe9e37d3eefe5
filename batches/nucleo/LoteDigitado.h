#pragma once

// The batches of the registry's answers typed by hand (the registration forms of records,
// amendments and payments): the batch row a typed protocol goes to, and the state the numbers
// give the batches that carry them, whichever way a number came (typed, the portal's own forms,
// an import) or a process left its batch. Written once for both sides over LadoLote; record
// rows change only through records/nucleo/EstadoRegistro, batch rows through LinhaLote. Each
// function joins the caller's transaction. Throws ErroBanco.

#include "base/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h" // AlvoEstado, ChaveEstado

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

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
// Every batch given follows the numbers of the processes it carries, as a return file would
// leave it: a batch in processing (EP) whose processes are all numbered (sqlProcessosNumerados)
// is processed (fechaLoteDigitado), and every process it carries gets its state (STATUS "PS");
// while any is without its number it stays in processing. A batch closed that way whose
// processes are no longer all numbered goes back to processing (reabreLoteDigitado), its
// processes with it (STATUS "EP"). A batch the registry answered (its return file read, or any
// state but EP) keeps its state, and so does a batch that carries no process any more (all left
// it): the registry still answers its protocol. Each batch row is held (reservaLoteDigitado)
// before its processes are read, in key order, so that saves on two workstations that number a
// batch's last processes take turns: the second is refused as a concurrent change (ErroMotor)
// and, tried again by its save (repeteEmConflito), sees the first one's numbers. Joins the
// caller's transaction; called by every write of a registry number (or mark) and every
// departure of a process from its batch, after the writes.
LotesRevisados revisaLotes(QSqlDatabase db, const LadoLote &lado, const QList<int> &lotes);

// The batches that carry one of the rows given (of kind alvo, by any of its batch columns),
// and the batches the rows left (lotesDeixados: read with lotesDosProcessos before the write
// that took them out), follow the numbers (revisaLotes). Called by every save of typed answers
// inside its transaction, after the writes.
LotesRevisados revisaLotesDigitados(QSqlDatabase db,
                                    const LadoLote &lado,
                                    AlvoEstado alvo,
                                    const QList<ChaveEstado> &chaves,
                                    const QList<int> &lotesDeixados = {});

// The batches the rows given (of kind alvo) are tied to by any of their batch columns, in key
// order.
QList<int> lotesDosProcessos(QSqlDatabase db,
                             const LadoLote &lado,
                             AlvoEstado alvo,
                             const QList<ChaveEstado> &chaves);
// The batches a record, its operations and its payments (invoicings) are tied to by any of
// their batch columns, in key order: read before a write that deletes or replaces them.
QList<int> lotesDoRegistro(QSqlDatabase db, const LadoLote &lado, const QString &registro);

// A process deleted by hand (alvo Registro: a record with its operations and payments; alvo
// Aditivo: one operation; alvo Pagamento: one payment), the deletion run by apaga: the batches it
// was in (read before the rows go) follow the numbers of the processes they still carry
// (revisaLotes): a batch in processing whose remaining processes are all numbered is processed, and
// a batch left with no process keeps its state. One transaction joined to the caller's. The
// records/nucleo deletions take it as their ExclusaoNosLotes.
void excluiDosLotes(QSqlDatabase db,
                    const LadoLote &lado,
                    AlvoEstado alvo,
                    const ChaveEstado &chave,
                    const std::function<void()> &apaga);

// The registry's answer for one process given outside its batch (the portal's own forms, the
// "&Registrar" of the registration forms): the process is registered (marcaRegistrado),
// rectified (marcaRetificado) or cancelled (marcaCancelado), which takes it out of that
// movement's batch, and the batches it was and is in follow their numbers (revisaLotes): a
// batch in processing whose other processes all hold their numbers is processed. One
// transaction joined to the caller's. False (nothing written) when the row is gone.
bool registraForaDoLote(QSqlDatabase db,
                        const LadoLote &lado,
                        AlvoEstado alvo,
                        const ChaveEstado &chave,
                        const QString &numero,
                        const QDate &data);
bool retificaForaDoLote(QSqlDatabase db,
                        const LadoLote &lado,
                        AlvoEstado alvo,
                        const ChaveEstado &chave,
                        const QDateTime &momento,
                        bool esvaziaLote = true);
bool cancelaForaDoLote(QSqlDatabase db,
                       const LadoLote &lado,
                       const ChaveEstado &chave,
                       const QDate &data);
