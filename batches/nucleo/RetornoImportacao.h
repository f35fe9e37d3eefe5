#pragma once

// Import of a batch's return file into the records and the batch row: per entry the record it
// reports on gets its registry number and date, state and error text; the batch row gets the
// state the registry gives a batch with the states of the file's entries (estadoDoLote). An
// entry that cannot be stored is left out and listed with its reason; the others are imported.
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
    bool loteAtualizado = false; // the batch row was found and stamped
    QString estadoLote;          // the state given to the batch row; empty: left as it was
    // The entries left out, one line per data file: "<file>: <reason>". A file named twice
    // alike counts once and is not listed.
    QStringList recusadas;
};

// Flow kinds whose return files are imported here.
bool tipoImportaRetorno(int nTipoAcao);

// The registry's state of a batch from the states of its data files: EP while any is EP; PS
// when all are PS; PR when some succeeded (PS, PR) and some failed (FA, NR); FA when all
// failed, some on the business rules; NR when all failed the format check; EX when all were
// deleted. Empty when there is no state.
QString estadoDoLote(const QStringList &estados);

// Reads the file and writes it, all in one transaction: a file refused by the reader, a batch
// variant that does not belong to the kind or a database fault writes nothing. An entry that
// cannot be stored (ResultadoRetorno::recusadas) is left out whole: a fault of its fields, a
// number that is not digits or does not fit its column, a number without date, a file named
// twice with different numbers or states, a number given to two files (not for amendments,
// whose entries carry their record's number). Throws Erro (ErroArquivo, ErroBanco).
ResultadoRetorno importaRetorno(QSqlDatabase db, const PedidoRetorno &pedido);
// The same for entries already read. andamento, when given, is called before each entry with
// its number (from 1), the count and the key of the record found (empty when none).
ResultadoRetorno gravaRetorno(QSqlDatabase db,
                              const PedidoRetorno &pedido,
                              const QList<RegistroRetorno> &registros,
                              const std::function<void(int, int, const QString &)> &andamento = {});

// Captions and the closing summary of the kind, as the import shows them; the summary ends
// with the entries left out, when there are any.
QString tituloAndamentoRetorno(int nTipoAcao); // "Extraindo retorno do RAS "...
QString mensagemRetorno(int nTipoAcao, const ResultadoRetorno &r);
