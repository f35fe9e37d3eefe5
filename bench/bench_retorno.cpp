// Import of a return file of 5,000 entries (RAS registration batch: most registered, some with
// errors, some in processing) into a table of 10,000 RAS, next to a raw transactional update of
// the same rows with the same values (keys known, no file) and one commit per row (measured on a
// slice and scaled). Each run starts from the unanswered rows; best of three. Then the time to
// refuse a file with one element of 80,000 and of 1,000,000 attributes (the XML reader alone
// takes seconds, then minutes, on them). Prints milliseconds. Run: ./bin/bench_retorno
#include "batches/nucleo/RetornoArquivo.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// This is the number of entries in the return file. Rows 1 to kEntradas of RAS go to batch 1 with
// the same file names, so every entry has a matching row.
constexpr int kEntradas = 5000;
constexpr int kRegistros = 10000; // half of them in the batch
// commitPorLinha runs only the first 500 entries and scales its time by kEntradas / kFatia = 10.
constexpr int kFatia = 500;       // rows of the one-commit-per-row run
constexpr int kRodadas = 3;

QString chave(int i)
{
    // The key is padded to eight digits, so chave(42) gives "RAS00000042".
    return QStringLiteral("RAS%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString arquivo(int i)
{
    // The name contains the whole key, so it is unique per row even though the trailing i % 1000
    // repeats every thousand rows.
    return QStringLiteral("RAS%1111220260315420%2.xml").arg(chave(i)).arg(i % 1000);
}

void insere(QSqlDatabase db)
{
    // All 10,000 inserts share one transaction and one prepared statement.
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_LOTE, ARQ_XML) VALUES (?, ?, ?)"));
    for (int i = 1; i <= kRegistros; ++i) {
        q.bindValue(0, chave(i));
        q.bindValue(1, i <= kEntradas ? 1 : 2);
        q.bindValue(2, arquivo(i));
        executaBench(q, "RAS");
    }
    // The batch starts as 'EP', and pedido.sArq_Lote names the same file.
    q.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, STATUS) VALUES (1, "
                             "'RASACME11122026031542.zip', 'EP')"));
    executaBench(q, "RAS_LOTE");
    t.commit();
}

// This clears every column the import and the raw updates write, and puts the batch back to 'EP'.
// Each timed run then starts from unanswered rows rather than updating rows already answered.
void zera(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE RAS SET NR_RAS = NULL, DATA_REGISTRO_RAS = NULL, STATUS = "
                             "NULL, ERRO_LOTE = NULL"));
    executaBench(q, "zera");
    q.prepare(QStringLiteral("UPDATE RAS_LOTE SET STATUS = 'EP', LOTE_OK = NULL"));
    executaBench(q, "zera lote");
    t.commit();
}

QList<RegistroRetorno> entradas()
{
    QList<RegistroRetorno> r;
    for (int i = 1; i <= kEntradas; ++i) {
        RegistroRetorno e;
        e.nomeArquivo = arquivo(i);
        e.dataGeracao = QDate(2026, 12, 11);
        // The tests run in this order. i = 140 is 'EP', not 'FA', and of the 5,000 entries 250 are
        // EP, 679 FA and 4,071 PS.
        if (i % 20 == 0) {
            e.status = QStringLiteral("EP");
        } else if (i % 7 == 0) {
            e.status = QStringLiteral("FA");
            e.erros = {ErroRetorno{QStringLiteral("123"),
                                   {QStringLiteral("Campo obrigatório não informado"),
                                    QStringLiteral("Valor inválido")}}};
        } else {
            e.status = QStringLiteral("PS");
            e.numeroRAS = QStringLiteral("14%1").arg(i, 8, 10, QLatin1Char('0'));
        }
        r.append(e);
    }
    return r;
}

// The same row changes the import makes, with the keys already known.
void cruaUma(QSqlQuery &ok, QSqlQuery &erro, QSqlQuery &ep, const RegistroRetorno &e, int i)
{
    // Any status other than PS or EP takes the error branch.
    if (e.status == QLatin1String("PS")) {
        ok.bindValue(0, e.numeroRAS);
        ok.bindValue(1, e.dataGeracao);
        ok.bindValue(2, e.status);
        ok.bindValue(3, chave(i));
        executaBench(ok, "crua PS");
    } else if (e.status == QLatin1String("EP")) {
        ep.bindValue(0, e.status);
        ep.bindValue(1, chave(i));
        executaBench(ep, "crua EP");
    } else {
        erro.bindValue(0, e.status);
        erro.bindValue(1, textoErroLote(e));
        erro.bindValue(2, chave(i));
        executaBench(erro, "crua FA");
    }
}

void preparaCrua(QSqlQuery &ok, QSqlQuery &erro, QSqlQuery &ep)
{
    // A registered row also has its error text cleared to NULL.
    ok.prepare(QStringLiteral("UPDATE RAS SET NR_RAS = ?, DATA_REGISTRO_RAS = ?, STATUS = ?, "
                              "ERRO_LOTE = NULL WHERE ID_RAS = ?"));
    erro.prepare(QStringLiteral("UPDATE RAS SET STATUS = ?, ERRO_LOTE = ? WHERE ID_RAS = ?"));
    ep.prepare(QStringLiteral("UPDATE RAS SET STATUS = ? WHERE ID_RAS = ?"));
}

