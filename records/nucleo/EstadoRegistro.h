#pragma once

// The state changes of the registry records, written once for both sides over LadoLote: a
// record, an amendment (an operation added to a registered record) or a payment (invoicing)
// registered, rectified or cancelled, put in a batch or taken out of it, the batch's status
// and error text, the rows sent to the registry and the removals it confirmed, and the one
// history row of each rectification. Nothing else writes these columns.
//
// Each function takes the open connection. The writes of one call are one transaction, joined
// to the caller's when one is open (Transacao): a write-back with its audit row stays one.
// Throws ErroBanco.

#include "base/dados/LadoLote.h"

class Consulta;

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The kind of row a state belongs to.
enum class AlvoEstado {
    Registro,  // the RAS (RVS)
    Aditivo,   // an amendment: its operation row
    Pagamento, // an RP (RF)
};

// What a batch (or a direct send) does to a row.
enum class Movimento {
    Registro,
    Retificacao,
    Cancelamento, // payments only
};

const EstadoLinha &estadoLinha(const LadoLote &lado, AlvoEstado alvo);
// The batch columns of a movement; empty (existe() false) where the row has none.
const ColunasLote &colunasLote(const EstadoLinha &estado, Movimento movimento);
// The kind of row kept in `tabela` (RAS, RVS_OPERACAO, RAS_RP, ...); null for other tables.
const EstadoLinha *estadoDaTabela(const QString &tabela);

// The row's key values in the order of EstadoLinha::chaves. Texts are bound trimmed.
using ChaveEstado = QVariantList;

// How a deletion of a process keeps the batches the process leaves: the hook runs the deletion
// (apaga) inside the deletion's transaction, reads the batches the process (a record with its
// operations and payments, alvo Registro; or one operation, alvo Aditivo; or one payment, alvo
// Pagamento) was in before the rows go, and makes them follow the numbers of the processes they
// still carry afterwards. The batch state is not this library's: batches/nucleo gives the hook
// (excluiDosLotes), the caller passes it. Empty: the deletion alone.
using ExclusaoNosLotes = std::function<void(QSqlDatabase db,
                                            const LadoLote &lado,
                                            AlvoEstado alvo,
                                            const ChaveEstado &chave,
                                            const std::function<void()> &apaga)>;
// Runs apaga through the hook, or alone when there is none.
void excluiNosLotes(const ExclusaoNosLotes &nosLotes,
                    QSqlDatabase db,
                    const LadoLote &lado,
                    AlvoEstado alvo,
                    const ChaveEstado &chave,
                    const std::function<void()> &apaga);

// One change of one row, written in one statement; what is left unset stays as it is.
struct MudancaEstado
{
    QString numero; // the registry (amendment) number, with dataNumero; empty: unchanged
    QDate dataNumero;
    // Retificacao: the rectified mark 1 with dataConcluido; Cancelamento: the cancelled mark.
    std::optional<Movimento> concluido;
    QDate dataConcluido;
    // The movement's batch columns (ID_LOTE..., ARQ_XML...) emptied: sent without that batch.
    std::optional<Movimento> saiDoLote;
    std::optional<QString> status;    // the batch's STATUS for the row
    std::optional<QVariant> erroLote; // ERRO_LOTE; a null value empties it
    // Put in a batch (poeNoLote): the movement's batch key, XML file and moment.
    struct EntradaLote
    {
        Movimento movimento;
        int idLote = 0;
        QString arquivo;
        QDateTime momento;
    };
    std::optional<EntradaLote> entraNoLote;
};

// Applies changes, preparing each distinct statement once: an import of thousands of rows
// reuses a handful of statements. Destroy it before the transaction it ran in commits.
class GravadorEstado
{
public:
    explicit GravadorEstado(QSqlDatabase db);
    // The number of rows changed: 0 when the row is gone.
    int aplica(const EstadoLinha &estado, const ChaveEstado &chave, const MudancaEstado &mudanca);

private:
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_comandos;
};

