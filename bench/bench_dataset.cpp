// Dataset layer against a raw prepared query: 20,000 inserts in one transaction, then open and
// walk. Prints rows per second and the ratio. Run from the build folder: ./bin/bench_dataset
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

namespace {

// Rows per table; porSegundo divides by the same count for every figure.
constexpr int kLinhas = 20000;

void criaTabela(QSqlDatabase db, const QString &nome)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                          "VALOR NUMERIC(18,2), DATA DATE)")
               .arg(nome));
}

// Converts a nanosecond total to rows per second, e.g. 20,000 rows in 500,000,000 ns gives 40,000
// rows/s.
double porSegundo(qint64 ns)
{
    return kLinhas / (double(ns) / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    criaTabela(db, QStringLiteral("B_RAW"));
    // Two identical empty tables, so each layer inserts into its own table and reads back only its
    // own rows.
    criaTabela(db, QStringLiteral("B_DS"));
    const QDate hoje = QDate::currentDate();

    QElapsedTimer t;
    // Raw prepared query.
    t.start();
    {
        Transacao tr(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO B_RAW (ID, NOME, VALOR, DATA) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= kLinhas; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Fornecedor %1").arg(i));
            q.bindValue(2, i * 1.25);
            q.bindValue(3, hoje);
            q.exec();
        }
        tr.commit();
    }
    const qint64 rawInsere = t.nsecsElapsed();
    t.restart();
    qint64 soma = 0;
    {
        // Same work as the dataset: every column of every row is fetched, exact decimals as text.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(QStringLiteral("SELECT * FROM B_RAW"));
        const int colunas = q.record().count();
        // Eight fixed slots; the loop is bounded by both this and the real column count, which is
        // four here.
        QVariant valores[8];
        while (q.next()) {
            for (int i = 0; i < colunas && i < 8; ++i)
                valores[i] = q.value(i);
            // ID plus NOME length per row; soma2 adds the same quantities from B_DS, and both
            // tables get the same rows, so the sums should be equal.
            soma += valores[0].toInt() + valores[1].toString().size();
        }
    }
    const qint64 rawLe = t.nsecsElapsed();

    // Dataset layer.
    SqlDataSet sql(QStringLiteral("bench"), QStringLiteral("SELECT * FROM B_DS"));
    ClientDataSet cds(QStringLiteral("cdsBench"));
    // The ClientDataSet draws its rows from the SqlDataSet query on B_DS.
    cds.setProvider(&sql);
    t.restart();
    {
        // The open and all 20,000 posts share one transaction, committed once, matching the raw
        // insert.
        Transacao tr(db);
        cds.open();
        for (int i = 1; i <= kLinhas; ++i) {
            cds.append();
            cds.setValor(QStringLiteral("ID"), i);
            cds.setValor(QStringLiteral("NOME"), QStringLiteral("Fornecedor %1").arg(i));
            cds.setValor(QStringLiteral("VALOR"), i * 1.25);
            cds.setValor(QStringLiteral("DATA"), hoje);
            cds.post();
        }
        tr.commit();
    }
    const qint64 dsInsere = t.nsecsElapsed();
    // Closed and reopened so the timed walk includes opening the dataset.
    cds.close();
    t.restart();
    qint64 soma2 = 0;
    cds.open();
    for (cds.first(); !cds.eof(); cds.next())
        soma2 += cds.campo(QStringLiteral("ID")).asInteger() +
                 cds.campo(QStringLiteral("NOME")).asString().size();
    const qint64 dsLe = t.nsecsElapsed();

    std::printf("insert  raw %10.0f rows/s  dataset %10.0f rows/s  ratio %.2f\n",
                porSegundo(rawInsere),
                porSegundo(dsInsere),
                double(dsInsere) / rawInsere);
    std::printf("walk    raw %10.0f rows/s  dataset %10.0f rows/s  ratio %.2f\n",
                porSegundo(rawLe),
                porSegundo(dsLe),
                double(dsLe) / rawLe);
    if (soma != soma2)
        std::printf("checksum mismatch: %lld vs %lld\n", (long long)soma, (long long)soma2);
    cds.close();
    db = QSqlDatabase();
    return 0;
}
