// The RAS amendment runs (geraArquivosAditivo) over 2,000 registered RAS of one acquirer, 3
// amendment operations each, every operation with a classification, an RE and a DI: one XML file
// per operation, the ZIP batch, the batch row and the stamps. The registration run marks every
// classification, RE and DI row written as sent (ENVIADO -1) and puts each operation in its batch
// (ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, DH_XML_ADITIVO); the rectification run marks the rows it
// writes (ENVIADO -1, a pending exclusion sent), adds a history row per operation
// (RAS_ADITIVO_RETIFICACAO) and puts each operation in its batch (the _RETIF stamps).
// Next to each run: the same rows written with the same values by raw statements in one
// transaction (prepared statements, one statement per row), the same statements committed one
// operation at a time (measured on a slice and scaled) and the floor: the same rows changed by
// one statement per table.
// Each round starts from unstamped rows and an empty batch folder; best of three, every round
// printed. Prints milliseconds and the ratios; exits non-zero when a run did not complete, wrote
// another number of files or left a stamp or history row out. Run: ./bin/bench_aditivo [records]
// (BENCH_SO_EXECUCAO set: the runs only, for a profiler).
#include "batches/nucleo/ArquivoAditivo.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/NomesLote.h"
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

int registros = 2000;
int fatia = 600; // operations of the one-commit-per-operation runs

int operacoes()
{
    return registros * kOperacoes;
}

// What differs between the two runs: the stamp columns, the batch row's name column, the
// statement marking a written row, the history row.
struct Movimentacao
{
    const char *nome;
    Movimento movimento;
    const char *idLote;
    const char *arquivo;
    const char *momento;
    const char *colunaLote;
    bool historico;
};

// clang-format off
const Movimentacao kRegistro{"amendment", Movimento::Registro,
    "ID_LOTE_ADITIVO", "ARQ_XML_ADITIVO", "DH_XML_ADITIVO", "LOTE_ADITIVO", false};
const Movimentacao kRetificacao{"amendment rectification", Movimento::Retificacao,
    "ID_LOTE_ADITIVO_RETIF", "ARQ_XML_ADITIVO_RETIF", "DH_XML_ADITIVO_RETIF",
    "LOTE_ADITIVO_RETIF", true};
// clang-format on

// The child tables with their code columns.
const std::array<std::pair<const char *, const char *>, 3> kFilhas{{
    {"RAS_ENQUADRAMENTO", "ID_ENQUADRAMENTO"},
    {"RAS_OPERACAO_RE", "NR_RE"},
    {"RAS_OPERACAO_DI", "NR_DI"},
}};

// The statement that marks a written child row, as the run's (MarcasArquivo).
QString sqlMarca(const Movimentacao &m, const char *tabela, const char *coluna)
{
    if (m.movimento == Movimento::Registro)
        return QStringLiteral("UPDATE %1 SET ENVIADO = -1 WHERE ID_RAS = ? AND ID_OPERACAO = ? "
                              "AND %2 = ?")
            .arg(QLatin1String(tabela), QLatin1String(coluna));
    return QStringLiteral("UPDATE %1 SET ENVIADO = -1, EXCLUSAO = CASE WHEN (EXCLUSAO = -1) THEN "
                          "1 ELSE EXCLUSAO END WHERE ID_RAS = ? AND ID_OPERACAO = ? AND %2 = ? "
                          "AND ((EXCLUSAO IS NULL OR EXCLUSAO <> 1) AND (ENVIADO IS NULL OR "
                          "ENVIADO <> -1))")
        .arg(QLatin1String(tabela), QLatin1String(coluna));
}