// Registered by the registry: the number and its date, and the registration batch columns
// emptied. False (nothing written) when the row is gone.
bool marcaRegistrado(QSqlDatabase db,
                     const LadoLote &lado,
                     AlvoEstado alvo,
                     const ChaveEstado &chave,
                     const QString &numero,
                     const QDate &data);
// An amendment's registry answer typed by hand: its number and date, as typed (empty ones
// empty the columns), and what the form loaded of them.
struct NumeroAditivo
{
    int operacao = 0;
    QString numero;
    QDate data;
    // The number and date as loaded: when given, the row is written only while it still holds
    // them (another user's answer is kept).
    std::optional<QString> numeroCarregado{};
    QDate dataCarregada{};
};
// Writes the typed answers of a record's amendments (only rows with ADITIVO -1 are touched; no
// batch column) and takes the classification, DI and RE rows of the operations given a number
// that was not there before (or another) as sent (marcaAnexosRegistrados): a save of the date
// alone, and the record's other operations, keep their pending changes for a rectification.
// Returns the operations that could not be written (gone, no longer an amendment, or changed
// since they were loaded); with any, nothing at all is written. One transaction, joined to the
// caller's. Throws ErroBanco.
QList<int> gravaNumerosAditivo(QSqlDatabase db,
                               const LadoLote &lado,
                               const QVariant &registro,
                               const QList<NumeroAditivo> &aditivos);
// Rectified: the mark 1 with the day of momento, the rectification batch columns emptied
// (unless esvaziaLote is false) and the row's one history row at momento. False (nothing
// written) when the row is gone.
bool marcaRetificado(QSqlDatabase db,
                     const LadoLote &lado,
                     AlvoEstado alvo,
                     const ChaveEstado &chave,
                     const QDateTime &momento,
                     bool esvaziaLote = true);
// Cancelled (a payment): the mark 1 with its date and the cancellation batch columns emptied.
// False (nothing written) when the row is gone.
bool marcaCancelado(QSqlDatabase db,
                    const LadoLote &lado,
                    const ChaveEstado &chave,
                    const QDate &data);
// Waiting for rectification (a registered row changed): the mark -1, its date emptied, and the
// row out of any rectification batch (the batch key, file and moment emptied). False when the
// row is gone.
bool marcaRetificacaoPendente(QSqlDatabase db,
                              const LadoLote &lado,
                              AlvoEstado alvo,
                              const ChaveEstado &chave);
// Waiting for cancellation (a payment): the mark -1. Undone: the mark and its date emptied.
bool marcaCancelamentoPendente(QSqlDatabase db, const LadoLote &lado, const ChaveEstado &chave);
bool desfazCancelamentoPendente(QSqlDatabase db, const LadoLote &lado, const ChaveEstado &chave);
// The one history row of a rectified row: the first one found moved to momento, or added.
void gravaHistoricoRetificacao(QSqlDatabase db,
                               const LadoLote &lado,
                               AlvoEstado alvo,
                               const ChaveEstado &chave,
                               const QDateTime &momento);

// Put in a batch: the movement's batch key, the XML file and the moment it was written.
// False when the row is gone.
bool poeNoLote(QSqlDatabase db,
               const LadoLote &lado,
               AlvoEstado alvo,
               const ChaveEstado &chave,
               Movimento movimento,
               int idLote,
               const QString &arquivo,
               const QDateTime &momento);
// The batch key of the movement on rows of one kind, as the caller's transaction sees it (a null
// value: in no batch); nullopt when the row is gone or keeps no batch of that movement. A batch
// run reads it before it writes the row: another workstation's run that stamped the row since
// then makes the run's own stamp meet the engine's conflict. The statement is prepared once per
// transaction.
class LeituraLoteLinha
{
public:
    LeituraLoteLinha(QSqlDatabase db, const LadoLote &lado, AlvoEstado alvo, Movimento movimento);
    ~LeituraLoteLinha();
    std::optional<QVariant> le(const ChaveEstado &chave);
    // Many rows at once, one statement per lot of keys: each row found by textoChaveEstado of
    // its key; a row gone is left out. Empty when the kind of row keeps no such batch.
    QHash<QString, QVariant> le(const QList<ChaveEstado> &chaves);

private:
    const EstadoLinha &m_estado;
    std::unique_ptr<Consulta> m_consulta; // null: the kind of row keeps no such batch
    std::unique_ptr<Consulta> m_varias;
};
// A row's key as one text (its values trimmed), to find it among many.
QString textoChaveEstado(const ChaveEstado &chave);
// The ZIP name of the movement's batch on a row that keeps it (an amendment's operation:
// LOTE_ADITIVO, LOTE_ADITIVO_RETIF); nothing for the other rows. False when the row is gone.
bool poeNomeDoLote(QSqlDatabase db,
                   const LadoLote &lado,
                   AlvoEstado alvo,
                   const ChaveEstado &chave,
                   Movimento movimento,
                   const QString &zip);
