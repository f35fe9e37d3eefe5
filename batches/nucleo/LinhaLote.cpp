/*
 * Issues the SQL that reads and writes batch rows and the rows tied to them, for whichever table
 * and columns the caller names. Each function puts the table and column names into the statement
 * text with arg, binds the values as parameters, and runs the statement through preparaSql and
 * executaSql. The inserts hand InsereComNovoCod a callback that receives the new ID_LOTE. The
 * guarded state changes, trocaEstado and reservaLoteDigitado, put the state test in the WHERE
 * clause, so the test and the write are one statement. Whether a row matched is read back from
 * numRowsAffected.
 */
#include "batches/nucleo/LinhaLote.h"

#include "base/funcoes/Chaves.h"
#include "batches/nucleo/EstadoLote.h"
#include "db/dataset/ExecutaSql.h"

#include <QSqlQuery>

namespace {

// Copies quantas consecutive columns starting at primeira. In linhasDoLote with two keys and three
// columns, columns 0–1 become the key and columns 2–4 the values.
QVariantList leValores(const QSqlQuery &q, int primeira, int quantas)
{
    QVariantList l;
    for (int i = 0; i < quantas; ++i)
        l.append(q.value(primeira + i));
    return l;
}

// Only trailing spaces are removed: "A.zip  " becomes "A.zip". Leading spaces and tabs are kept.
QString semBrancosFinais(const QString &t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return t.left(n);
}

} // namespace

std::optional<int> loteDoNome(QSqlDatabase db,
                              const QString &tabelaLote,
                              const QString &colunaLote,
                              const QString &nome)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    preparaSql(q,
               QStringLiteral("SELECT ID_LOTE FROM %1 WHERE %2 = :nome ORDER BY ID_LOTE")
                   .arg(tabelaLote, colunaLote));
    q.bindValue(QStringLiteral(":nome"), nome);
    executaSql(q);
    // Only the first row is read, so when names repeat, the lowest ID_LOTE is returned.
    if (q.next())
        return q.value(0).toInt();
    return std::nullopt;
}

bool loteExiste(QSqlDatabase db, const QString &tabelaLote, int idLote)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    preparaSql(q, QStringLiteral("SELECT ID_LOTE FROM %1 WHERE ID_LOTE = :id").arg(tabelaLote));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    return q.next();
}

std::optional<QString>
nomeDoLote(QSqlDatabase db, const QString &tabelaLote, const QString &colunaLote, int idLote)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    preparaSql(q,
               QStringLiteral("SELECT %1 FROM %2 WHERE ID_LOTE = :id").arg(colunaLote, tabelaLote));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    if (!q.next())
        return std::nullopt;
    // A null column gives an empty string here, not nothing.
    return q.value(0).toString().trimmed();
}

int insereLote(QSqlDatabase db,
               const QString &tabelaLote,
               const QString &colunaLote,
               const QString &zip,
               const QDate &dia)
{
    // Only the id, the name and the day are listed, so the other columns are left out of the
    // INSERT.
    return InsereComNovoCod(db, tabelaLote, QStringLiteral("ID_LOTE"), {}, [&](int id) {
        QSqlQuery q(db);
        preparaSql(q,
                   QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, DATA_PROCESSAMENTO) "
                                  "VALUES (:id, :zip, :dia)")
                       .arg(tabelaLote, colunaLote));
        q.bindValue(QStringLiteral(":id"), id);
        q.bindValue(QStringLiteral(":zip"), zip);
        q.bindValue(QStringLiteral(":dia"), dia);
        executaSql(q);
    });
}

