// The RAS registration run (geraArquivosRegistro) over 5,000 RAS of one acquirer, 3 operations
// each, every operation with a classification, an RE and a DI: one XML file per record, the ZIP
// batch, the batch row and the stamps (DH_XML, ID_LOTE and ARQ_XML on the record, DH_XML on its
// operations, ENVIADO on every classification, RE and DI row). Next to it, the same stamps with
// the same values written by a raw transactional update (one transaction, prepared statements,
// one statement per row), the same updates committed one record at a time and, as a further
// reference, each stamp statement committed on its own (both measured on a slice and scaled),
// and the floor: the same rows changed by one statement per table.
// Then the payment registration run (geraArquivosPagamento) over one payment of two amount rows
// per RAS: one InclusaoPagamento file per payment, the batch, the payment's stamps (DH_XML,
// ID_LOTE, ARQ_XML) and its RAS_RP_REGISTRO history row (looked for, then added), next to the
// same stamps and history rows written by a raw transactional update/insert and committed one
// payment at a time (measured on a slice and scaled).
// Each round starts from unstamped rows and an empty batch folder; best of three, every round
// printed. Prints milliseconds and the ratios; exits non-zero when the run did not complete,
// wrote another number of files or left a stamp out. Run: ./bin/bench_lotes [records]
#include "batches/nucleo/ArquivoPagamento.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Memoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kOperacoes = 3;
constexpr int kVendedores = 100;
constexpr int kRodadas = 3;

int registros = 5000;
int fatia = 500;       // records of the one-commit-per-record run
int fatiaCarimbo = 50; // records of the one-commit-per-stamp run