// The acquirer 1 (a legal entity), vendors 2.. with their NIF and address, and the registered
// records with their amendment operations, in one transaction.
void insere(QSqlDatabase db)
{
    Transacao t(db);
    insereParticipantesLoteBench(db, kVendedores);

    QSqlQuery r(db);
    r.prepare(QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, "
                             "ID_MOEDA, VINCULO_EMPRESA, NR_RAS, DATA_REGISTRO_RAS, OBSERVACOES) "
                             "VALUES (?, ?, 1, ?, '220', 2, ?, '2026-01-10', ?)"));
    QSqlQuery o(db);
    o.prepare(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, "
                             "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO, "
                             "RETIF_ADITIVO) VALUES (?, ?, '101011100', '249', 1, '2026-01-05', "
                             "'2026-03-31', ?, -1, -1)"));
    std::array<QSqlQuery, 3> filhas{QSqlQuery(db), QSqlQuery(db), QSqlQuery(db)};
    for (std::size_t k = 0; k < kFilhas.size(); ++k)
        filhas.at(k).prepare(
            QStringLiteral("INSERT INTO %1 (ID_RAS, ID_OPERACAO, %2) VALUES "
                           "(?, ?, ?)")
                .arg(QLatin1String(kFilhas.at(k).first), QLatin1String(kFilhas.at(k).second)));
    for (int i = 1; i <= registros; ++i) {
        const QString id = chaveLoteBench(i);
        r.bindValue(0, id);
        r.bindValue(1, QStringLiteral("CLIENTE-2026-%1").arg(i, 6, 10, QLatin1Char('0')));
        r.bindValue(2, 2 + i % kVendedores);
        r.bindValue(3, QStringLiteral("26%1").arg(i, 8, 10, QLatin1Char('0')));
        r.bindValue(4,
                    QStringLiteral("Serviços técnicos de engenharia prestados no exterior, "
                                   "contrato %1.\nMedição mensal.")
                        .arg(i));
        executaBench(r, "RAS");
        for (int op = 1; op <= kOperacoes; ++op) {
            o.bindValue(0, id);
            o.bindValue(1, op);
            o.bindValue(2, QStringLiteral("%1.50").arg(1000 * op + i));
            executaBench(o, "RAS_OPERACAO");
            const std::array<QString, 3> valores{
                enquadramentoLoteBench(op), reLoteBench(i, op), diLoteBench(i, op)};
            for (std::size_t k = 0; k < filhas.size(); ++k) {
                filhas.at(k).bindValue(0, id);
                filhas.at(k).bindValue(1, op);
                filhas.at(k).bindValue(2, valores.at(k));
                executaBench(filhas.at(k), "linha");
            }
        }
    }
    t.commit();
}

// Every mark and stamp of both runs undone, the history and batch rows gone, the batch folder
// emptied.
void zera(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    for (const char *sql : {
             "UPDATE RAS_OPERACAO SET ID_LOTE_ADITIVO = NULL, ARQ_XML_ADITIVO = NULL, "
             "DH_XML_ADITIVO = NULL, ID_LOTE_ADITIVO_RETIF = NULL, ARQ_XML_ADITIVO_RETIF = NULL, "
             "DH_XML_ADITIVO_RETIF = NULL",
             "UPDATE RAS_ENQUADRAMENTO SET ENVIADO = NULL",
             "UPDATE RAS_OPERACAO_RE SET ENVIADO = NULL",
             "UPDATE RAS_OPERACAO_DI SET ENVIADO = NULL",
             "DELETE FROM RAS_ADITIVO_RETIFICACAO",
             "DELETE FROM RAS_LOTE",
         }) {
        q.prepare(QString::fromLatin1(sql));
        executaBench(q, "zera");
    }
    t.commit();
    // Swept now, so that no round pays for the versions the last one left.
    for (const char *t : {"RAS_OPERACAO",
                          "RAS_ENQUADRAMENTO",
                          "RAS_OPERACAO_RE",
                          "RAS_OPERACAO_DI",
                          "RAS_ADITIVO_RETIFICACAO",
                          "RAS_LOTE"})
        contaTabela(db, QLatin1String(t));
    QDir(pastaArquivosLote(false)).removeRecursively();
}

