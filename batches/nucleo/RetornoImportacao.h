#pragma once

// Import of a batch's return file into the records and the batch row: per entry the record it
// reports on gets its registry number and date, state and error text; the batch row gets the
// state of the file's last entry. Widget-free: the caller shows progress and the summary.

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
};

// Flow kinds whose return files are imported here.
bool tipoImportaRetorno(int nTipoAcao);

// Reads the file and writes it, all in one transaction: a file refused by the reader, a batch
// variant that does not belong to the kind or a number too long for its column writes nothing.
// Throws Erro (ErroArquivo, ErroBanco).
ResultadoRetorno importaRetorno(QSqlDatabase db, const PedidoRetorno &pedido);
// The same for entries already read. andamento, when given, is called before each entry with
// its number (from 1), the count and the key of the record found (empty when none).
ResultadoRetorno gravaRetorno(QSqlDatabase db,
                              const PedidoRetorno &pedido,
                              const QList<RegistroRetorno> &registros,
                              const std::function<void(int, int, const QString &)> &andamento = {});

// Captions and the closing summary of the kind, as the import shows them.
QString tituloAndamentoRetorno(int nTipoAcao); // "Extraindo retorno do RAS "...
QString mensagemRetorno(int nTipoAcao, const ResultadoRetorno &r);