// The acquirer 1 (a legal entity), vendors 2.. with their NIF and address, and the records,
// in one transaction.
void insere(QSqlDatabase db)
{
    Transacao t(db);
    insereParticipantesLoteBench(db, kVendedores);

    QSqlQuery r(db);
    r.prepare(QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, "
                             "ID_MOEDA, VINCULO_EMPRESA, OBSERVACOES) VALUES (?, ?, 1, ?, '220', "
                             "2, ?)"));
    QSqlQuery o(db);
    o.prepare(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, "
                             "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES (?, ?, "
                             "'101011100', '249', 1, '2026-01-05', '2026-03-31', ?)"));
    QSqlQuery e(db);
    e.prepare(QStringLiteral(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (?, ?, ?)"));
    QSqlQuery n(db);
    n.prepare(QStringLiteral(
        "INSERT INTO RAS_OPERACAO_RE (ID_RAS, ID_OPERACAO, NR_RE) VALUES (?, ?, ?)"));
    QSqlQuery d(db);
    d.prepare(QStringLiteral(
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES (?, ?, ?)"));
    for (int i = 1; i <= registros; ++i) {
        const QString id = chaveLoteBench(i);
        r.bindValue(0, id);
        r.bindValue(1, QStringLiteral("CLIENTE-2026-%1").arg(i, 6, 10, QLatin1Char('0')));
        r.bindValue(2, 2 + i % kVendedores);
        r.bindValue(3,
                    QStringLiteral("Serviços técnicos de engenharia prestados no exterior, "
                                   "contrato %1.\nMedição mensal.")
                        .arg(i));
        executaBench(r, "RAS");
        for (int op = 1; op <= kOperacoes; ++op) {
            o.bindValue(0, id);
            o.bindValue(1, op);
            o.bindValue(2, QStringLiteral("%1.50").arg(1000 * op + i));
            executaBench(o, "RAS_OPERACAO");
            for (auto [q, v] : {std::pair{&e, enquadramentoLoteBench(op)},
                                std::pair{&n, reLoteBench(i, op)},
                                std::pair{&d, diLoteBench(i, op)}}) {
                q->bindValue(0, id);
                q->bindValue(1, op);
                q->bindValue(2, v);
                executaBench(*q, "linha");
            }
        }
    }
    t.commit();
}

// Every stamp of the run undone, the batch rows gone.
void zera(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    for (const char *sql : {
             "UPDATE RAS SET ID_LOTE = NULL, ARQ_XML = NULL, DH_XML = NULL",
             "UPDATE RAS_OPERACAO SET DH_XML = NULL",
             "UPDATE RAS_ENQUADRAMENTO SET ENVIADO = NULL",
             "UPDATE RAS_OPERACAO_RE SET ENVIADO = NULL",
             "UPDATE RAS_OPERACAO_DI SET ENVIADO = NULL",
             "DELETE FROM RAS_LOTE",
         }) {
        q.prepare(QString::fromLatin1(sql));
        executaBench(q, "zera");
    }
    t.commit();
    // Swept now, so that no round pays for the versions the last one left.
    q.exec(QStringLiteral("SELECT COUNT(*) FROM RAS"));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM RAS_OPERACAO"));
    for (const char *t : {"RAS_ENQUADRAMENTO", "RAS_OPERACAO_RE", "RAS_OPERACAO_DI"})
        q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
}

int conta(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// What the run must have written: every file in the ZIP batches of one party, every stamp.
bool confere(QSqlDatabase db, const ResultadoExecucao &r)
{
    int arquivos = 0;
    bool zips = true;
    for (const LoteGerado &l : r.lotes) {
        arquivos += int(l.arquivos.size());
        zips = zips && QFileInfo(l.pasta + l.zip).isFile();
    }
    const int linhas = registros * kOperacoes;
    const bool ok =
        r.concluida && r.gravados == registros && arquivos == registros && r.recusados == 0 &&
        zips &&
        conta(db,
              QStringLiteral("SELECT COUNT(*) FROM RAS WHERE ID_LOTE IS NOT NULL AND ARQ_XML IS "
                             "NOT NULL AND DH_XML IS NOT NULL")) == registros &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_OPERACAO WHERE DH_XML IS NOT NULL")) ==
            linhas &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_ENQUADRAMENTO WHERE ENVIADO = -1")) ==
            linhas &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_OPERACAO_RE WHERE ENVIADO = -1")) ==
            linhas &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_OPERACAO_DI WHERE ENVIADO = -1")) ==
            linhas &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_LOTE")) == r.lotes.size();
    if (!ok)
        std::fprintf(stderr,
                     "run %s: %d files written (%d in batches), %d skipped, %lld batch(es)\n",
                     r.concluida ? "completed" : "FAILED",
                     r.gravados,
                     arquivos,
                     r.recusados,
                     (long long)r.lotes.size());
    return ok;
}

// The stamps of the raw runs, with the values the run wrote: its batches and file names.
struct Carimbo
{
    int idLote = 0;
    QString arquivo;
};

// The stamp statements of one transaction, each prepared when first used (a statement is tied
// to the transaction it was prepared in).
struct Crua
{
    explicit Crua(QSqlDatabase db)
        : m_db(db)
    {
    }

    // The record's eleven statements in the run's order of rows: for each operation its
    // classification, RE and DI; then its operations' moment; then the record. `so`: only the
    // statement of that position (the one-commit-per-stamp run), -1 for all.
    void um(int i, const Carimbo &c, const QDateTime &momento, int so = -1)
    {
        const QString id = chaveLoteBench(i);
        int passo = 0;
        const auto roda = [&](int k, const QVariantList &valores) {
            if (so < 0 || so == passo) {
                QSqlQuery &q = comando(k);
                for (int v = 0; v < valores.size(); ++v)
                    q.bindValue(v, valores.at(v));
                executaBench(q, "crua");
            }
            ++passo;
        };
        for (int op = 1; op <= kOperacoes; ++op) {
            roda(0, {id, op, enquadramentoLoteBench(op)});
            roda(1, {id, op, reLoteBench(i, op)});
            roda(2, {id, op, diLoteBench(i, op)});
        }
        roda(3, {momento, id});
        roda(4, {c.idLote, c.arquivo, momento, id});
    }

    static constexpr int Comandos = kOperacoes * 3 + 2;

private:
    QSqlQuery &comando(int k)
    {
        static const char *const sql[] = {
            "UPDATE RAS_ENQUADRAMENTO SET ENVIADO = -1 WHERE ID_RAS = ? AND ID_OPERACAO = ? AND "
            "ID_ENQUADRAMENTO = ?",
            "UPDATE RAS_OPERACAO_RE SET ENVIADO = -1 WHERE ID_RAS = ? AND ID_OPERACAO = ? AND "
            "NR_RE = ?",
            "UPDATE RAS_OPERACAO_DI SET ENVIADO = -1 WHERE ID_RAS = ? AND ID_OPERACAO = ? AND "
            "NR_DI = ?",
            "UPDATE RAS_OPERACAO SET DH_XML = ? WHERE ID_RAS = ?",
            "UPDATE RAS SET ID_LOTE = ?, ARQ_XML = ?, DH_XML = ? WHERE ID_RAS = ?",
        };
        std::optional<QSqlQuery> &q = m_comandos.at(std::size_t(k));
        if (!q) {
            q.emplace(m_db);
            q->prepare(QString::fromLatin1(sql[k]));
        }
        return *q;
    }

    QSqlDatabase m_db;
    std::array<std::optional<QSqlQuery>, 5> m_comandos;
};

void insereLotes(QSqlDatabase db, const QList<LoteGerado> &lotes)
{
    QSqlQuery l(db);
    l.prepare(QStringLiteral(
        "INSERT INTO RAS_LOTE (ID_LOTE, LOTE, DATA_PROCESSAMENTO) VALUES (?, ?, CURRENT_DATE)"));
    for (const LoteGerado &lote : lotes) {
        l.bindValue(0, lote.idLote);
        l.bindValue(1, lote.zip);
        executaBench(l, "crua lote");
    }
}

qint64 crua(QSqlDatabase db, const QList<LoteGerado> &lotes, const std::vector<Carimbo> &carimbos)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    insereLotes(db, lotes);
    Crua c(db);
    const QDateTime momento = agora();
    for (int i = 1; i <= registros; ++i)
        c.um(i, carimbos.at(std::size_t(i - 1)), momento);
    tr.commit();
    return t.elapsed();
}

// A statement is tied to the transaction it was prepared in: prepared again for each one.
qint64 commitPorRegistro(QSqlDatabase db,
                         const QList<LoteGerado> &lotes,
                         const std::vector<Carimbo> &carimbos)
{
    QElapsedTimer t;
    t.start();
    {
        Transacao tr(db);
        insereLotes(db, lotes);
        tr.commit();
    }
    const QDateTime momento = agora();
    for (int i = 1; i <= fatia; ++i) {
        Transacao tr(db);
        Crua c(db);
        c.um(i, carimbos.at(std::size_t(i - 1)), momento);
        tr.commit();
    }
    return t.elapsed() * registros / fatia;
}

// What the engine needs to change the same rows at all: one statement per table over every row,
// one value for all, one transaction.
qint64 chao(QSqlDatabase db, const QList<LoteGerado> &lotes)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    insereLotes(db, lotes);
    QSqlQuery q(db);
    for (const char *sql : {
             "UPDATE RAS_ENQUADRAMENTO SET ENVIADO = -1",
             "UPDATE RAS_OPERACAO_RE SET ENVIADO = -1",
             "UPDATE RAS_OPERACAO_DI SET ENVIADO = -1",
             "UPDATE RAS_OPERACAO SET DH_XML = CURRENT_TIMESTAMP",
             "UPDATE RAS SET ID_LOTE = 1, ARQ_XML = 'RASRAS000001/1112202603154207.xml', "
             "DH_XML = CURRENT_TIMESTAMP",
         }) {
        q.prepare(QString::fromLatin1(sql));
        executaBench(q, "chão");
    }
    tr.commit();
    return t.elapsed();
}

// Every stamp statement committed on its own.
qint64 commitPorCarimbo(QSqlDatabase db,
                        const QList<LoteGerado> &lotes,
                        const std::vector<Carimbo> &carimbos)
{
    QElapsedTimer t;
    t.start();
    {
        Transacao tr(db);
        insereLotes(db, lotes);
        tr.commit();
    }
    const QDateTime momento = agora();
    for (int i = 1; i <= fatiaCarimbo; ++i) {
        for (int passo = 0; passo < Crua::Comandos; ++passo) {
            Transacao tr(db);
            Crua c(db);
            c.um(i, carimbos.at(std::size_t(i - 1)), momento, passo);
            tr.commit();
        }
    }
    return t.elapsed() * registros / fatiaCarimbo;
}

// ---- payments --------------------------------------------------------------------------------

QString chavePagamento(int i)
{
    return QStringLiteral("P%1").arg(i);
}

// One payment per RAS, with an amount row on operations 1 and 2, in one transaction.
void inserePagamentos(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery p(db);
    p.prepare(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO) VALUES "
                             "(?, ?, ?, '2026-04-10')"));
    QSqlQuery d(db);
    d.prepare(QStringLiteral("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, "
                             "VR_PAGO, VR_PAGO_EXT) VALUES (?, ?, ?, 1, ?, ?)"));
    for (int i = 1; i <= registros; ++i) {
        p.bindValue(0, chaveLoteBench(i));
        p.bindValue(1, chavePagamento(i));
        p.bindValue(2, QStringLiteral("NF-%1").arg(i));
        executaBench(p, "RAS_RP");
        for (int op = 1; op <= 2; ++op) {
            d.bindValue(0, chaveLoteBench(i));
            d.bindValue(1, chavePagamento(i));
            d.bindValue(2, op);
            d.bindValue(3, QStringLiteral("%1.25").arg(100 * op + i));
            d.bindValue(4, op == 1 ? QVariant(QStringLiteral("10.5")) : QVariant());
            executaBench(d, "RAS_RP_DADOS");
        }
    }
    t.commit();
}

