#pragma once

// The decisions of the record batch forms (RAS, RVS) over their in-memory list: what a run of
// the ticked rows holds, the rows it is given, the records handed one by one to the portal's
// web forms, the lookup that ticks a record, and the manual rectification mark.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "db/Catalogo.h"
#include "db/dataset/DataSet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// A list row waits for a rectification when its RETIFICACAO is -1; any other is a registration.
bool linhaDeRetificacao(const ClientDataSet &lista, int linha);
// The rows of the legend "RAS a Registrar": RETIFICACAO neither -1 nor 1.
bool linhaARegistrar(const ClientDataSet &lista, int linha);

enum class ConteudoExecucao {
    Nada,        // nothing ticked
    Misto,       // registrations and rectifications ticked together
    Registro,    // registrations only
    Retificacao, // rectifications only
};
ConteudoExecucao conteudoExecucao(const ClientDataSet &lista, const QString &marca);

// The row's batch keys (ID_LOTE, ID_LOTE_RETIF, ID_LOTE_CANC of the kind of row `estado`) that
// the list holds, as it read them: what a run compares with the row's keys when it reaches it.
QHash<QString, QVariant>
lotesLidos(const ClientDataSet &lista, int linha, const EstadoLinha &estado);

// Every list row, in list order, as the generation run takes it: the client company (the side's
// own party, ID_ADQUIRENTE or ID_VENDEDOR, and its name) and the record's key.
QList<LinhaExecucao>
linhasExecucao(const ClientDataSet &lista, const LadoLote &lado, const QString &marca);

// One record handed to the portal's web forms.
struct PedidoRegistroPortal
{
    int nTipoAcao = 0; // 10 (11 on the sale side) registers, 14 (15) rectifies
    QString id;        // ID_RAS, trimmed
    QString numero;    // NR_RAS of a rectification, trimmed
    QString cnpjCpf;   // the client company's CNPJ/CPF, trimmed
    bool retificacao = false;
};
// The ticked rows in list order, each read again from the database (its registry number, the
// client company's CNPJ/CPF); a record gone since the list was made is left out.
QList<PedidoRegistroPortal> pedidosRegistroPortal(QSqlDatabase db,
                                                  const LadoLote &lado,
                                                  const ClientDataSet &lista,
                                                  const QString &marca);

// The lookup of F2: the records with no registry number or waiting for a rectification.
CondicaoSql condicaoPesquisaLote(const LadoLote &lado);
// The row whose key equals the text without regard to case and outer blanks; -1 for none.
int linhaDaChave(const ClientDataSet &lista, const QString &coluna, const QString &chave);

// The date typed in "Data da Retificação:" (dd/mm/yyyy); nullopt when it is no date.
std::optional<QDate> dataRetificacaoManual(const QString &texto);
// The rectification marked done by hand: RETIFICACAO 1 and DATA_RETIFICACAO, with the audit row
// (process kind the side's name, the record's key, `acao` + the date) in the same transaction.
// False when the record is gone (nothing written). Throws ErroBanco.
bool marcaRetificacaoManual(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            const QDate &data,
                            const QString &acao);
