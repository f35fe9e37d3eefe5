// The bulk paths of the RAS lists: archive and recovery of 5,000 RAS with 3 operations each
// (one transaction and one audit row per record), duplication of 1,000 with their RPs, and
// mass deletion of 5,000; each next to the same rows moved by raw statements, once in one
// transaction and once with one commit per record. Prints milliseconds.
// Run: ./bin/bench_ras_listas [records]
#include "acquisition/uDM2.h"
#include "app/dados/LadoLote.h"
#include "app/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "records/listas/Duplicacao.h"
#include "records/listas/ExclusaoMassa.h"
#include "records/listas/MovimentoArquivo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

QString ref(int i, const QString &prefixo = QStringLiteral("RAS"))
{
    return prefixo + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

// n RAS with 3 operations, one classification each, and one RP with a payment row per
// operation.
void semeia(QSqlDatabase db, int n, const QString &prefixo = QStringLiteral("RAS"))
{
    Transacao t(db);
    QSqlQuery r(db), o(db), e(db), p(db), d(db);
    r.prepare("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VR_TOTAL, "
              "OBSERVACOES) VALUES (?, 1, 2, '220', 300, 'observação')");
    o.prepare("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
              "DATA_INICIO, VALOR) VALUES (?, ?, '101011100', '249', 1, CURRENT_DATE, 100)");
    e.prepare("INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) "
              "VALUES (?, ?, '001')");
    p.prepare("INSERT INTO RAS_RP (ID_RAS, ID_RP, DATA_PAGTO) VALUES (?, ?, CURRENT_DATE)");
    d.prepare("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) "
              "VALUES (?, ?, ?, 1, 50)");
    for (int i = 0; i < n; ++i) {
        const QString id = ref(i, prefixo);
        r.bindValue(0, id);
        exec(r);
        p.bindValue(0, id);
        p.bindValue(1, prefixo + QStringLiteral("P%1").arg(i));
        exec(p);
        for (int op = 1; op <= 3; ++op) {
            o.bindValue(0, id);
            o.bindValue(1, op);
            exec(o);
            e.bindValue(0, id);
            e.bindValue(1, op);
            exec(e);
            d.bindValue(0, id);
            d.bindValue(1, prefixo + QStringLiteral("P%1").arg(i));
            d.bindValue(2, op);
            exec(d);
        }
    }
    t.commit();
}

double mede(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The same move by raw statements: every table copied with INSERT ... SELECT * by key, then the
// header deleted; per record, committed once per record or once in all.
void moveBruto(QSqlDatabase db, bool arquivar, int n, bool umaTransacao)
{
    // The driver ties a prepared statement to the transaction open when it was prepared.
    QList<QSqlQuery> copias;
    QSqlQuery apaga(db);
    const auto prepara = [&] {
        copias.clear();
        for (const auto &par : ladoRAS().tabelasArquivo) {
            const QString origem = arquivar ? par.first : par.second;
            const QString destino = arquivar ? par.second : par.first;
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE ID_RAS = ?")
                          .arg(destino, origem));
            copias << q;
        }
        apaga = QSqlQuery(db);
        apaga.prepare(QStringLiteral("DELETE FROM %1 WHERE ID_RAS = ?")
                          .arg(arquivar ? QStringLiteral("RAS") : QStringLiteral("RAS_INATIVOS")));
    };
    if (umaTransacao) {
        db.transaction();
        prepara();
    }
    for (int i = 0; i < n; ++i) {
        if (!umaTransacao) {
            db.transaction();
            prepara();
        }
        for (QSqlQuery &q : copias) {
            q.bindValue(0, ref(i));
            exec(q);
        }
        apaga.bindValue(0, ref(i));
        exec(apaga);
        if (!umaTransacao)
            db.commit();
    }
    if (umaTransacao)
        db.commit();
}

int conta(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int nDup = n / 5;
    QTemporaryDir pasta;
    qputenv("PRAVENTUM_HOME", pasta.path().toLocal8Bit());
    ParametrosBanco p;
    p.database = pasta.filePath(QStringLiteral("PRAVENTO.FDB"));
    criaBancoDoEsquema(p, false);
    TDM dm;
    dm.sqlCon.abre(p.database);
    QSqlDatabase db = dm.sqlCon.banco();
    semeia(db, n);

    const auto moveTodos = [&](SentidoArquivo s) {
        MovimentoArquivo m(db, ladoRAS(), s);
        for (int i = 0; i < n; ++i)
            if (m.move(ref(i)) != ResultadoMovimento::Movido)
                std::fprintf(stderr, "não movido: %s\n", qPrintable(ref(i)));
    };
    const double arquivar = mede([&] { moveTodos(SentidoArquivo::Arquivar); });
    const int arquivados = conta(db, "RAS_OPERACAO_INATIVOS");
    const double recuperar = mede([&] { moveTodos(SentidoArquivo::Recuperar); });
    const double brutoIda1 = mede([&] { moveBruto(db, true, n, true); });
    const double brutoVolta1 = mede([&] { moveBruto(db, false, n, true); });
    const double brutoIdaN = mede([&] { moveBruto(db, true, n, false); });
    const double brutoVoltaN = mede([&] { moveBruto(db, false, n, false); });
    if (arquivados != 3 * n || conta(db, "RAS_OPERACAO") != 3 * n)
        std::fprintf(stderr,
                     "contagem: %d arquivadas, %d de volta\n",
                     arquivados,
                     conta(db, "RAS_OPERACAO"));

    quint32 sorteio = 0;
    const double duplicar = mede([&] {
        for (int i = 0; i < nDup; ++i) {
            PedidoDuplicacao d;
            d.origem = ref(i);
            d.destino = QStringLiteral("DUP%1").arg(i);
            d.comPagamentos = true;
            d.sorteio = [&] {
                return sorteio++;
            };
            d.recalculaPagamentos = [](QSqlDatabase b, const QString &id) {
                gravaValorPagoRAS(b, id);
            };
            duplicaRegistro(db, ladoRAS(), d);
        }
    });
    const auto duplicaBruto = [&](const QString &prefixo, bool umaTransacao) {
        QSqlQuery r(db), o(db), e(db), rp(db), dd(db);
        const auto prepara = [&] {
            r = QSqlQuery(db);
            o = QSqlQuery(db);
            e = QSqlQuery(db);
            rp = QSqlQuery(db);
            dd = QSqlQuery(db);
            r.prepare("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VR_TOTAL, "
                      "OBSERVACOES, OBS_INTERNA, ENV_REFCLI) SELECT ?, ID_ADQUIRENTE, ID_VENDEDOR, "
                      "ID_MOEDA, VR_TOTAL, OBSERVACOES, OBS_INTERNA, ENV_REFCLI FROM RAS WHERE "
                      "ID_RAS = ?");
            o.prepare(
                "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, DATA_INICIO, "
                "DATA_CONCLUSAO, VALOR, MODO_PRESTACAO, ID_SERVICO, CNPJ_EMPREGADOR) SELECT ?, "
                "ID_OPERACAO, ID_NBS, ID_PAIS, DATA_INICIO, DATA_CONCLUSAO, VALOR, "
                "MODO_PRESTACAO, ID_SERVICO, CNPJ_EMPREGADOR FROM RAS_OPERACAO WHERE ID_RAS = ?");
            e.prepare(
                "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) SELECT ?, "
                "ID_OPERACAO, ID_ENQUADRAMENTO FROM RAS_ENQUADRAMENTO WHERE ID_RAS = ?");
            rp.prepare("INSERT INTO RAS_RP (ID_RAS, ID_RP, DATA_PAGTO) SELECT ?, 'X' || ID_RP, "
                       "DATA_PAGTO FROM RAS_RP WHERE ID_RAS = ?");
            dd.prepare("INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO, "
                       "VR_PAGO_EXT) SELECT ?, 'X' || ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO, "
                       "VR_PAGO_EXT FROM RAS_RP_DADOS WHERE ID_RAS = ?");
        };
        if (umaTransacao) {
            db.transaction();
            prepara();
        }
        for (int i = 0; i < nDup; ++i) {
            if (!umaTransacao) {
                db.transaction();
                prepara();
            }
            for (QSqlQuery *q : {&r, &o, &e, &rp, &dd}) {
                q->bindValue(0, prefixo + QString::number(i));
                q->bindValue(1, ref(i));
                exec(*q);
            }
            if (!umaTransacao)
                db.commit();
        }
        if (umaTransacao)
            db.commit();
    };
    const double duplicarBruto1 = mede([&] { duplicaBruto(QStringLiteral("B1_"), true); });
    const double duplicarBrutoN = mede([&] { duplicaBruto(QStringLiteral("BN_"), false); });

    // Mass deletion of the n originals, then of the copies by raw statements.
    const double excluir = mede([&] {
        for (int i = 0; i < n; ++i)
            excluiRegistroEmMassa(db, ladoRAS(), ref(i));
    });
    const auto excluiBruto = [&](const QString &prefixo, bool umaTransacao) {
        semeia(db, n, prefixo);
        QSqlQuery q(db);
        QElapsedTimer t;
        t.start();
        if (umaTransacao) {
            db.transaction();
            q.prepare("DELETE FROM RAS WHERE ID_RAS = ?");
        }
        for (int i = 0; i < n; ++i) {
            if (!umaTransacao) {
                db.transaction();
                q = QSqlQuery(db);
                q.prepare("DELETE FROM RAS WHERE ID_RAS = ?");
            }
            q.bindValue(0, ref(i, prefixo));
            exec(q);
            if (!umaTransacao)
                db.commit();
        }
        if (umaTransacao)
            db.commit();
        return t.nsecsElapsed() / 1e6;
    };
    const double excluirBruto1 = excluiBruto(QStringLiteral("X1_"), true);
    const double excluirBrutoN = excluiBruto(QStringLiteral("XN_"), false);

    std::printf("%d RAS, 3 operações, 1 RP com 3 pagamentos cada (ms)\n", n);
    std::printf("  arquivar, uma transação e um LOG por RAS:    %10.1f\n", arquivar);
    std::printf("  recuperar, idem:                             %10.1f\n", recuperar);
    std::printf("  bruto, arquivar numa transação:              %10.1f\n", brutoIda1);
    std::printf("  bruto, recuperar numa transação:             %10.1f\n", brutoVolta1);
    std::printf("  bruto, arquivar com commit por RAS:          %10.1f\n", brutoIdaN);
    std::printf("  bruto, recuperar com commit por RAS:         %10.1f\n", brutoVoltaN);
    std::printf("%d duplicações com RPs (ms)\n", nDup);
    std::printf("  duplicar, uma transação por cópia:           %10.1f\n", duplicar);
    std::printf("  bruto, numa transação:                       %10.1f\n", duplicarBruto1);
    std::printf("  bruto, commit por cópia:                     %10.1f\n", duplicarBrutoN);
    std::printf("Exclusão em massa (ms)\n");
    std::printf("  excluir %d, transação e LOG por RAS:       %10.1f\n", n, excluir);
    std::printf("  bruto, %d numa transação:                  %10.1f\n", n, excluirBruto1);
    std::printf("  bruto, %d com commit por RAS:              %10.1f\n", n, excluirBrutoN);
    dm.sqlCon.fecha();
    return 0;
}