void zeraPagamentos(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    for (const char *sql : {
             "UPDATE RAS_RP SET ID_LOTE = NULL, ARQ_XML = NULL, DH_XML = NULL",
             "DELETE FROM RAS_RP_REGISTRO",
             "DELETE FROM RAS_LOTE",
         }) {
        q.prepare(QString::fromLatin1(sql));
        executaBench(q, "zera RP");
    }
    t.commit();
    q.exec(QStringLiteral("SELECT COUNT(*) FROM RAS_RP"));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM RAS_RP_REGISTRO"));
}

bool conferePagamentos(QSqlDatabase db, const ResultadoExecucao &r)
{
    const bool ok =
        r.concluida && r.gravados == registros && r.recusados == 0 &&
        conta(db,
              QStringLiteral("SELECT COUNT(*) FROM RAS_RP WHERE ID_LOTE IS NOT NULL AND ARQ_XML "
                             "IS NOT NULL AND DH_XML IS NOT NULL")) == registros &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_RP_REGISTRO")) == registros &&
        conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_LOTE")) == r.lotes.size();
    if (!ok)
        std::fprintf(stderr,
                     "payment run %s: %d files written, %d skipped, %lld batch(es)\n",
                     r.concluida ? "completed" : "FAILED",
                     r.gravados,
                     r.recusados,
                     (long long)r.lotes.size());
    return ok;
}