namespace {

// Blank input becomes a typed null string, so "  " is stored as NULL and " 123 " as "123".
QVariant textoOuNulo(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

int insereLoteDigitado(QSqlDatabase db,
                       const QString &tabelaLote,
                       const QString &protocolo,
                       const QString &status,
                       const QDate &dia)
{
    return InsereComNovoCod(db, tabelaLote, QStringLiteral("ID_LOTE"), {}, [&](int id) {
        QSqlQuery q(db);
        preparaSql(q,
                   QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS, "
                                  "DATA_PROCESSAMENTO) VALUES (:id, :protocolo, :status, :dia)")
                       .arg(tabelaLote));
        q.bindValue(QStringLiteral(":id"), id);
        q.bindValue(QStringLiteral(":protocolo"), textoOuNulo(protocolo));
        q.bindValue(QStringLiteral(":status"), textoOuNulo(status));
        // An invalid date is bound as a typed null date, so DATA_PROCESSAMENTO stays NULL.
        q.bindValue(QStringLiteral(":dia"),
                    dia.isValid() ? QVariant(dia) : QVariant(QMetaType(QMetaType::QDate)));
        executaSql(q);
    });
}

std::optional<QString> statusLote(QSqlDatabase db, const QString &tabelaLote, int idLote)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    preparaSql(q, QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = :id").arg(tabelaLote));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

void gravaProtocoloDigitado(QSqlDatabase db,
                            const QString &tabelaLote,
                            int idLote,
                            const QString &protocolo,
                            const std::optional<QString> &status)
{
    QSqlQuery q(db);
    preparaSql(q,
               QStringLiteral("UPDATE %1 SET PROTOCOLO = :protocolo%2 WHERE ID_LOTE = :id")
                   .arg(tabelaLote, status ? QStringLiteral(", STATUS = :status") : QString()));
    q.bindValue(QStringLiteral(":protocolo"), textoOuNulo(protocolo));
    if (status)
        q.bindValue(QStringLiteral(":status"), textoOuNulo(*status));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
}

void gravaProtocoloLote(QSqlDatabase db,
                        const QString &tabelaLote,
                        int idLote,
                        const QString &protocolo,
                        const QString &status,
                        const QDate &data)
{
    QSqlQuery q(db);
    preparaSql(q,
               QStringLiteral("UPDATE %1 SET PROTOCOLO = :protocolo, STATUS = :status, "
                              "DATA_PROCESSAMENTO = :data WHERE ID_LOTE = :id")
                   .arg(tabelaLote));
    // Unlike gravaProtocoloDigitado, these values are bound as given, without trimming or turning
    // blanks into null.
    q.bindValue(QStringLiteral(":protocolo"), protocolo);
    q.bindValue(QStringLiteral(":status"), status);
    q.bindValue(QStringLiteral(":data"), data);
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
}

void gravaStatusLote(QSqlDatabase db, const QString &tabelaLote, int idLote, const QString &status)
{
    const EstadoLote estado = estadoLote(status);
    QString marca;
    // A status that is neither closed nor followable adds no clause, so LOTE_OK keeps its value.
    if (loteFechado(estado))
        marca = QStringLiteral(", LOTE_OK = -1");
    else if (loteAcompanhavel(estado))
        marca = QStringLiteral(", LOTE_OK = NULL");
    QSqlQuery q(db);
    preparaSql(q,
               QStringLiteral("UPDATE %1 SET STATUS = :status%2 WHERE ID_LOTE = :id")
                   .arg(tabelaLote, marca));
    q.bindValue(QStringLiteral(":status"), status);
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
}

namespace {

// LOTE_OK of a batch closed by its typed numbers; the return import writes -1.
constexpr int FechadoAMao = 1;

bool trocaEstado(QSqlDatabase db,
                 const QString &tabelaLote,
                 int idLote,
                 const QString &condicao,
                 EstadoLote novo,
                 const QVariant &loteOk)
{
    QSqlQuery q(db);
    // condicao is SQL text placed verbatim in the WHERE clause. A row that fails it is left
    // unwritten, and the function returns false.
    preparaSql(q,
               QStringLiteral("UPDATE %1 SET STATUS = :status, LOTE_OK = :ok WHERE ID_LOTE = :id "
                              "AND %2")
                   .arg(tabelaLote, condicao));
    q.bindValue(QStringLiteral(":status"), codigoEstadoLote(novo));
    q.bindValue(QStringLiteral(":ok"), loteOk);
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    return q.numRowsAffected() > 0;
}

} // namespace

bool fechaLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote)
{
    // Only a followable row moves to Sucesso, with LOTE_OK 1.
    return trocaEstado(db,
                       tabelaLote,
                       idLote,
                       sqlLoteAcompanhavel(QStringLiteral("STATUS")),
                       EstadoLote::Sucesso,
                       FechadoAMao);
}

bool reabreLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote)
{
    return trocaEstado(db,
                       tabelaLote,
                       idLote,
                       sqlLoteFechado(QStringLiteral("STATUS")) +
                           QStringLiteral(" AND LOTE_OK = %1").arg(FechadoAMao),
                       EstadoLote::EmProcessamento,
                       QVariant(QMetaType(QMetaType::Int)));
}

