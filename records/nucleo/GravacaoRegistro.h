#pragma once

// The writes of a record (RAS or RVS) and of its regular operations, as named operations with
// no widgets, written once over the side descriptor: the record editor calls them, and so does
// an import or a test that saves a record with no window. Each one is a single transaction
// (joining one the caller holds) that ends with VR_TOTAL and the paid (invoiced) value
// recomputed from the stored rows; a failure anywhere leaves nothing of it behind. Those totals
// are derived, so a save run on its own that meets another workstation's save of the same record
// is tried again a few times (repeteEmConflito) before it gives up with "Registro alterado por
// outro usuário. Grave novamente.". Table and
// column names come from the side descriptor; every value is bound. They throw ErroBanco (Erro
// for a call without a key) and never show.

#include "base/dados/LadoLote.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EstadoRegistro.h" // ExclusaoNosLotes

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A stored row as its reader gives it: the value of a column by name (a null QVariant for null).
using LinhaLida = std::function<QVariant(const QString &coluna)>;

// The header of a record as the editor keeps it; the totals, the registry's columns and the
// batch marks are never part of it. Its values are written as the one record model shapes them
// (ModeloRegistro.h), the same as an import's.
struct RegistroDados
{
    QString id{};          // ID_RAS / ID_RVS, matched exactly as stored
    QString referencia{};  // REFERENCIA: the client's reference; blank stores null
    QString parte{};       // ADQ_VEND code of the client's own party (see LadoLote::parte)
    QString contraparte{}; // the other party; a code that is no number stores null
    QString moeda{};       // ID_MOEDA: trimmed, at most 3 characters, padded with zeros
    QString documento{};
    QString observacoes{};
    QString obsInterna{};
    std::optional<int> vinculoEmpresa{}; // VINCULO_EMPRESA, 0 to 4; empty: null

    bool operator==(const RegistroDados &) const = default;
};

// The header from a row its caller read (a form's dataset row, a query's row).
RegistroDados registroDaLinha(const LadoLote &lado, const LinhaLida &coluna);
// The header as stored, the key matched exactly; nullopt when no record has it.
std::optional<RegistroDados> leRegistro(QSqlDatabase db, const LadoLote &lado, const QString &id);

// Stores the header of a record.
// - `lido` empty: a new record, inserted (a key already taken is refused by the database);
// - `lido` given (the header as its caller read it): only the columns whose value differs from
//   `lido` are written, and only while the stored row still holds lido's values in them (or
//   already the values being written). A change another user saved since the read is refused
//   ("Registro não encontrado ou alterado por outro usuário") instead of overwritten, and a column
//   only the other user changed keeps that user's value. A record saved here leaves the simplified
//   editor (its mark null).
// In rectification mode (a registered record) the record is marked for the next rectification
// file, in a statement of its own; a new record is refused there (Erro). Returns the totals
// stored.
TotaisRegistro gravaRegistro(QSqlDatabase db,
                             const LadoLote &lado,
                             const RegistroDados &d,
                             const std::optional<RegistroDados> &lido = {},
                             bool retificacao = false);

// Deletes a record; its operations, classifications, linked numbers and payments (invoicings)
// go with it through the database. A record already gone is refused as changed by another user.
// The batches its processes leave follow the numbers of those they keep (nosLotes, in the same
// transaction; empty only where the caller re-derives them itself, as an import does). Tried
// again on a conflict with another workstation's save (repeteEmConflito).
void excluiRegistro(QSqlDatabase db,
                    const LadoLote &lado,
                    const QString &id,
                    const ExclusaoNosLotes &nosLotes = {});

// A regular operation of a record as the editor keeps it (the codes written as ModeloRegistro.h
// shapes them).
struct OperacaoDados
{
    int numero = 0; // ID_OPERACAO
    QString servico{};
    QString nbs{};
    QString pais{};
    std::optional<int> modo{}; // MODO_PRESTACAO as chosen; empty: null
    QDate inicio{};
    QDate conclusao{};
    std::optional<qint64> valor{}; // cents; empty stores null
    QString cnpjEmpregador{};
    bool empregadorExcluido = false; // EXCL_EMPREGADOR -1: the employer number is withdrawn

    bool operator==(const OperacaoDados &) const = default;
};

// The operation from a row its caller read; as stored, nullopt when there is none.
OperacaoDados operacaoDaLinha(const LinhaLida &coluna);
std::optional<OperacaoDados>
leOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero);

struct OperacaoGravada
{
    int numero = 0; // the number the operation is stored under
    TotaisRegistro totais;
};

// Stores an operation of the record `idRegistro`, as gravaRegistro stores a header:
// - `lido` empty: a new operation, inserted under the next free number of the record (the one
//   shown when it was added may have been taken meanwhile by another workstation: the number
//   stored comes back);
// - `lido` given: only the columns that differ from it, while the stored row still holds
//   them.
// Rectification mode marks the record and refuses a new operation (Erro). Returns the number
// and the totals stored.
OperacaoGravada gravaOperacao(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &idRegistro,
                              const OperacaoDados &d,
                              const std::optional<OperacaoDados> &lido = {},
                              bool retificacao = false);

// Why an operation may not be deleted, empty when it may: payment (invoicing) rows point to it,
// and the database would leave them behind, counted in the paid value and copied by a
// duplication. The text names the RPs (RFs) that hold them, for the user to delete them first.
QString recusaExclusaoOperacao(QSqlDatabase db,
                               const LadoLote &lado,
                               const QString &idRegistro,
                               int numero);

// Deletes an operation (its classifications and linked numbers go with it) and stores the
// totals again; a record left without operations gets a total of 0. An operation that
// recusaExclusaoOperacao refuses is refused here too (Erro with its text), nothing changed. The
// batch an amendment leaves follows the numbers of those it keeps (nosLotes, in the same
// transaction; empty only where the caller re-derives it itself).
TotaisRegistro excluiOperacao(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &idRegistro,
                              int numero,
                              const ExclusaoNosLotes &nosLotes = {});