// The payment's stamps and its history row (the row moved when there is one, else added), each
// statement prepared once per transaction.
struct CruaPagamento
{
    explicit CruaPagamento(QSqlDatabase db)
        : carimbo(db)
        , historico(db)
        , novo(db)
    {
        carimbo.prepare(QStringLiteral("UPDATE RAS_RP SET ID_LOTE = ?, ARQ_XML = ?, DH_XML = ? "
                                       "WHERE ID_RAS = ? AND ID_RP = ?"));
        historico.prepare(QStringLiteral("UPDATE RAS_RP_REGISTRO SET DH_XML = ? WHERE ID_RAS = ? "
                                         "AND ID_RP = ? ROWS 1"));
        novo.prepare(
            QStringLiteral("INSERT INTO RAS_RP_REGISTRO (ID_RAS, ID_RP, DH_XML) VALUES (?, ?, ?)"));
    }

    void um(int i, const Carimbo &c, const QDateTime &momento)
    {
        for (QSqlQuery *q : {&historico, &novo}) {
            q->bindValue(q == &historico ? 0 : 2, momento);
            q->bindValue(q == &historico ? 1 : 0, chaveLoteBench(i));
            q->bindValue(q == &historico ? 2 : 1, chavePagamento(i));
            executaBench(*q, "crua RP");
            if (q == &historico && q->numRowsAffected() > 0)
                break;
        }
        carimbo.bindValue(0, c.idLote);
        carimbo.bindValue(1, c.arquivo);
        carimbo.bindValue(2, momento);
        carimbo.bindValue(3, chaveLoteBench(i));
        carimbo.bindValue(4, chavePagamento(i));
        executaBench(carimbo, "crua RP");
    }

