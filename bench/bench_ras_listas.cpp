// The bulk paths of the record lists, on each side: archive and recovery of 5,000 records with
// 3 operations each and one payment (RP) or invoicing (RF) with a row per operation (one
// transaction and one audit row per record), duplication of 1,000 with their payments, mass
// deletion of 5,000 payments and mass deletion of 5,000 records; the archive, the recovery, the
// duplication and the deletion of records each next to the same rows handled by raw statements,
// once in one transaction and once with one commit per record; the deletion also next to raw
// statements that write each record's audit row in its commit, the least its own path can cost.
// Prints milliseconds.
// Run: ./bin/bench_ras_listas [records]
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/Duplicacao.h"
#include "records/nucleo/ExclusaoMassa.h"
#include "records/nucleo/MovimentoArquivo.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Blocks the runs are cut into, each path taking its turn on every block.
constexpr int kBlocos = 10;

// One side's run. Every table and column name comes from the side descriptor.
class Corrida
{
public:
    Corrida(QSqlDatabase db, const LadoLote &lado, int n)
        : db(db)
        , l(lado)
        , n(n)
        , nDup(n / 5)
    {
    }

    void corre()
    {
        semeia(n, l.sigla);
        // The paths take turns, block by block, so that a change in the machine's load falls on
        // all of them alike. Each block goes to the archive and back by each path.
        const auto moveTodos = [&](SentidoArquivo s, int de, int ate) {
            MovimentoArquivo m(db, l, s);
            for (int i = de; i < ate; ++i)
                if (m.move(ref(i)) != ResultadoMovimento::Movido)
                    std::fprintf(stderr, "não movido: %s\n", qPrintable(ref(i)));
        };
        double arquivar = 0, recuperar = 0, brutoIda1 = 0, brutoVolta1 = 0, brutoIdaN = 0,
               brutoVoltaN = 0;
        int arquivados = 0;
        for (int b = 0; b < kBlocos; ++b) {
            const int de = n * b / kBlocos, ate = n * (b + 1) / kBlocos;
            arquivar += mede([&] { moveTodos(SentidoArquivo::Arquivar, de, ate); });
            arquivados += contaTabela(db, l.tabelasArquivo.at(6).second);
            brutoVoltaN += mede([&] { moveBruto(false, false, de, ate); });
            brutoIdaN += mede([&] { moveBruto(true, false, de, ate); });
            recuperar += mede([&] { moveTodos(SentidoArquivo::Recuperar, de, ate); });
            brutoIda1 += mede([&] { moveBruto(true, true, de, ate); });
            brutoVolta1 += mede([&] { moveBruto(false, true, de, ate); });
        }
        if (arquivados != 3 * n || contaTabela(db, l.dadosPagamento) != 3 * n)
            std::fprintf(stderr,
                         "contagem: %d linhas arquivadas, %d de volta\n",
                         arquivados,
                         contaTabela(db, l.dadosPagamento));

        quint32 sorteio = 0;
        double duplicar = 0, duplicarBruto1 = 0, duplicarBrutoN = 0;
        for (int b = 0; b < kBlocos; ++b) {
            const int de = nDup * b / kBlocos, ate = nDup * (b + 1) / kBlocos;
            duplicar += mede([&] {
                for (int i = de; i < ate; ++i) {
                    PedidoDuplicacao d;
                    d.origem = ref(i);
                    d.destino = QStringLiteral("DUP%1").arg(i);
                    d.comPagamentos = true;
                    d.sorteio = [&] {
                        return sorteio++;
                    };
                    if (duplicaRegistro(db, l, d) != ResultadoDuplicacao::Duplicado)
                        std::fprintf(stderr, "não duplicado: %s\n", qPrintable(ref(i)));
                }
            });
            duplicarBrutoN += mede([&] { duplicaBruto(QStringLiteral("BN_"), false, de, ate); });
            duplicarBruto1 += mede([&] { duplicaBruto(QStringLiteral("B1_"), true, de, ate); });
        }

        // Mass deletion of the payments of the n originals, each record's paid value computed
        // again.
        const double excluirPagamentos = mede([&] {
            for (int i = 0; i < n; ++i)
                excluiPagamentoEmMassa(
                    db,
                    l,
                    ref(i),
                    chavePagamento(i, l.sigla),
                    [this](QSqlDatabase b, const QString &id) { gravaValorPagamentos(b, l, id); });
        });
        // Mass deletion of records: three sets seeded alike, one per path, so that every path
        // deletes the same rows from tables in the same state; the paths take turns block by
        // block, as above, so that the engine's clean-up of earlier deletions falls on all alike.
        const QString porProduto = QStringLiteral("XP_");
        const QString brutoUma = QStringLiteral("X1_");
        const QString brutoCada = QStringLiteral("XN_");
        const QString brutoComLog = QStringLiteral("XL_");
        for (const QString &prefixo : {porProduto, brutoUma, brutoCada, brutoComLog})
            semeia(n, prefixo);
        double excluir = 0, excluirBruto1 = 0, excluirBrutoN = 0, excluirBrutoLog = 0;
        for (int b = 0; b < kBlocos; ++b) {
            const int de = n * b / kBlocos, ate = n * (b + 1) / kBlocos;
            excluir += mede([&] {
                for (int i = de; i < ate; ++i)
                    if (!excluiRegistroEmMassa(db, l, ref(i, porProduto)))
                        std::fprintf(stderr, "não excluído: %s\n", qPrintable(ref(i, porProduto)));
            });
            excluirBrutoN += mede([&] { excluiBruto(brutoCada, false, de, ate); });
            excluirBruto1 += mede([&] { excluiBruto(brutoUma, true, de, ate); });
            excluirBrutoLog += mede([&] { excluiBruto(brutoComLog, false, de, ate, true); });
        }
        if (contaTabela(db, l.registro) != n + 3 * nDup)
            std::fprintf(stderr,
                         "contagem: %d %s depois das exclusões\n",
                         contaTabela(db, l.registro),
                         qPrintable(l.sigla));

        const QString &s = l.sigla;
        const QString &p = l.siglaPagamento;
        const auto linha = [](const QString &texto, double ms) {
            std::printf("  %-50s %10.1f\n", qPrintable(texto), ms);
        };
        std::printf(
            "%d %s, 3 operações, 1 %s com 3 linhas cada (ms)\n", n, qPrintable(s), qPrintable(p));
        linha(QStringLiteral("arquivar, uma transação e um LOG por ") + s + ':', arquivar);
        linha(QStringLiteral("recuperar, idem:"), recuperar);
        linha(QStringLiteral("bruto, arquivar numa transação:"), brutoIda1);
        linha(QStringLiteral("bruto, recuperar numa transação:"), brutoVolta1);
        linha(QStringLiteral("bruto, arquivar com commit por ") + s + ':', brutoIdaN);
        linha(QStringLiteral("bruto, recuperar com commit por ") + s + ':', brutoVoltaN);
        std::printf(
            "  %-50s %10.2f\n", "razão arquivar / commit por registro:", arquivar / brutoIdaN);
        std::printf(
            "  %-50s %10.2f\n", "razão recuperar / commit por registro:", recuperar / brutoVoltaN);
        std::printf("%d duplicações de %s com %ss (ms)\n", nDup, qPrintable(s), qPrintable(p));
        linha(QStringLiteral("duplicar, uma transação por cópia:"), duplicar);
        linha(QStringLiteral("bruto, numa transação:"), duplicarBruto1);
        linha(QStringLiteral("bruto, commit por cópia:"), duplicarBrutoN);
        std::printf(
            "  %-50s %10.2f\n", "razão duplicar / commit por cópia:", duplicar / duplicarBrutoN);
        std::printf("Exclusão em massa de %s e %s (ms)\n", qPrintable(s), qPrintable(p));
        linha(QStringLiteral("excluir %1 %2, transação, LOG e valor por %2:").arg(n).arg(p),
              excluirPagamentos);
        linha(QStringLiteral("excluir %1 %2, transação e LOG por %2:").arg(n).arg(s), excluir);
        linha(QStringLiteral("bruto, %1 %2 numa transação:").arg(n).arg(s), excluirBruto1);
        linha(QStringLiteral("bruto, %1 %2 com commit por %2:").arg(n).arg(s), excluirBrutoN);
        linha(QStringLiteral("bruto, %1 %2 com commit e LOG por %2:").arg(n).arg(s),
              excluirBrutoLog);
        std::printf(
            "  %-50s %10.2f\n", "razão excluir / commit por registro:", excluir / excluirBrutoN);
        std::printf("  %-50s %10.2f\n",
                    "razão excluir / commit e LOG por registro:",
                    excluir / excluirBrutoLog);
    }

private:
    QString ref(int i, const QString &prefixo = {}) const
    {
        return (prefixo.isEmpty() ? l.sigla : prefixo) +
               QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    }
    static QString chavePagamento(int i, const QString &prefixo)
    {
        return prefixo + QStringLiteral("P%1").arg(i);
    }
    QString lista(const QStringList &colunas) const { return colunas.join(QStringLiteral(", ")); }

