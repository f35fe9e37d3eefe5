// Totals of an RVS with 1,000 operations and 200 RFs of 5 invoice lines each, recomputed from
// the stored rows and stored, next to a plain query that reads the same operation and invoice
// rows. Prints milliseconds (median of several runs).
// Run: ./bin/bench_rvs
#include "app/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "records/dados/DadosRegistro.h"
#include "sales/uDM3.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kOperacoes = 1000;
constexpr int kRFs = 200;
constexpr int kLinhas = 5;
constexpr int kRodadas = 7;
const char *const kRef = "RVS000001/26";

void insere(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO RVS (ID_RVS, ID_MOEDA) VALUES ('%1', '220')")
               .arg(QLatin1String(kRef)));
    q.prepare(QStringLiteral(
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
        "DATA_INICIO, VALOR) VALUES (?, ?, '101011100', '249', 1, CURRENT_DATE, ?)"));
    for (int i = 1; i <= kOperacoes; ++i) {
        q.bindValue(0, QLatin1String(kRef));
        q.bindValue(1, i);
        q.bindValue(2, QStringLiteral("%1.25").arg(i));
        q.exec();
    }
    QSqlQuery rf(db);
    rf.prepare(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, CANCELADO) VALUES (?, ?, ?)"));
    QSqlQuery l(db);
    l.prepare(QStringLiteral("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, "
                             "VR_FATURA, VR_EXTERIOR) VALUES (?, ?, ?, 1, ?, 1)"));
    for (int i = 1; i <= kRFs; ++i) {
        const QString chave = QStringLiteral("2612%1").arg(i);
        rf.bindValue(0, QLatin1String(kRef));
        rf.bindValue(1, chave);
        // One RF in ten cancelled: the query still reads its lines and leaves them out.
        rf.bindValue(2, i % 10 == 0 ? QVariant(-1) : QVariant(QMetaType(QMetaType::Int)));
        rf.exec();
        for (int j = 0; j < kLinhas; ++j) {
            l.bindValue(0, QLatin1String(kRef));
            l.bindValue(1, chave);
            l.bindValue(2, (i - 1) * kLinhas + j + 1);
            l.bindValue(3, QStringLiteral("0.%1").arg(j + 1));
            l.exec();
        }
    }
    t.commit();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template<typename F> double mede(F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < kRodadas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return mediana(ms);
}

int conta(QSqlQuery &q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("PRAVENTUM_HOME", pasta.path().toLocal8Bit());
    ParametrosBanco p;
    p.database = pasta.filePath(QStringLiteral("PRAVENTO.FDB"));
    criaBancoDoEsquema(p, false);
    TDM dm;
    TDM3 dm3;
    dm.sqlCon.abre(p.database);
    {
        QSqlDatabase db = dm.sqlCon.banco();
        insere(db);
        const QString ref = QLatin1String(kRef);

        const double bruto = mede([&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT VALOR FROM RVS_OPERACAO WHERE ID_RVS = ?"));
            q.addBindValue(ref);
            q.exec();
            const int ops = conta(q);
            q.prepare(QStringLiteral("SELECT D.VR_FATURA, R.CANCELADO FROM RVS_RF_DADOS D "
                                     "JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS AND R.ID_RF = D.ID_RF "
                                     "WHERE D.ID_RVS = ?"));
            q.addBindValue(ref);
            q.exec();
            const int linhas = conta(q);
            if (ops != kOperacoes || linhas != kRFs * kLinhas)
                std::fprintf(stderr, "consulta: %d operações, %d linhas\n", ops, linhas);
        });
        const double totais = mede([&] { totaisRegistro(db, ladoRVS(), ref); });
        TotaisRegistro t;
        const double grava = mede([&] { t = gravaTotais(db, ladoRVS(), ref); });
        const double faturado = mede([&] { gravaValorPagamentos(db, ladoRVS(), ref); });

        std::printf("RVS com %d operações, %d RFs de %d linhas (mediana de %d, ms)\n",
                    kOperacoes,
                    kRFs,
                    kLinhas,
                    kRodadas);
        std::printf("  consulta direta das operações e linhas dos RFs: %8.2f\n", bruto);
        std::printf("  totais (VR_TOTAL e VR_FATURA) das linhas:       %8.2f\n", totais);
        std::printf("  totais calculados e gravados (CalcTotal):       %8.2f\n", grava);
        std::printf("  valor faturado gravado (CalcVrPago):            %8.2f\n", faturado);
        std::printf("  VR_TOTAL %lld centavos, VR_FATURA %lld centavos\n",
                    static_cast<long long>(t.total),
                    static_cast<long long>(t.pago));
    } // every query and handle gone before the connection closes
    dm.sqlCon.fecha();
    return 0;
}
