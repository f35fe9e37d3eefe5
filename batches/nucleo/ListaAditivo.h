#pragma once

// The decisions of the amendment batch forms (RAS, RVS) over their in-memory list, one row per
// amendment operation: the rows a run is given, the operations handed one by one to the
// portal's web forms, and the manual mark of an amendment rectification. What a run holds
// (conteudoExecucao) and the legends' rows are those of the record batch forms (ListaLote.h):
// the list's RETIFICACAO is the operation's RETIF_ADITIVO.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "db/dataset/DataSet.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Every list row, in list order, as the generation run takes it: the client company (the
// side's own party) and the row's keys, the record's (trimmed) and the operation's number.
QList<LinhaExecucao>
linhasExecucaoAditivo(const ClientDataSet &lista, const LadoLote &lado, const QString &marca);

// One amendment operation handed to the portal's web forms.
struct PedidoAditivoPortal
{
    int nTipoAcao = 0; // 16 (17 on the sale side) registers, 18 (19) rectifies
    QString cnpjCpf;   // the client company's CNPJ/CPF, trimmed
    QString id;        // ID_RAS, trimmed
    QString numero;    // NR_RAS, trimmed, as stored
    QString operacao;  // ID_OPERACAO
    bool retificacao = false;
};
// The ticked rows in list order, each read again from the database (the record's registry
// number, the client company's CNPJ/CPF); an operation or a record gone since the list was made
// is left out.
QList<PedidoAditivoPortal> pedidosAditivoPortal(QSqlDatabase db,
                                                const LadoLote &lado,
                                                const ClientDataSet &lista,
                                                const QString &marca);

// The action of the audit row of a manual amendment rectification.
inline const QString AcaoRetificacaoAditivo = QStringLiteral("Retificação de Aditivo em ");

// An amendment rectification marked done by hand: RETIF_ADITIVO 1 and DATA_RETIF_ADITIVO, with
// the audit row (process kind the side's name, "ID_RAS - ID_OPERACAO", AcaoRetificacaoAditivo +
// the date) in the same transaction. False when the operation is gone (nothing written).
// Throws ErroBanco.
bool marcaRetificacaoManualAditivo(
    QSqlDatabase db, const LadoLote &lado, const QString &id, int operacao, const QDate &data);