bool reservaLoteDigitado(QSqlDatabase db, const QString &tabelaLote, int idLote)
{
    // An update that changes nothing still takes the row, as any write does.
    QSqlQuery q(db);
    // The first arg fills %1 to %3. The second fills %4, which is then the lowest placeholder
    // left.
    preparaSql(q,
               QStringLiteral("UPDATE %1 SET ID_LOTE = ID_LOTE WHERE ID_LOTE = :id AND (%2 OR "
                              "(%3 AND LOTE_OK = %4))")
                   .arg(tabelaLote,
                        sqlLoteAcompanhavel(QStringLiteral("STATUS")),
                        sqlLoteFechado(QStringLiteral("STATUS")))
                   .arg(FechadoAMao));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    return q.numRowsAffected() > 0;
}

QList<LinhaDoLote> linhasDoLote(QSqlDatabase db,
                                const QString &tabela,
                                const QStringList &chaves,
                                const QStringList &colunasIdLote,
                                const QStringList &colunas,
                                int idLote)
{
    QStringList condicoes;
    // Each id column gets its own placeholder, all bound to the same idLote. For {A, B} the
    // condition reads "A = :id0 OR B = :id1".
    for (int i = 0; i < colunasIdLote.size(); ++i)
        condicoes << QStringLiteral("%1 = :id%2").arg(colunasIdLote.at(i)).arg(i);
    QStringList lidas = chaves;
    lidas << colunas;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    preparaSql(q,
               QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                   .arg(lidas.join(QStringLiteral(", ")),
                        tabela,
                        condicoes.join(QStringLiteral(" OR ")),
                        chaves.join(QStringLiteral(", "))));
    for (int i = 0; i < colunasIdLote.size(); ++i)
        q.bindValue(QStringLiteral(":id%1").arg(i), idLote);
    executaSql(q);
    QList<LinhaDoLote> l;
    const int n = int(chaves.size());
    while (q.next())
        l.append({leValores(q, 0, n), leValores(q, n, int(colunas.size()))});
    return l;
}

QHash<QString, QVariantList> linhasPorArquivo(QSqlDatabase db,
                                              const QString &tabela,
                                              const QStringList &chaves,
                                              const QString &colunaArquivo)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString lista = chaves.join(QStringLiteral(", "));
    // The file column is selected after the keys, so it sits at index n. Ordering by key makes the
    // first row seen for a name the one with the lowest key.
    preparaSql(q,
               QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL ORDER BY %1")
                   .arg(lista, colunaArquivo, tabela));
    executaSql(q);
    QHash<QString, QVariantList> mapa;
    const int n = int(chaves.size());
    while (q.next()) {
        const QString nome = semBrancosFinais(q.value(n).toString());
        // Names are compared after trailing spaces are stripped, so "A" and "A  " share one entry.
        if (!mapa.contains(nome))
            mapa.insert(nome, leValores(q, 0, n));
    }
    return mapa;
}
