#pragma once

// The state the registry gives a batch (STATUS of RAS_LOTE and RVS_LOTE, and of the rows a
// return file answers), one named rule per meaning. Each rule is a predicate over the state as
// read and the SQL condition it stands for, over a column named in the caller's code (with its
// alias); the table test runs both on the same rows, so the two cannot drift. States are read
// trimmed and without regard to case, as the engine may hand them back padded.

#include <QString>

struct LadoLote;

enum class EstadoLote {
    Nenhum,          // empty: not sent yet
    EmProcessamento, // EP: received, not yet answered
    Sucesso,         // PS: processed, every file registered
    Ressalvas,       // PR: processed, some files failed
    FalhaRegras,     // FA: every file failed, some on the business rules
    FalhaFormato,    // NR: every file failed the format check
    Excluido,        // EX: every file deleted
    Outro,           // a text that is none of the codes
};

// The state of a STATUS text.
EstadoLote estadoLote(const QString &status);
// Its code as stored ("EP", "PS", ...); empty for Nenhum and Outro.
QString codigoEstadoLote(EstadoLote e);

// Closed: the registry processed the batch (PS, PR). Its row is marked done (LOTE_OK -1 by its
// return file, 1 when the numbers typed for all its processes closed it) and is never taken for
// an orphan.
bool loteFechado(EstadoLote e);
QString sqlLoteFechado(const QString &coluna);

// Retains its records: in the registry's hands or processed (EP, PS, PR). A record of it stays
// out of a new batch unless its own file failed (retidaPeloLote).
bool loteRetemRegistros(EstadoLote e);
QString sqlLoteRetemRegistros(const QString &coluna);

// Followable: sent and waiting for the registry's answer (EP). The protocol query lists it,
// and deleting it loses the answer.
bool loteAcompanhavel(EstadoLote e);
QString sqlLoteAcompanhavel(const QString &coluna);

// Not sent: the registry never answered it (no state).
bool loteNaoEnviado(EstadoLote e);
QString sqlLoteNaoEnviado(const QString &coluna);

// Refused: every file failed, on the business rules or the format check (FA, NR).
bool loteRecusado(EstadoLote e);
QString sqlLoteRecusado(const QString &coluna);

// Numbered processes: the batch whose key is the SQL expression idLote carries processes
// (records, amendments' operations, payments) by any of its batch columns, and each has what
// the batch asked of it: its registry number where the batch registers it (a record's ID_LOTE,
// an operation's ID_LOTE_ADITIVO, a payment's ID_LOTE), the rectified or cancelled mark 1 where
// it rectifies or cancels it (as the return import and the re-send's question read them). A
// registry number alone never closes a rectification or a cancellation.
QString sqlProcessosNumerados(const LadoLote &lado, const QString &idLote);
// The batch whose key is the SQL expression idLote carries a process by any of its batch
// columns (the first half of sqlProcessosNumerados).
QString sqlLoteComProcessos(const LadoLote &lado, const QString &idLote);

// The state a batch shows. A batch the registry never answered whose processes are all
// numbered, typed by hand in the registration forms, is processed as they are (Sucesso); any
// other batch shows its own state. A batch in processing whose numbers are typed is processed
// in the data itself (batches/nucleo/LoteDigitado).
EstadoLote estadoMostrado(EstadoLote lote, bool processosNumerados);
// The batch table of the side with its STATUS as shown, for a FROM or a JOIN in place of the
// table: "(SELECT ... FROM RAS_LOTE ...)", every column of the table under its own name.
QString sqlTabelaLoteMostrado(const LadoLote &lado);

// Whether a record's file stays out of a new batch: its batch retains its records and the
// file's own state (STATUS of the row, written by the return import) is not a failure (FA, NR,
// EX). In a batch that partly succeeded (PR) the rows whose file failed are offered again. The
// selection filter takes it from its host (HostFiltro::retidaPeloLote).
bool retidaPeloLote(const QString &statusLinha, const QString &statusLote);
