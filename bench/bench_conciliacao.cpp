// The company-link reconciliation (Alt+V of the party register) over 50,000 RAS and 50,000 RVS,
// next to a raw transactional update of the same rows, a single UPDATE statement, and one
// commit per row (measured on a slice and scaled). Every run starts from VINCULO_EMPRESA null,
// so each one writes every row. Prints milliseconds. Run: ./bin/bench_conciliacao
#include "base/dados/LadoLote.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Progresso.h"
#include "records/nucleo/MarcasParte.h"
#include "registers/partes/Adq_Vend_Regras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Rows written to each of RAS and RVS; also the numerator of the scale factor in commitPorLinha.
constexpr int kRegistros = 50000;
// Only ADQ_VEND ids 1..500 are inserted, so a record pointing at 501..600 finds no company type
// and its target is null, just as for a record with no party.
constexpr int kPartes = 600; // codes 1..600; 501..600 are not registered
// 2,000 of the 50,000 rows, so the slice time is multiplied by 25.
constexpr int kFatia = 2000; // rows of the one-commit-per-row run

// Counts the steps as the progress window would receive them, without painting.
class ProgressoContado : public Progresso
{
public:
    void inicia(int, const QString &) override {}
    // Adds the length of each step's text to tamanho, so the text built for each progress step is
    // still produced and read; the other callbacks do nothing.
    void avanca(int, int, const QString &texto) override { tamanho += texto.size(); }
    void termina() override {}
    void aguarde(const QString &) override {}
    void fimAguarde() override {}
    QString textoAguarde() const override { return {}; }
    void atende() override {}
    // Accumulates across every pass and is never reset.
    qint64 tamanho = 0;
};

// All 500 ADQ_VEND rows and both 50,000-row tables go in under one transaction, committed once at
// the end.
void insere(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, TIPO_EMPRESA) VALUES (?, ?)"));
    for (int i = 1; i <= 500; ++i) {
        q.bindValue(0, i);
        // TIPO_EMPRESA cycles 0..4, so ids 5, 10, ..., 500 get 0, not null.
        q.bindValue(1, i % 5);
        executaBench(q, "ADQ_VEND");
    }
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()}) {
        q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                      .arg(lado->registro, lado->chave, lado->contraparte.coluna));
        // Counterparty examples: i=1 gives 2, i=499 gives 500, i=500 gives null (multiple of 50),
        // i=549 gives 550 (unregistered), i=599 gives 600.
        for (int i = 1; i <= kRegistros; ++i) {
            // Key is the side's sigla plus an 8-digit zero-padded number, e.g. i=42 gives the
            // sigla followed by 00000042.
            q.bindValue(0, QStringLiteral("%1%2").arg(lado->sigla).arg(i, 8, 10, QLatin1Char('0')));
            // One record in 50 names no party.
            q.bindValue(
                1, i % 50 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(i % kPartes + 1));
            executaBench(q, "registro");
        }
    }
    t.commit();
}

// Both tables are reset in one transaction so every timed run starts from the same all-null state
// and must write every row.
void zera(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    for (const char *sql :
         {"UPDATE RAS SET VINCULO_EMPRESA = NULL", "UPDATE RVS SET VINCULO_EMPRESA = NULL"}) {
        q.prepare(QLatin1String(sql));
        executaBench(q, sql);
    }
    t.commit();
}

// One row's key and the VINCULO_EMPRESA value it should end with; vinculo is an invalid QVariant
// when the row has no party or its code has no ADQ_VEND row.
struct Alvo
{
    QString chave;
    QVariant vinculo;
};

// What each row should get, read as the reconciliation reads it.
QList<Alvo> alvos(QSqlDatabase db, const LadoLote &lado)
{
    // All company types are loaded into memory before the row scan, so each row is resolved by a
    // hash lookup rather than a query.
    QHash<qint64, QVariant> tipos;
    QSqlQuery p(db);
    p.exec(QStringLiteral("SELECT ID_ADQ_VEND, TIPO_EMPRESA FROM ADQ_VEND"));
    while (p.next())
        tipos.insert(p.value(0).toLongLong(), p.value(1));
    QList<Alvo> r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Rows are read in counterparty order, and the updates follow that same order.
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2")
               .arg(lado.chave, lado.contraparte.coluna, lado.registro));
    while (q.next())
        r.append({q.value(0).toString(),
                  q.value(1).isNull() ? QVariant() : tipos.value(q.value(1).toLongLong())});
    return r;
}

