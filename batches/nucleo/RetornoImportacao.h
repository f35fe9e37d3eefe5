#pragma once

// Import of a batch's return file into the records and the batch row: per entry the record it
// reports on gets its registry number and date, state and error text; the batch row gets the
// state the registry gives a batch with the states of the entries that answer its own records
// (estadoDoLote): a file that answers none of them leaves the batch as it was. An entry that
// cannot be stored is left out and listed with its reason; the others are imported. A batch
// closes only when each of its records that the file answers was written or was already done
// (its number typed by hand meanwhile); otherwise it stays in processing and the summary names
// the records still open.
// Widget-free: the caller shows progress and the summary.

#include "batches/nucleo/RetornoArquivo.h"
#include "batches/nucleo/TipoLote.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

struct PedidoRetorno
{
    int nTipoAcao = 0;                    // 1 RAS side, 2 RVS side, 6 RP, 8 RF
    TipoLote tipoLote = TipoLote::Nenhum; // the batch's variant; Nenhum: registration
    QString sArqRetorno;                  // the return file
    QString sArq_Lote; // the batch's ZIP file (a folder in front is ignored); may be empty
    // The batch row's key. Needed for a batch without ZIP name (its protocol was typed in a
    // registration form): its row and its records are then found by this number.
    int nID_Lote = 0;
};

struct ResultadoRetorno
{
    int registrados = 0;         // entries that brought a registry number
    int comErro = 0;             // entries in a state other than EP, PS and PR
    int emProcessamento = 0;     // entries in EP
    int semRegistro = 0;         // entries that matched no record
    bool loteEncontrado = false; // the batch row was found
    bool loteAtualizado = false; // the batch row was found and stamped
    // The state given to the batch row; empty: left as it was. EP while a record of the batch
    // that the file answers is still open (abertos).
    QString estadoLote;
    // The entries left out, one line per data file: "<file>: <reason>". A file named twice
    // alike counts once and is not listed.
    QStringList recusadas;
    // The entries that matched no record, "<file>: <reason>"; listed in the summary.
    QStringList semRegistroArquivos;
    // The batch's records answered by an entry that was left out or that the database refused,
    // and not done otherwise (no number typed by hand meanwhile), "<key>: <file>": they keep
    // the batch in processing.
    QStringList abertos;
    // What the log keeps of each entry left out: its line, with the database's own text where
    // the database refused it (never shown in a box).
    QStringList linhasLog;
    int errosCortados = 0;  // error texts cut at the width of ERRO_LOTE (ending in MarcaCorte)
    QString arquivoRetorno; // the return file read, where the whole answer is kept
};

// The end of an error text cut at the width of its column.
inline const QString MarcaCorte = QStringLiteral(" [...]");

// Flow kinds whose return files are imported here.
bool tipoImportaRetorno(int nTipoAcao);

// The registry's state of a batch from the states of its data files: EP while any is EP; PS
// when all are PS; PR when some succeeded (PS, PR) and some failed (FA, NR); FA when all
// failed, some on the business rules; NR when all failed the format check; EX when all were
// deleted. Empty when there is no state.
QString estadoDoLote(const QStringList &estados);

// Reads the file and writes it in one transaction, each entry under a savepoint of its own: a
// file refused by the reader, a batch variant that does not belong to the kind or a fault of the
// batch row writes nothing; an entry the database refuses (a trigger, a row another workstation
// holds) is undone alone and listed, and the others and the batch state go in. An entry that
// cannot be stored (ResultadoRetorno::recusadas) is left out whole: a fault of its fields, a
// number that is not digits or does not fit its column, a number without date, a file named
// twice with different numbers or states, a number given to two files (not for amendments,
// whose entries carry their record's number), a file whose record belongs to another batch
// (when the batch row is known), a registration entry processed (PS, PR) without its number.
// Only the entries written on a record of the batch decide the batch's state, with the records
// already done; a record of the batch left out and not done keeps the batch in EP (and its
// LOTE_OK emptied). Throws Erro (ErroArquivo, ErroBanco).
ResultadoRetorno importaRetorno(QSqlDatabase db, const PedidoRetorno &pedido);
// The same for entries already read. andamento, when given, is called before each entry with
// its number (from 1), the count and the key of the record found (empty when none).
ResultadoRetorno gravaRetorno(QSqlDatabase db,
                              const PedidoRetorno &pedido,
                              const QList<RegistroRetorno> &registros,
                              const std::function<void(int, int, const QString &)> &andamento = {});

// Captions and the closing summary of the kind, as the import shows them; the summary ends
// with the entries left out, the batch's records still open (the batch stays in processing),
// the entries that match no record (saying so when the file answers none of the batch's
// records), each named, and where the whole answer is kept when an error text was cut.
QString tituloAndamentoRetorno(int nTipoAcao); // "Extraindo retorno do RAS "...
QString mensagemRetorno(int nTipoAcao, const ResultadoRetorno &r);

// The portal automation's log, and its line for a failure of a flow kind.
inline const QString LogErroBrowser = QStringLiteral("ERRO_BROWSER.LOG");
QString linhaErroBrowser(int nTipoAcao, const QString &mensagem);

// The import as the program runs it, for the portal window and for a file the user picked: the
// whole file is read and checked first, then written under the progress caption "Consultando
// retorno, aguarde...". Nothing is shown: the caller shows `texto` (the summary, or the
// automation error box's text when `importou` is false) and writes `linhasLog` to
// ERRO_BROWSER.LOG, one line per entry left out (not for an entry that matches no record) or,
// on a failure, the failure with the file.
// Abortar (the user stopped it) passes through.
struct DesfechoRetorno
{
    bool importou = false;
    QString texto;
    QStringList linhasLog;
};
DesfechoRetorno executaRetorno(QSqlDatabase db, const PedidoRetorno &pedido);