int conta(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// What the run must have written: every file in the ZIP batches of one party (noDisco: the ZIPs
// still in the folder), every stamp (each file name once), every child row sent, one history row
// per operation in the rectification.
bool confere(QSqlDatabase db,
             const Movimentacao &m,
             const ResultadoExecucao &r,
             bool noDisco = true)
{
    int arquivos = 0;
    bool zips = true;
    for (const LoteGerado &l : r.lotes) {
        arquivos += int(l.arquivos.size());
        zips = zips && (!noDisco || QFileInfo(l.pasta + l.zip).isFile());
    }
    const int n = operacoes();
    QStringList faltas; // the checks that failed
    const auto exige = [&](bool certo, const QString &o_que) {
        if (!certo)
            faltas << o_que;
    };
    exige(r.concluida && r.gravados == n && arquivos == n && r.recusados == 0 && zips,
          QStringLiteral("files"));
    exige(conta(db,
                QStringLiteral("SELECT COUNT(*) FROM RAS_OPERACAO WHERE %1 IS NOT NULL AND %2 IS "
                               "NOT NULL AND %3 IS NOT NULL")
                    .arg(QLatin1String(m.idLote),
                         QLatin1String(m.arquivo),
                         QLatin1String(m.momento))) == n,
          QStringLiteral("stamps"));
    exige(conta(db,
                QStringLiteral("SELECT COUNT(DISTINCT %1) FROM RAS_OPERACAO")
                    .arg(QLatin1String(m.arquivo))) == n,
          QStringLiteral("file names"));
    for (const auto &[tabela, coluna] : kFilhas)
        exige(conta(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ENVIADO = -1")
                        .arg(QLatin1String(tabela))) == n,
              QLatin1String(tabela));
    exige(conta(db, QStringLiteral("SELECT COUNT(*) FROM RAS_ADITIVO_RETIFICACAO")) ==
              (m.historico ? n : 0),
          QStringLiteral("history"));
    exige(conta(db,
                QStringLiteral("SELECT COUNT(*) FROM RAS_LOTE WHERE %1 IS NOT NULL")
                    .arg(QLatin1String(m.colunaLote))) == r.lotes.size(),
          QStringLiteral("batch rows"));
    const bool ok = faltas.isEmpty();
    if (!ok)
        std::fprintf(stderr,
                     "%s run %s: %d files written (%d in batches), %d skipped, %lld batch(es); "
                     "wrong: %s\n",
                     m.nome,
                     r.concluida ? "completed" : "FAILED",
                     r.gravados,
                     arquivos,
                     r.recusados,
                     (long long)r.lotes.size(),
                     qPrintable(faltas.join(QStringLiteral(", "))));
    return ok;
}

// An operation's stamps as the run wrote them.
struct Carimbo
{
    QString id;
    int operacao = 0;
    int idLote = 0;
    QString arquivo;
    QDateTime momento;
    QDateTime historico; // DH_RETIF of its history row (the rectification)
};

// The values the run wrote, in the order of the list (record, operation).
std::vector<Carimbo> carimbosDa(QSqlDatabase db, const Movimentacao &m)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT O.ID_RAS, O.ID_OPERACAO, O.%1, O.%2, O.%3, H.DH_RETIF FROM "
                          "RAS_OPERACAO O LEFT JOIN RAS_ADITIVO_RETIFICACAO H ON H.ID_RAS = "
                          "O.ID_RAS AND H.ID_OPERACAO = O.ID_OPERACAO ORDER BY O.ID_RAS, "
                          "O.ID_OPERACAO")
               .arg(QLatin1String(m.idLote), QLatin1String(m.arquivo), QLatin1String(m.momento)));
    std::vector<Carimbo> r;
    while (q.next())
        r.push_back({q.value(0).toString(),
                     q.value(1).toInt(),
                     q.value(2).toInt(),
                     q.value(3).toString(),
                     q.value(4).toDateTime(),
                     q.value(5).toDateTime()});
    return r;
}

// The statements of one operation for one transaction, each prepared when first used (a
// statement is tied to the transaction it was prepared in).
class Crua
{
public:
    Crua(QSqlDatabase db, const Movimentacao &m)
        : m_db(db)
        , m_mov(m)
    {
    }

    // The operation's rows in the run's order: classification, RE, DI; the history row; its
    // stamps.
    void um(const Carimbo &c)
    {
        const int i = c.id.mid(3, 6).toInt();
        const std::array<QString, 3> valores{enquadramentoLoteBench(c.operacao),
                                             reLoteBench(i, c.operacao),
                                             diLoteBench(i, c.operacao)};
        for (int k = 0; k < 3; ++k)
            roda(k, {c.id, c.operacao, valores.at(std::size_t(k))});
        if (m_mov.historico)
            roda(3, {c.id, c.operacao, c.historico});
        roda(4, {c.idLote, c.arquivo, c.momento, c.id, c.operacao});
    }

private:
    void roda(int k, const QVariantList &valores)
    {
        std::optional<QSqlQuery> &q = m_comandos.at(std::size_t(k));
        if (!q) {
            q.emplace(m_db);
            q->prepare(sql(k));
        }
        for (int v = 0; v < valores.size(); ++v)
            q->bindValue(v, valores.at(v));
        executaBench(*q, "crua");
    }