// One transaction covers every row update and the batch update. The time includes the prepares and
// the commit.
qint64 crua(QSqlDatabase db, const QList<RegistroRetorno> &lista)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    QSqlQuery ok(db), erro(db), ep(db);
    preparaCrua(ok, erro, ep);
    for (int i = 0; i < lista.size(); ++i)
        cruaUma(ok, erro, ep, lista.at(i), i + 1);
    QSqlQuery l(db);
    // The batch is closed as PS with LOTE_OK = -1.
    l.prepare(QStringLiteral("UPDATE RAS_LOTE SET STATUS = 'PS', LOTE_OK = -1 WHERE ID_LOTE = 1"));
    executaBench(l, "crua lote");
    tr.commit();
    return t.elapsed();
}

// Each row gets its own transaction and freshly prepared statements, so it pays for a prepare and
// a commit. The batch row is not updated here.
qint64 commitPorLinha(QSqlDatabase db, const QList<RegistroRetorno> &lista)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kFatia; ++i) {
        Transacao tr(db);
        QSqlQuery ok(db), erro(db), ep(db);
        preparaCrua(ok, erro, ep);
        cruaUma(ok, erro, ep, lista.at(i), i + 1);
        tr.commit();
    }
    // Multiplying before dividing keeps the integer scaling exact. For example, 700 ms on the
    // slice prints 7000.
    return t.elapsed() * kEntradas / kFatia;
}

// A return file whose one entry carries n attributes.
QByteArray muitosAtributos(int n)
{
    QByteArray a = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RetornoLote><ItemLote";
    // Each attribute ` aN="1"` takes at most 12 bytes while N has six digits or fewer. For n =
    // 1,000,000 this reserves 12,000,200 bytes.
    a.reserve(n * 12 + 200);
    for (int i = 0; i < n; ++i)
        a += " a" + QByteArray::number(i) + "=\"1\"";
    return a +
           "><NomeArquivoXML>a.xml</NomeArquivoXML><Status>PS</Status></ItemLote></RetornoLote>";
}

qint64 recusa(const QByteArray &xml)
{
    QElapsedTimer t;
    t.start();
    try {
        // A refusal ends in Erro, whose time is what this function returns. Other exception types
        // propagate, and a file that gets through is reported.
        leRetorno(xml);
        std::printf("accepted a file of %lld bytes\n", (long long)xml.size());
    } catch (const Erro &) {
    }
    return t.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    insere(db);
    const QList<RegistroRetorno> lista = entradas();
    const QString caminho = banco.arquivo(QStringLiteral("retorno.xml"));
    {
        // The inner scope closes the file, flushing it before leArquivoRetorno reads it.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(escreveRetorno(lista));
    }
    PedidoRetorno pedido;
    pedido.nTipoAcao = 1;
    pedido.sArqRetorno = caminho;
    pedido.sArq_Lote = QStringLiteral("RASACME11122026031542.zip");

    // -1 marks "no run yet", and melhor keeps the smallest time seen.
    qint64 leitura = -1, importacao = -1, direta = -1, porLinha = -1;
    ResultadoRetorno r;
    auto melhor = [](qint64 &m, qint64 v) {
        m = m < 0 ? v : std::min(m, v);
    };
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        QElapsedTimer t;
        t.start();
        // The raw runs use these read entries, so they write exactly what the import read from the
        // file.
        const QList<RegistroRetorno> lidos = leArquivoRetorno(caminho);
        melhor(leitura, t.elapsed());

        zera(db);
        t.restart();
        // Only the last round's result is kept, and it supplies the counts printed below.
        r = importaRetorno(db, pedido);
        melhor(importacao, t.elapsed());

        zera(db);
        melhor(direta, crua(db, lidos));
        zera(db);
        melhor(porLinha, commitPorLinha(db, lidos));
    }

    std::printf("%d entries over %d RAS: %d registered, %d with error, %d in processing\n",
                kEntradas,
                kRegistros,
                r.registrados,
                r.comErro,
                r.emProcessamento);
    std::printf("read and check the file          %8lld ms\n", (long long)leitura);
    std::printf("import (read, match, write)      %8lld ms\n", (long long)importacao);
    std::printf("raw transactional row updates    %8lld ms  ratio %.2f\n",
                (long long)direta,
                direta > 0 ? double(importacao) / direta : 0.0);
    std::printf("one commit per row (scaled)      %8lld ms\n", (long long)porLinha);
    for (const int n : {80000, 1000000}) {
        const QByteArray xml = muitosAtributos(n);
        std::printf("refuse %7d attributes (%2lld MB) %8lld ms\n",
                    n,
                    (long long)(xml.size() / (1024 * 1024)),
                    (long long)recusa(xml));
    }
    // This drops this copy of the connection handle before the BancoBench goes out of scope.
    db = QSqlDatabase();
    return 0;
}