    QSqlQuery carimbo;
    QSqlQuery historico;
    QSqlQuery novo;
};

qint64 cruaPagamentos(QSqlDatabase db,
                      const QList<LoteGerado> &lotes,
                      const std::vector<Carimbo> &carimbos,
                      int quantos,
                      bool commitPorPagamento)
{
    QElapsedTimer t;
    t.start();
    {
        Transacao tr(db);
        QSqlQuery l(db);
        l.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP, DATA_PROCESSAMENTO) "
                                 "VALUES (?, ?, CURRENT_DATE)"));
        for (const LoteGerado &lote : lotes) {
            l.bindValue(0, lote.idLote);
            l.bindValue(1, lote.zip);
            executaBench(l, "crua lote RP");
        }
        tr.commit();
    }
    const QDateTime momento = agora();
    std::optional<Transacao> tr;
    std::optional<CruaPagamento> c;
    for (int i = 1; i <= quantos; ++i) {
        if (!tr) {
            tr.emplace(db);
            c.emplace(db);
        }
        c->um(i, carimbos.at(std::size_t(i - 1)), momento);
        if (commitPorPagamento || i == quantos) {
            c.reset();
            tr->commit();
            tr.reset();
        }
    }
    return t.elapsed() * registros / std::max(1, quantos);
}

} // namespace

