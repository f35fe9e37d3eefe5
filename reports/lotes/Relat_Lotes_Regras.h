#pragma once

// The batch report of both sides, without windows: the batch kinds and their boxes, the state
// filter, the batch query (one row per process of a batch, every value bound) and the fold of
// its rows into one row per batch.

#include "reports/base/FiltroRelatorio.h"
#include "reports/motor/Relatorio.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

class DadosRelatorio;
struct LadoLote;

// Which process of a batch a kind carries: the record, an amended operation or a payment.
enum class ProcessoLote { Registro, Aditivo, Pagamento };

// One of the seven kinds of batch: its box, the batch table's ZIP name column that marks it, the
// process column that ties a process to a batch of that kind, and the text the report prints.
struct TipoLoteRelatorio
{
    QString caixa;     // cbRAS, cbRAS_Retif, cbAditivo, ... (sale side cbRVS, ..., cbRF_Canc)
    QString rotulo;    // "RAS", "RAS - Retificação", "Aditivo", ... "RP - Cancelamento"
    QString coluna;    // LOTE, LOTE_RETIF, LOTE_ADITIVO, LOTE_ADITIVO_RETIF, LOTE_RP, ...
    QString descricao; // TIPO_LOTE: "RAS - Registro" ... "RAS - Cancel. RP"
    ProcessoLote processo;
    QString tabela; // the process table: RAS, RAS_OPERACAO, RAS_RP
    QString idLote; // its batch key of this kind: ID_LOTE, ID_LOTE_RETIF, ID_LOTE_ADITIVO, ...
};
constexpr int kTiposLote = 7;
// In the order of the boxes on the form, which is also the order the kind is told by: a batch
// that went out in a file has one ZIP name column filled, and the first filled one decides. A
// batch row with no ZIP name (one written for a protocol typed by hand) takes the kind of the
// processes tied to it by its key, the first kind in this order that has one; with neither it
// has no kind and is not listed.
const std::array<TipoLoteRelatorio, kTiposLote> &tiposLote(const LadoLote &lado);

// "Situação Lote:" lines, in the list's order; the blank line and no choice filter nothing.
enum class SituacaoLoteRelatorio { Qualquer, NaoEnviado, EmProcessamento, Processado, Falha };
QStringList itensSituacaoLote();
// The line of the list (0 the blank line; -1 none chosen).
SituacaoLoteRelatorio situacaoDoItem(int indice);

// "Selecionar Todos" follows the seven boxes only downwards: after a click on one of them it
// stays ticked only if it was and all seven still are.
bool todosAposClique(const std::array<bool, kTiposLote> &tipos, bool todos);

struct FiltroLotes
{
    std::optional<qint64> parte;          // the client's party (RAS acquirer, RVS seller)
    QDate inicial, final;                 // both valid: batches processed within
    std::array<bool, kTiposLote> tipos{}; // none ticked: every kind
    SituacaoLoteRelatorio situacao = SituacaoLoteRelatorio::Qualquer;
    bool temPeriodo() const { return inicial.isValid() && final.isValid(); }
};

// A statement with positional '?' markers and their values, in order.
struct ConsultaLotes
{
    QString sql;
    QVariantList valores;
};

// Every batch of the side that has a kind (tiposLote: by its ZIP name, else by its processes),
// joined to the records, amended operations, payments and payment rows that point to it (outer
// joins: a batch whose processes are gone is still there), each distinct row once, in batch key
// order and then process key order. A batch without ZIP name has an empty ARQ_LOTE. The batch's
// state is the one it shows (estadoMostrado: a batch registered by hand shows processed), and
// the state filter selects by it through the batch state's rules. Columns: the batch's own
// (L.*, STATUS as shown, and ID_TIPO_LOTE, its kind's place in tiposLote from 1), TIPO_LOTE,
// ARQ_LOTE, TIPO_PROC, ID_RAS, REFERENCIA, ID_ADQUIRENTE, NR_RAS, ID_LOTE_RAS (the record's
// ID_LOTE), ID_LOTE_RETIF, STATUS_PROC, ID_ADQ_VEND, ADQUIRENTE, ID_RAS_OPER, ID_OPERACAO,
// ID_LOTE_ADITIVO, ID_LOTE_ADITIVO_RETIF, ID_RAS_RP, ID_LOTE_RP, ID_LOTE_RP_CANC, ID_LOTE_RP_RETIF,
// NR_RP, ID_RAS_RP_DADOS, ID_RP_DADOS, ID_OPERACAO_RP_DADOS (sale side with RVS, RF, ID_VENDEDOR
// and VENDEDOR). STATUS_PROC is the process's status; for a process without one, "PS" when it
// is of a registration batch and has its registry number, else its batch's state as shown.
ConsultaLotes consultaLotes(const LadoLote &lado, const FiltroLotes &f);

// One row per batch (ID_LOTE, ID_ADQUIRENTE, ADQUIRENTE, ARQ_LOTE, TIPO_LOTE, PROTOCOLO,
// DATA_PROCESSAMENTO, STATUS, ERRO_LOTE; sale side ID_VENDEDOR, VENDEDOR), taken from the
// first of its rows in the query's order. Throws Erro when a column is missing.
LinhasRelatorio dobraLotes(const LadoLote &lado, const LinhasRelatorio &linhas);

// Names of the side's report: layout "RAS_Lotes", file name stem "RAS_LOTES" (sale side
// "RVS_Lotes", "RVS_LOTES").
QString layoutLotes(const LadoLote &lado);
QString arquivoLotes(const LadoLote &lado);

// The proposed file name: "RAS_LOTES", then "_" and the party code without punctuation when one
// is given, then "_" and the period's digits when both dates are.
QString nomeArquivoLotes(const LadoLote &lado, const FiltrosRelatorio &f);

// Fills the run: the batch query under "frxDBDataset2", its fold under "frxDBDataset" (the
// master: the process rows are linked by ID_LOTE alone, so every process of a batch shows under
// it whatever its party), and under each process row its record ("frxDBDataset3", by the record
// key), its operation ("frxDBDataset4", by record key and ID_OPERACAO) and every payment of its
// record ("frxDBDataset5", by the record key).
void vinculaLotes(DadosRelatorio &dados, const LadoLote &lado, const FiltroLotes &f);
