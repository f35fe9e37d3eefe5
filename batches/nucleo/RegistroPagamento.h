#pragma once

// The registry's answers for the payments (invoicings) of one record typed by hand (the RP and
// RF registration forms): the protocol of a payment's batch, and the numbers and dates of all
// of the record's payments. Written once for both sides over LadoLote; record rows change only
// through records/nucleo/EstadoRegistro, batch rows through LinhaLote. Throws ErroBanco.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/LoteDigitado.h" // ProtocoloGravado

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The name of a payment's number in messages: "Nº Reg. RP " and the payment's reference.
QString campoNumeroPagamento(const LadoLote &lado, const QString &pagamento);

// A typed protocol as it is stored: trimmed and upper-cased, so that the protocol forms read
// its kind.
QString protocoloDigitado(const QString &texto);

// The protocol the payment's batch row holds (trimmed); empty when the payment has no batch or
// its batch row is gone.
QString protocoloDoPagamento(QSqlDatabase db,
                             const LadoLote &lado,
                             const QString &registro,
                             const QString &pagamento);

// One transaction. An empty protocol writes nothing. The payment's batch row is the one
// poeProtocoloDigitado gives a typed protocol (the payment batch row that already holds it, its
// own, or a new one with DATA_PROCESSAMENTO = hoje, by default today by the environment's
// clock), and the batches it is in then follow their numbers (revisaLotesDigitados); tried
// again when another workstation's save held that batch. Throws Erro when the payment is gone
// or the protocol is not two letters and ten digits
// (recusaProtocoloDigitado).
ProtocoloGravado gravaProtocoloPagamento(QSqlDatabase db,
                                         const LadoLote &lado,
                                         const QString &registro,
                                         const QString &pagamento,
                                         const QString &protocolo,
                                         const QDate &hoje = {});

// A payment's answer as typed in the list: the number (its digits, empty for none) and the
// date (invalid for none).
struct NumeroPagamento
{
    QString pagamento;
    QString numero;
    QDate data;
};
// The numbers and dates of the record's payments, all in one transaction: a failure leaves
// every row as it was. The batches the payments are in then follow their numbers
// (revisaLotesDigitados): a batch in processing whose payments are all numbered is processed,
// also when another workstation saved its other numbers at the same moment (the save is tried
// again once that one is committed).
// Throws Erro when one of the payments is gone or a number typed (other than the stored one)
// does not fill its mask (recusaNumeroDigitado, naming the payment).
void gravaNumerosPagamento(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &registro,
                           const QList<NumeroPagamento> &numeros);
