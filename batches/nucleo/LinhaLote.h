#pragma once

// The batch rows (RAS_LOTE, RVS_LOTE) and the rows tied to them: what the portal's upload and
// the return import read and write on a batch. The record rows' own states go through
// records/nucleo/EstadoRegistro. Table and column names come from the fixed descriptors
// (LadoLote, EstadoLinha, the portal's batch variants), never from input. Throws ErroBanco.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The first batch row (in ID_LOTE order) whose name column colunaLote holds nome.
std::optional<int> loteDoNome(QSqlDatabase db,
                              const QString &tabelaLote,
                              const QString &colunaLote,
                              const QString &nome);
bool loteExiste(QSqlDatabase db, const QString &tabelaLote, int idLote);
// The name column colunaLote of a batch row, trimmed; nothing when the row is gone.
std::optional<QString>
nomeDoLote(QSqlDatabase db, const QString &tabelaLote, const QString &colunaLote, int idLote);

// A new batch row of one kind: the next ID_LOTE (InsereComNovoCod), the ZIP name in the kind's
// name column colunaLote and DATA_PROCESSAMENTO = dia; STATUS, PROTOCOLO and LOTE_OK stay
// empty until the portal sends it. Returns its ID_LOTE.
int insereLote(QSqlDatabase db,
               const QString &tabelaLote,
               const QString &colunaLote,
               const QString &zip,
               const QDate &dia);

// The upload's result page: the protocol, the status and the day it was processed.
void gravaProtocoloLote(QSqlDatabase db,
                        const QString &tabelaLote,
                        int idLote,
                        const QString &protocolo,
                        const QString &status,
                        const QDate &data);
// The status the return file gave the batch; a closed batch (loteFechado) is marked done
// (LOTE_OK -1), a followable one (loteAcompanhavel) not done (LOTE_OK emptied): it is back in
// the protocol list.
void gravaStatusLote(QSqlDatabase db, const QString &tabelaLote, int idLote, const QString &status);

// A batch in processing (EP) closed by the registry numbers typed for all its processes:
// processed (PS), and marked done by hand (LOTE_OK 1). The return file's mark (LOTE_OK -1) says
// the registry answered it; this one lets the batch go back to processing when a number is
// cleared again. False (nothing written) when the row is not in processing.
bool fechaLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote);
// A batch closed that way (PS with LOTE_OK 1) back in processing: EP, LOTE_OK emptied. False
// (nothing written) for any other row, a batch its return file closed included.
bool reabreLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote);
// Holds a batch row whose state typed numbers may change (in processing, or closed by typed
// numbers) until the caller's transaction ends, so that two workstations deciding its state
// from its processes' numbers take turns. The engine keeps the second waiting until the first
// ends and then refuses it as a concurrent change (ErroMotor, Conflito): tried again, its new
// transaction sees the numbers the first committed. False (nothing held) for any other row.
bool reservaLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote);

// A batch row for a protocol typed by hand (no file was generated for it): the next ID_LOTE
// (InsereComNovoCod), the protocol, the status (null when empty) and, when dia is valid,
// DATA_PROCESSAMENTO = dia. Returns its ID_LOTE.
int insereLoteDigitado(QSqlDatabase db,
                       const QString &tabelaLote,
                       const QString &protocolo,
                       const QString &status,
                       const QDate &dia = {});
// The STATUS of a batch row (trimmed), or nothing when the row is gone.
std::optional<QString> statusLote(QSqlDatabase db, const QString &tabelaLote, int idLote);
// The protocol typed on an existing batch row (an empty one empties it) and, when given, its
// status.
void gravaProtocoloDigitado(QSqlDatabase db,
                            const QString &tabelaLote,
                            int idLote,
                            const QString &protocolo,
                            const std::optional<QString> &status);

// A row tied to a batch: its key values, then the values of the columns asked for.
struct LinhaDoLote
{
    QVariantList chave;
    QVariantList valores;
};
// The rows of tabela whose batch-number columns colunasIdLote (any of them) hold idLote, in
// key order.
QList<LinhaDoLote> linhasDoLote(QSqlDatabase db,
                                const QString &tabela,
                                const QStringList &chaves,
                                const QStringList &colunasIdLote,
                                const QStringList &colunas,
                                int idLote);
// The rows of tabela by the file name stamped in colunaArquivo: the first row (in key order)
// of each name, trailing blanks ignored as the engine ignores them. One pass over the table:
// the stamp has no index.
QHash<QString, QVariantList> linhasPorArquivo(QSqlDatabase db,
                                              const QString &tabela,
                                              const QStringList &chaves,
                                              const QString &colunaArquivo);