// The timer covers reading the targets through alvos as well as the row-by-row UPDATEs, all under
// one transaction.
qint64 cruaTransacional(QSqlDatabase db, const LadoLote &lado)
{
    QElapsedTimer t;
    t.start();
    const QList<Alvo> a = alvos(db, lado);
    Transacao tr(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET VINCULO_EMPRESA = ? WHERE %2 = ?")
                  .arg(lado.registro, lado.chave));
    for (const Alvo &x : a) {
        // An invalid QVariant is replaced by a null of type Int, the same form insere uses for a
        // missing party.
        q.bindValue(0, x.vinculo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : x.vinculo);
        q.bindValue(1, x.chave);
        executaBench(q, "crua");
    }
    tr.commit();
    return t.elapsed();
}

// A single correlated UPDATE: the subquery returns no row for a null or unregistered code, so
// those rows become null, matching the targets alvos computes.
qint64 umComando(QSqlDatabase db, const LadoLote &lado)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 R SET VINCULO_EMPRESA = (SELECT A.TIPO_EMPRESA FROM "
                             "ADQ_VEND A WHERE A.ID_ADQ_VEND = R.%2)")
                  .arg(lado.registro, lado.contraparte.coluna));
    executaBench(q, "um comando");
    tr.commit();
    return t.elapsed();
}

// One commit per row, as a row applied at once would do; a slice, scaled to the whole.
qint64 commitPorLinha(QSqlDatabase db, const LadoLote &lado)
{
    // The targets are read before the timer starts, unlike cruaTransacional, so only the per-row
    // transactions are timed.
    const QList<Alvo> a = alvos(db, lado).mid(0, kFatia);
    QElapsedTimer t;
    t.start();
    for (const Alvo &x : a) {
        // Each row gets its own transaction and freshly prepared statement, committed before the
        // next row starts.
        Transacao tr(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE %1 SET VINCULO_EMPRESA = ? WHERE %2 = ?")
                      .arg(lado.registro, lado.chave));
        q.bindValue(0, x.vinculo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : x.vinculo);
        q.bindValue(1, x.chave);
        executaBench(q, "por linha");
        tr.commit();
    }
    // Multiplying before dividing keeps qint64 precision, e.g. 800 ms for 2,000 rows gives 800 *
    // 50000 / 2000 = 20000 ms.
    return t.elapsed() * kRegistros / kFatia;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    insere(db);
    ProgressoContado contado;
    // The counting progress object is installed in the shared environment before the
    // reconciliation runs and cleared before it goes out of scope.
    ambiente().progresso = &contado;

    zera(db);
    QElapsedTimer t;
    t.start();
    int alteradas = 0;
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()})
        alteradas += conciliaVinculoEmpresa(db, *lado);
    const qint64 concilia = t.elapsed();

    zera(db);
    const qint64 crua = cruaTransacional(db, ladoRAS()) + cruaTransacional(db, ladoRVS());
    zera(db);
    const qint64 comando = umComando(db, ladoRAS()) + umComando(db, ladoRVS());
    zera(db);
    const qint64 porLinha = commitPorLinha(db, ladoRAS()) + commitPorLinha(db, ladoRVS());

    std::printf("%d RAS + %d RVS, %d rows changed\n", kRegistros, kRegistros, alteradas);
    std::printf("reconciliation (Alt+V passes)     %8lld ms\n", (long long)concilia);
    std::printf("raw transactional row updates    %8lld ms  ratio %.2f\n",
                (long long)crua,
                crua > 0 ? double(concilia) / crua : 0.0);
    std::printf("one UPDATE statement per table   %8lld ms\n", (long long)comando);
    std::printf("one commit per row (scaled)      %8lld ms\n", (long long)porLinha);
    ambiente().progresso = nullptr;
    // Releases this handle to the connection before banco is destroyed.
    db = QSqlDatabase();
    return 0;
}
