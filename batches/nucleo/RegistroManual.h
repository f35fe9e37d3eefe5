#pragma once

// The registry's answer for one record typed by hand (the record registration forms): what the
// form shows of the record, and the save of the number, the date and the batch's protocol.
// Written once for both sides over LadoLote. Throws ErroBanco.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ListaLote.h"      // PedidoRegistroPortal
#include "records/nucleo/EstadoRegistro.h" // NumeroAditivo

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

struct RegistroManual
{
    QString registro;   // ID_RAS, trimmed
    QString referencia; // REFERENCIA
    // The parties as shown, "<id> - <name>" (empty when the party row is missing): the client's
    // own party (the acquirer of a RAS, the seller of an RVS) and the other one.
    QString parte;
    QString contraparte;
    QString cnpjParte; // the client's party document, for the portal; empty when missing
    QString moeda;     // "<id> - <description>", empty when missing
    QString simbolo;   // the currency's symbol, empty when missing
    QVariant valorTotal;
    QVariant valorPagamentos; // VR_PAGO (VR_FATURA)
    QString documento;
    QString numero;           // NR_RAS, trimmed
    QDate data;               // DATA_REGISTRO_RAS
    bool retificacao = false; // RETIFICACAO -1
    int idLote = 0;           // the record's registration batch, 0 when none
    bool loteExiste = false;  // that batch row is there
    QString protocolo;        // the batch row's PROTOCOLO (trimmed), when it is there
    QString status;           // and its STATUS
};

// The record of the reference (as given, not trimmed further); nothing when it is not there.
std::optional<RegistroManual>
leRegistroManual(QSqlDatabase db, const LadoLote &lado, const QString &referencia);

// What the form saves: the number (its digits, empty for none), the date (invalid for none)
// and the protocol as typed.
struct GravacaoRegistroManual
{
    QString registro{};
    QString numero{};
    QDate data{};
    QString protocolo{};
};

// The STATUS a typed protocol gives the batch: "EP" (in processing) when the batch has none, a
// protocol is typed and the record has no number yet; otherwise nothing changes.
std::optional<QString>
statusDoProtocolo(const QString &statusAtual, const QString &protocolo, const QString &numero);

// One transaction: the record's number and date, every classification, DI and RE row of the
// record marked as sent (marcaAnexosRegistrados) when the number is new or another than the
// stored one (a save of the date or the protocol alone leaves them), and the batch row. A
// typed number (other than the stored one) that does not fill its mask, or a protocol not of
// the registry's shape, is refused (Erro naming it) before anything is written. A typed
// protocol goes where poeProtocoloDigitado puts it: the record batch row that already holds it
// (one batch row per protocol, not one per record), the record's own batch row, or a new one
// (next ID_LOTE, DATA_PROCESSAMENTO today by the environment's clock), the record's ID_LOTE
// pointed at it. An empty protocol empties the protocol of the record's batch row, when it has
// one, and writes no batch row otherwise. Then the batches the record is in follow their
// numbers (revisaLotesDigitados). Returns the record's batch afterwards (0 when none). Throws
// Erro when the record is gone.
int gravaRegistroManual(QSqlDatabase db, const LadoLote &lado, const GravacaoRegistroManual &g);

// The typed answers of a record's amendments (gravaNumerosAditivo) and the batches the
// amendments are in following their numbers (revisaLotesDigitados), in one transaction joined to
// the caller's. Returns the operations that could not be written; with any, nothing is written.
QList<int> gravaAditivosDigitados(QSqlDatabase db,
                                  const LadoLote &lado,
                                  const QVariant &registro,
                                  const QList<NumeroAditivo> &aditivos);

// "&Registrar" on the record: the rectification flow (14, 15 on the sale side) with the number
// the form holds when RETIFICACAO is -1, the registration flow (10, 11) otherwise; the client's
// party document as read.
PedidoRegistroPortal
pedidoRegistroManual(const LadoLote &lado, const RegistroManual &r, const QString &numero);