int main(int argc, char **argv)
{
    ajustaMemoriaDoProcesso(); // as the program does at start
    ajustaFusoDoProcesso();
    QCoreApplication app(argc, argv);
    if (argc > 1)
        registros = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    fatia = std::min(fatia, registros);
    fatiaCarimbo = std::min(fatiaCarimbo, registros);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    insere(db);
    QList<LinhaExecucao> linhas;
    for (int i = 1; i <= registros; ++i) {
        LinhaExecucao l;
        l.chaveParte = 1;
        l.nomeParte = QStringLiteral("ACME DO BRASIL S.A.");
        l.marcada = true;
        l.chave = {chaveLoteBench(i)};
        // As the batch list reads it: in no batch (each row's key is read again by the run).
        l.lotesLidos.insert(QStringLiteral("ID_LOTE"), QVariant(QMetaType(QMetaType::Int)));
        linhas.append(l);
    }
    const QString pasta = banco.arquivo(QStringLiteral("RAS"));

    std::vector<qint64> geracao, direta, porRegistro, porCarimbo, minimo;
    bool ok = true;
    ResultadoExecucao r;
    for (int rodada = 0; rodada < kRodadas && ok; ++rodada) {
        zera(db);
        QDir(pasta).removeRecursively();
        QElapsedTimer t;
        t.start();
        r = geraArquivosRegistro(db, ladoRAS(), linhas);
        geracao.push_back(t.elapsed());
        ok = confere(db, r);

        // The values the run wrote, record by record in list order.
        std::vector<Carimbo> carimbos;
        for (const LoteGerado &l : std::as_const(r.lotes))
            for (const QString &a : l.arquivos)
                carimbos.push_back({l.idLote, a});
        // BENCH_SO_EXECUCAO: the run only, for a profiler.
        if (int(carimbos.size()) != registros || qEnvironmentVariableIsSet("BENCH_SO_EXECUCAO"))
            continue;

        zera(db);
        direta.push_back(crua(db, r.lotes, carimbos));
        zera(db);
        porRegistro.push_back(commitPorRegistro(db, r.lotes, carimbos));
        zera(db);
        porCarimbo.push_back(commitPorCarimbo(db, r.lotes, carimbos));
        zera(db);
        minimo.push_back(chao(db, r.lotes));
    }

    const auto melhor = [](const std::vector<qint64> &v) {
        return v.empty() ? qint64(-1) : *std::min_element(v.begin(), v.end());
    };
    const auto todas = [](const std::vector<qint64> &v) {
        QStringList s;
        for (qint64 x : v)
            s << QString::number(x);
        return s.join(QLatin1Char(' '));
    };
    const qint64 g = melhor(geracao), d = melhor(direta), p = melhor(porRegistro),
                 c = melhor(porCarimbo), m = melhor(minimo);
    std::printf("%d RAS of %d operations (classification, RE, DI each): %d files in %lld "
                "batch(es), %s\n",
                registros,
                kOperacoes,
                r.gravados,
                (long long)r.lotes.size(),
                ok ? "completed" : "FAILED");
    std::printf("registration run (XML, ZIP, rows)  %8lld ms  [%s]\n",
                (long long)g,
                qPrintable(todas(geracao)));
    std::printf("raw transactional stamp updates    %8lld ms  [%s]  run/raw %.2f\n",
                (long long)d,
                qPrintable(todas(direta)),
                d > 0 ? double(g) / d : 0.0);
    std::printf("one commit per record (scaled)     %8lld ms  [%s]  per-record/run %.2f\n",
                (long long)p,
                qPrintable(todas(porRegistro)),
                g > 0 ? double(p) / g : 0.0);
    std::printf("one commit per stamp row (scaled)  %8lld ms  [%s]  per-stamp/run %.2f\n",
                (long long)c,
                qPrintable(todas(porCarimbo)),
                g > 0 ? double(c) / g : 0.0);
    std::printf("floor: one statement per table      %8lld ms  [%s]  run/floor %.2f\n",
                (long long)m,
                qPrintable(todas(minimo)),
                m > 0 ? double(g) / m : 0.0);

    // The payments: one per RAS, all of the acquirer, in list order.
    inserePagamentos(db);
    QList<LinhaExecucao> linhasPagamento;
    for (int i = 1; i <= registros; ++i) {
        LinhaExecucao l = linhas.at(i - 1);
        l.chave = {chaveLoteBench(i), chavePagamento(i)};
        linhasPagamento.append(l);
    }
    std::vector<qint64> geracaoRP, diretaRP, porPagamento;
    bool okRP = ok;
    ResultadoExecucao rp;
    for (int rodada = 0; rodada < kRodadas && okRP; ++rodada) {
        zeraPagamentos(db);
        QDir(pasta).removeRecursively();
        QElapsedTimer t;
        t.start();
        rp = geraArquivosPagamento(db, ladoRAS(), linhasPagamento, Movimento::Registro);
        geracaoRP.push_back(t.elapsed());
        okRP = conferePagamentos(db, rp);
        std::vector<Carimbo> carimbos;
        for (const LoteGerado &l : std::as_const(rp.lotes))
            for (const QString &a : l.arquivos)
                carimbos.push_back({l.idLote, a});
        if (int(carimbos.size()) != registros || qEnvironmentVariableIsSet("BENCH_SO_EXECUCAO"))
            continue;
        zeraPagamentos(db);
        diretaRP.push_back(cruaPagamentos(db, rp.lotes, carimbos, registros, false));
        zeraPagamentos(db);
        porPagamento.push_back(cruaPagamentos(db, rp.lotes, carimbos, fatia, true));
    }
    const qint64 gp = melhor(geracaoRP), dp = melhor(diretaRP), pp = melhor(porPagamento);
    std::printf("%d RP of 2 amount rows each: %d files in %lld batch(es), %s\n",
                registros,
                rp.gravados,
                (long long)rp.lotes.size(),
                okRP ? "completed" : "FAILED");
    std::printf("payment registration run           %8lld ms  [%s]\n",
                (long long)gp,
                qPrintable(todas(geracaoRP)));
    std::printf("raw transactional update/insert    %8lld ms  [%s]  run/raw %.2f\n",
                (long long)dp,
                qPrintable(todas(diretaRP)),
                dp > 0 ? double(gp) / dp : 0.0);
    std::printf("one commit per payment (scaled)    %8lld ms  [%s]  per-payment/run %.2f\n",
                (long long)pp,
                qPrintable(todas(porPagamento)),
                gp > 0 ? double(pp) / gp : 0.0);

    db = QSqlDatabase();
    return ok && okRP ? 0 : 1;
}