    QString sql(int k) const
    {
        if (k < 3)
            return sqlMarca(
                m_mov, kFilhas.at(std::size_t(k)).first, kFilhas.at(std::size_t(k)).second);
        if (k == 3)
            return QStringLiteral("INSERT INTO RAS_ADITIVO_RETIFICACAO (ID_RAS, ID_OPERACAO, "
                                  "DH_RETIF) VALUES (?, ?, ?)");
        return QStringLiteral("UPDATE RAS_OPERACAO SET %1 = ?, %2 = ?, %3 = ? WHERE ID_RAS = ? "
                              "AND ID_OPERACAO = ?")
            .arg(QLatin1String(m_mov.idLote),
                 QLatin1String(m_mov.arquivo),
                 QLatin1String(m_mov.momento));
    }

    QSqlDatabase m_db;
    const Movimentacao &m_mov;
    std::array<std::optional<QSqlQuery>, 5> m_comandos;
};

void insereLotes(QSqlDatabase db, const Movimentacao &m, const QList<LoteGerado> &lotes)
{
    QSqlQuery l(db);
    l.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, %1, DATA_PROCESSAMENTO) VALUES (?, "
                             "?, CURRENT_DATE)")
                  .arg(QLatin1String(m.colunaLote)));
    for (const LoteGerado &lote : lotes) {
        l.bindValue(0, lote.idLote);
        l.bindValue(1, lote.zip);
        executaBench(l, "crua lote");
    }
}

qint64 crua(QSqlDatabase db,
            const Movimentacao &m,
            const QList<LoteGerado> &lotes,
            const std::vector<Carimbo> &carimbos)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    insereLotes(db, m, lotes);
    Crua c(db, m);
    for (const Carimbo &x : carimbos)
        c.um(x);
    tr.commit();
    return t.elapsed();
}

// A statement is tied to the transaction it was prepared in: prepared again for each one.
qint64 commitPorOperacao(QSqlDatabase db,
                         const Movimentacao &m,
                         const QList<LoteGerado> &lotes,
                         const std::vector<Carimbo> &carimbos)
{
    QElapsedTimer t;
    t.start();
    {
        Transacao tr(db);
        insereLotes(db, m, lotes);
        tr.commit();
    }
    for (int k = 0; k < fatia; ++k) {
        Transacao tr(db);
        Crua c(db, m);
        c.um(carimbos.at(std::size_t(k)));
        tr.commit();
    }
    return t.elapsed() * operacoes() / fatia;
}

// What the engine needs to change the same rows at all: one statement per table over every row,
// one value for all, one transaction.
qint64 chao(QSqlDatabase db, const Movimentacao &m, const QList<LoteGerado> &lotes)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    insereLotes(db, m, lotes);
    QSqlQuery q(db);
    QStringList sqls;
    for (const auto &[tabela, coluna] : kFilhas) {
        QString s = sqlMarca(m, tabela, coluna);
        // The same statement over every row: its key conditions dropped.
        s.replace(
            QStringLiteral("ID_RAS = ? AND ID_OPERACAO = ? AND %1 = ?").arg(QLatin1String(coluna)),
            QStringLiteral("1 = 1"));
        sqls << s;
    }
    if (m.historico)
        sqls << QStringLiteral("INSERT INTO RAS_ADITIVO_RETIFICACAO (ID_RAS, ID_OPERACAO, "
                               "DH_RETIF) SELECT ID_RAS, ID_OPERACAO, CURRENT_TIMESTAMP FROM "
                               "RAS_OPERACAO");
    sqls << QStringLiteral("UPDATE RAS_OPERACAO SET %1 = 1, %2 = "
                           "'RASADTRAS000001/261412202603154207.xml', %3 = CURRENT_TIMESTAMP")
                .arg(QLatin1String(m.idLote), QLatin1String(m.arquivo), QLatin1String(m.momento));
    for (const QString &s : std::as_const(sqls)) {
        q.prepare(s);
        executaBench(q, "chão");
    }
    tr.commit();
    return t.elapsed();
}

struct Medidas
{
    std::vector<qint64> execucao, direta, porOperacao, minimo;
    ResultadoExecucao ultima;
    bool ok = true;
};