// The registry's number and date typed by hand for a record: both written as given, an empty
// number or an invalid date emptying its column. No batch column is touched. False when the
// record is gone.
bool gravaNumeroDigitado(QSqlDatabase db,
                         const LadoLote &lado,
                         const QVariant &registro,
                         const QString &numero,
                         const QDate &data);
// The record's registration batch (ID_LOTE) pointed at idLote: a batch row created for a
// protocol typed by hand. False when the record is gone.
bool ligaAoLoteRegistro(QSqlDatabase db,
                        const LadoLote &lado,
                        const QVariant &registro,
                        int idLote);
// A payment's (invoicing's) registry number and date typed by hand, written as given: an empty
// number or an invalid date empties its column. No batch column is touched. False when the row
// is gone.
bool gravaNumeroPagamentoDigitado(QSqlDatabase db,
                                  const LadoLote &lado,
                                  const ChaveEstado &chave,
                                  const QString &numero,
                                  const QDate &data);
// The payment's registration batch (ID_LOTE) pointed at idLote: a batch row created for a
// protocol typed by hand. False when the row is gone.
bool ligaPagamentoAoLote(QSqlDatabase db,
                         const LadoLote &lado,
                         const ChaveEstado &chave,
                         int idLote);
// Taken out of a batch that is being deleted: the movement's batch key emptied where it still
// holds idLote. The XML file and its moment stay: they tell what was sent. False when the row
// is gone or no longer in that batch.
bool desvinculaDoLote(QSqlDatabase db,
                      const LadoLote &lado,
                      AlvoEstado alvo,
                      const ChaveEstado &chave,
                      Movimento movimento,
                      int idLote);
// An amendment's batch columns of the movement kept on the record row, emptied. False when
// the record is gone.
bool esvaziaLoteAditivoNoRegistro(QSqlDatabase db,
                                  const LadoLote &lado,
                                  Movimento movimento,
                                  const QVariant &registro);

// The rows of an operation that the registry keeps a copy of.
enum class Anexo {
    Enquadramento, // by ID_ENQUADRAMENTO
    DI,            // by NR_DI
    RE,            // by NR_RE
};
// The row typed into the registry: ENVIADO -1.
void marcaEnviado(QSqlDatabase db,
                  const LadoLote &lado,
                  Anexo anexo,
                  const QVariant &registro,
                  int operacao,
                  const QString &codigo);
// The removals the registry took: the rows waiting for removal (EXCLUSAO -1) of the record, or
// of one operation only, marked removed (1).
void confirmaExclusoes(QSqlDatabase db,
                       const LadoLote &lado,
                       const QVariant &registro,
                       std::optional<int> operacao = std::nullopt);

// The registry's answer typed by hand for a record (or for some of its operations): its
// classification, DI and RE rows taken as sent. A row waiting for removal (EXCLUSAO -1) becomes
// a sent removal (EXCLUSAO 1, ENVIADO -1); a live row is marked sent (ENVIADO -1) and keeps its
// EXCLUSAO; a removal already sent (EXCLUSAO 1) stays as it is. With operacoes given only the
// rows of those operations are touched. One transaction, joined to the caller's.
void marcaAnexosRegistrados(QSqlDatabase db,
                            const LadoLote &lado,
                            const QVariant &registro,
                            const QList<int> &operacoes = {});
