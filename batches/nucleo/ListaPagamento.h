#pragma once

// The decisions of the payment and invoicing batch forms (RP, RF) over their in-memory list, one
// row per payment (invoicing) of a registered record: the kind of a row (registration,
// rectification, cancellation), what a run of the ticked rows holds, the list's order, the rows
// a run is given, the payments handed one by one to the portal's web forms, and the manual mark
// of a cancellation or a rectification.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "db/dataset/DataSet.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The kind of a row: a cancellation when its CANCELADO is -1, else a rectification when its
// RETIFICACAO is -1, else a registration.
Movimento movimentoDaLinha(const ClientDataSet &lista, int linha);
// The rows of the legends: "RP a Registrar" (CANCELADO and RETIFICACAO neither -1 nor 1),
// "RP a Retificar" (RETIFICACAO -1), "RP a Cancelar" (CANCELADO -1).
bool pagamentoARegistrar(const ClientDataSet &lista, int linha);
bool pagamentoARetificar(const ClientDataSet &lista, int linha);
bool pagamentoACancelar(const ClientDataSet &lista, int linha);

// The list's order: cancellations first, then rectifications, then registrations (the class),
// each kind by the client company's name, then its key (two companies of one name never share
// a batch or a CNPJ/CPF), then by record and payment.
int classeOrdemPagamento(const ClientDataSet &lista, int linha);
QStringList ordemListaPagamento(const LadoLote &lado);

enum class ConteudoPagamento {
    Nada,         // nothing ticked
    Misto,        // more than one kind ticked
    Registro,     // registrations only
    Retificacao,  // rectifications only
    Cancelamento, // cancellations only
};
ConteudoPagamento conteudoExecucaoPagamento(const ClientDataSet &lista, const QString &marca);

// Every list row, in list order, as the generation run takes it: the client company (the side's
// own party and its name) and the row's keys, the record's and the payment's (both trimmed).
QList<LinhaExecucao>
linhasExecucaoPagamento(const ClientDataSet &lista, const LadoLote &lado, const QString &marca);

// One payment (invoicing) handed to the portal's web forms.
struct PedidoPagamentoPortal
{
    int nTipoAcao = 0; // RP: 12 registers, 20 rectifies, 22 cancels; RF: 13, 21, 23
    QString id;        // ID_RAS, trimmed
    QString numero;    // NR_RAS, trimmed, as stored
    QString pagamento; // ID_RP, trimmed
    Movimento movimento = Movimento::Registro;
};
// The portal's kind of a movement on the side.
int tipoAcaoPagamento(const LadoLote &lado, Movimento movimento);
// The ticked rows in list order, each read again from the database (the record's registry
// number); a payment or a record gone since the list was made is left out.
QList<PedidoPagamentoPortal> pedidosPagamentoPortal(QSqlDatabase db,
                                                    const LadoLote &lado,
                                                    const ClientDataSet &lista,
                                                    const QString &marca);

// The prompt of the date box of a manual mark: "Data do Cancelamento:", "Data da Retificação:".
QString perguntaDataManualPagamento(Movimento movimento);
// The action of its audit row: "Cancelamento de RP em ", "Retificação de RP em ".
QString acaoManualPagamento(const LadoLote &lado, Movimento movimento);

// A cancellation (rectification) of a payment marked done by hand: CANCELADO (RETIFICACAO) 1 and
// its date, the batch columns left as they are and no history row, with the audit row (process
// kind RP or RF, "ID_RAS - ID_RP", acaoManualPagamento + the date) in the same transaction. False
// when the payment is gone (nothing written). Throws ErroBanco.
bool marcaConclusaoManualPagamento(QSqlDatabase db,
                                   const LadoLote &lado,
                                   const QString &id,
                                   const QString &pagamento,
                                   Movimento movimento,
                                   const QDate &data);