// One round of a run and its references, each from unstamped rows.
void rodada(QSqlDatabase db, const Movimentacao &m, const QList<LinhaExecucao> &linhas, Medidas &s)
{
    zera(db);
    QElapsedTimer t;
    t.start();
    s.ultima = geraArquivosAditivo(db, ladoRAS(), linhas, m.movimento);
    s.execucao.push_back(t.elapsed());
    s.ok = s.ok && confere(db, m, s.ultima);
    const std::vector<Carimbo> carimbos = carimbosDa(db, m);
    if (!s.ok || int(carimbos.size()) != operacoes() ||
        qEnvironmentVariableIsSet("BENCH_SO_EXECUCAO"))
        return;

    zera(db);
    s.direta.push_back(crua(db, m, s.ultima.lotes, carimbos));
    // The raw rows are the run's own: the same stamps, the same history.
    if (carimbosDa(db, m).size() != carimbos.size() || !confere(db, m, s.ultima, false)) {
        std::fprintf(stderr, "%s: the raw statements did not write what the run wrote\n", m.nome);
        s.ok = false;
    }
    zera(db);
    s.porOperacao.push_back(commitPorOperacao(db, m, s.ultima.lotes, carimbos));
    zera(db);
    s.minimo.push_back(chao(db, m, s.ultima.lotes));
}

void imprime(const Movimentacao &m, const Medidas &s)
{
    const auto melhor = [](const std::vector<qint64> &v) {
        return v.empty() ? qint64(-1) : *std::min_element(v.begin(), v.end());
    };
    const auto todas = [](const std::vector<qint64> &v) {
        QStringList r;
        for (qint64 x : v)
            r << QString::number(x);
        return r.join(QLatin1Char(' '));
    };
    const qint64 g = melhor(s.execucao), d = melhor(s.direta), p = melhor(s.porOperacao),
                 c = melhor(s.minimo);
    std::printf("%s: %d files in %lld batch(es), %s\n",
                m.nome,
                s.ultima.gravados,
                (long long)s.ultima.lotes.size(),
                s.ok ? "completed" : "FAILED");
    std::printf("  run (XML, ZIP, rows)                %8lld ms  [%s]\n",
                (long long)g,
                qPrintable(todas(s.execucao)));
    std::printf("  raw transactional statements        %8lld ms  [%s]  run/raw %.2f\n",
                (long long)d,
                qPrintable(todas(s.direta)),
                d > 0 ? double(g) / d : 0.0);
    std::printf("  one commit per operation (scaled)   %8lld ms  [%s]  per-operation/run %.2f\n",
                (long long)p,
                qPrintable(todas(s.porOperacao)),
                g > 0 ? double(p) / g : 0.0);
    std::printf("  floor: one statement per table      %8lld ms  [%s]  run/floor %.2f\n",
                (long long)c,
                qPrintable(todas(s.minimo)),
                c > 0 ? double(g) / c : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    ajustaMemoriaDoProcesso(); // as the program does at start
    ajustaFusoDoProcesso();
    QCoreApplication app(argc, argv);
    if (argc > 1)
        registros = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    fatia = std::min(fatia, operacoes());
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    insere(db);
    QList<LinhaExecucao> linhas;
    for (int i = 1; i <= registros; ++i) {
        for (int op = 1; op <= kOperacoes; ++op) {
            LinhaExecucao l;
            l.chaveParte = 1;
            l.nomeParte = QStringLiteral("ACME DO BRASIL S.A.");
            l.marcada = true;
            l.chave = {chaveLoteBench(i), op};
            linhas.append(l);
        }
    }

    Medidas registro;
    for (int r = 0; r < kRodadas && registro.ok; ++r)
        rodada(db, kRegistro, linhas, registro);
    // The amendments registered: numbered, their rectification pending.
    {
        Transacao t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE RAS_OPERACAO SET NR_ADITIVO = LPAD(ID_OPERACAO, 3, "
                                 "'0'), DATA_ADITIVO = '2026-04-01'"));
        executaBench(q, "numera");
        t.commit();
    }
    Medidas retificacao;
    for (int r = 0; r < kRodadas && retificacao.ok; ++r)
        rodada(db, kRetificacao, linhas, retificacao);

    std::printf(
        "%d RAS of %d amendment operations (classification, RE, DI each)\n", registros, kOperacoes);
    imprime(kRegistro, registro);
    imprime(kRetificacao, retificacao);
    zera(db);
    db = QSqlDatabase();
    return registro.ok && retificacao.ok ? 0 : 1;
}