    // n records with 3 operations, one classification each, and one payment with a row per
    // operation.
    void semeia(int quantos, const QString &prefixo)
    {
        Transacao t(db);
        QSqlQuery r(db), o(db), e(db), p(db), d(db);
        r.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                                 "VR_TOTAL, OBSERVACOES) VALUES (?, 1, 2, '220', 300, "
                                 "'observação')")
                      .arg(l.registro, l.chave));
        o.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, "
                                 "MODO_PRESTACAO, DATA_INICIO, VALOR) VALUES (?, ?, '101011100', "
                                 "'249', 1, CURRENT_DATE, 100)")
                      .arg(l.operacao, l.chave));
        e.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO) "
                                 "VALUES (?, ?, '001')")
                      .arg(l.enquadramento, l.chave));
        p.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, CURRENT_DATE)")
                      .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento));
        d.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5, %6) "
                                 "VALUES (?, ?, ?, 1, 50, 5)")
                      .arg(l.dadosPagamento,
                           l.chave,
                           l.chavePagamento,
                           l.chaveLinhaPagamento,
                           l.valorLinhaPagamento,
                           l.valorLinhaExterior));
        for (int i = 0; i < quantos; ++i) {
            const QString id = ref(i, prefixo);
            r.bindValue(0, id);
            executaBench(r);
            p.bindValue(0, id);
            p.bindValue(1, chavePagamento(i, prefixo));
            executaBench(p);
            for (int op = 1; op <= 3; ++op) {
                o.bindValue(0, id);
                o.bindValue(1, op);
                executaBench(o);
                e.bindValue(0, id);
                e.bindValue(1, op);
                executaBench(e);
                d.bindValue(0, id);
                d.bindValue(1, chavePagamento(i, prefixo));
                d.bindValue(2, op);
                executaBench(d);
            }
        }
        t.commit();
    }

    // The same move by raw statements: every table copied with INSERT ... SELECT * by key,
    // then the header deleted; committed once per record or once in all.
    void moveBruto(bool arquivar, bool umaTransacao, int de, int ate)
    {
        // The driver ties a prepared statement to the transaction open when it was prepared.
        QList<QSqlQuery> copias;
        QSqlQuery apaga(db);
        const auto prepara = [&] {
            copias.clear();
            for (const auto &par : l.tabelasArquivo) {
                const QString origem = arquivar ? par.first : par.second;
                const QString destino = arquivar ? par.second : par.first;
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3 = ?")
                              .arg(destino, origem, l.chave));
                copias << q;
            }
            apaga = QSqlQuery(db);
            apaga.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                              .arg(arquivar ? l.registro : l.registroInativo, l.chave));
        };
        if (umaTransacao) {
            db.transaction();
            prepara();
        }
        for (int i = de; i < ate; ++i) {
            if (!umaTransacao) {
                db.transaction();
                prepara();
            }
            for (QSqlQuery &q : copias) {
                q.bindValue(0, ref(i));
                executaBench(q);
            }
            apaga.bindValue(0, ref(i));
            executaBench(apaga);
            if (!umaTransacao)
                db.commit();
        }
        if (umaTransacao)
            db.commit();
    }

    void duplicaBruto(const QString &prefixo, bool umaTransacao, int de, int ate)
    {
        // INSERT INTO t (key, [payment key,] columns) SELECT ?, [new payment key,] columns.
        const auto copia = [&](const QString &tabela, const QStringList &colunas, bool pagamento) {
            QSqlQuery q(db);
            const QString chaves =
                pagamento ? l.chave + QStringLiteral(", ") + l.chavePagamento : l.chave;
            const QString fonte =
                pagamento ? QStringLiteral("?, 'X' || ") + l.chavePagamento : QStringLiteral("?");
            q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %3 FROM %1 WHERE %5 = ?")
                          .arg(tabela, chaves, lista(colunas), fonte, l.chave));
            return q;
        };
        QList<QSqlQuery> passos;
        const auto prepara = [&] {
            passos = {copia(l.registro, l.copiaRegistro, false),
                      copia(l.operacao, l.copiaOperacao, false),
                      copia(l.enquadramento, l.copiaEnquadramento, false),
                      copia(l.pagamento, l.copiaPagamento, true)};
            QStringList linhas = l.copiaDadosPagamento;
            passos << copia(l.dadosPagamento, linhas, true);
        };
        if (umaTransacao) {
            db.transaction();
            prepara();
        }
        for (int i = de; i < ate; ++i) {
            if (!umaTransacao) {
                db.transaction();
                prepara();
            }
            for (QSqlQuery &q : passos) {
                q.bindValue(0, prefixo + QString::number(i));
                q.bindValue(1, ref(i));
                executaBench(q);
            }
            if (!umaTransacao)
                db.commit();
        }
        if (umaTransacao)
            db.commit();
    }

    // The deletion of records de..ate of the set by raw statements, the database removing the
    // dependent rows; committed once per record or once in all. With `comLog` each record's
    // deletion also inserts its audit row, as the program does: the least a deletion with its
    // audit row costs.
    void
    excluiBruto(const QString &prefixo, bool umaTransacao, int de, int ate, bool comLog = false)
    {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(l.registro, l.chave);
        QSqlQuery q(db), log(db);
        const auto prepara = [&] {
            q = QSqlQuery(db);
            q.prepare(sql);
            if (comLog) {
                log = QSqlQuery(db);
                log.prepare(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO, USUARIO, "
                                           "TERMINAL, DH_LOG) VALUES (?, ?, ?, 'BENCH', "
                                           "'BENCH', CURRENT_TIMESTAMP)"));
            }
        };
        if (umaTransacao) {
            db.transaction();
            prepara();
        }
        for (int i = de; i < ate; ++i) {
            if (!umaTransacao) {
                db.transaction();
                prepara();
            }
            q.bindValue(0, ref(i, prefixo));
            executaBench(q);
            if (comLog) {
                log.bindValue(0, l.sigla);
                log.bindValue(1, ref(i, prefixo));
                log.bindValue(2, acaoExclusaoRegistro(l));
                executaBench(log);
            }
            if (!umaTransacao)
                db.commit();
        }
        if (umaTransacao)
            db.commit();
    }

    QSqlDatabase db;
    const LadoLote &l;
    int n;
    int nDup;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    BancoBench banco(QStringLiteral("PRAVENTO.FDB"));
    TDM dm;
    dm.sqlCon.abre(banco.parametros().database);
    QSqlDatabase db = dm.sqlCon.banco();
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()})
        Corrida(db, *lado, n).corre();
    dm.sqlCon.fecha();
    return 0;
}
