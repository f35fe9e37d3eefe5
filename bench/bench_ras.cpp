// The RAS editor on a RAS with 1,000 operations of 3 classifications each: loading it, the
// totals recomputed from the stored rows, and a save; next to a plain query that reads the same
// operation and classification rows. Then the RVS editor (the same editor over the sale side)
// on an RVS with 1,000 operations and 200 RFs of 5 invoice lines each: open, total, save, next
// to a plain query of the same operation and invoice rows. Prints milliseconds (median of
// several runs).
// Run: ./bin/bench_ras
#include "acquisition/uDM2.h"
#include "acquisition/uRAS_Dados.h"
#include "app/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "records/dados/DadosRegistro.h"
#include "sales/rvs/uRVS_Dados.h"
#include "sales/uDM3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kOperacoes = 1000;
constexpr int kRodadas = 7;
const char *const kRef = "RAS000001/26";

void insere(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_MOEDA) VALUES ('%1', '220')")
               .arg(QLatin1String(kRef)));
    q.prepare(QStringLiteral(
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
        "DATA_INICIO, VALOR) VALUES (?, ?, '101011100', '249', 1, CURRENT_DATE, ?)"));
    QSqlQuery e(db);
    e.prepare(QStringLiteral(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (?, ?, ?)"));
    for (int i = 1; i <= kOperacoes; ++i) {
        q.bindValue(0, QLatin1String(kRef));
        q.bindValue(1, i);
        q.bindValue(2, QStringLiteral("%1.25").arg(i));
        q.exec();
        for (const char *c : {"001", "002", "003"}) {
            e.bindValue(0, QLatin1String(kRef));
            e.bindValue(1, i);
            e.bindValue(2, QLatin1String(c));
            e.exec();
        }
    }
    t.commit();
}

constexpr int kRFs = 200;
constexpr int kLinhasRF = 5;
const char *const kRefRVS = "RVS000001/26";

void insereRVS(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO RVS (ID_RVS, ID_MOEDA) VALUES ('%1', '220')")
               .arg(QLatin1String(kRefRVS)));
    q.prepare(QStringLiteral(
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
        "DATA_INICIO, VALOR) VALUES (?, ?, '101011100', '249', 1, CURRENT_DATE, ?)"));
    for (int i = 1; i <= kOperacoes; ++i) {
        q.bindValue(0, QLatin1String(kRefRVS));
        q.bindValue(1, i);
        q.bindValue(2, QStringLiteral("%1.25").arg(i));
        q.exec();
    }
    QSqlQuery rf(db);
    rf.prepare(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF) VALUES (?, ?)"));
    QSqlQuery linha(db);
    linha.prepare(QStringLiteral("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, "
                                 "ID_FATURA, VR_FATURA) VALUES (?, ?, ?, ?, 1.10)"));
    for (int r = 0; r < kRFs; ++r) {
        const QString id = QStringLiteral("F%1").arg(r);
        rf.bindValue(0, QLatin1String(kRefRVS));
        rf.bindValue(1, id);
        rf.exec();
        for (int l = 1; l <= kLinhasRF; ++l) {
            linha.bindValue(0, QLatin1String(kRefRVS));
            linha.bindValue(1, id);
            linha.bindValue(2, r * kLinhasRF + l);
            linha.bindValue(3, l);
            linha.exec();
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("PRAVENTUM_HOME", pasta.path().toLocal8Bit());
    ParametrosBanco p;
    p.database = pasta.filePath(QStringLiteral("PRAVENTO.FDB"));
    criaBancoDoEsquema(p, false);
    TDM dm;
    TDM2 dm2;
    dm.sqlCon.abre(p.database);
    QSqlDatabase db = dm.sqlCon.banco();
    insere(db);

    const double bruto = mede([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT O.*, E.ID_ENQUADRAMENTO FROM RAS_OPERACAO O "
                              "JOIN RAS_ENQUADRAMENTO E ON E.ID_RAS = O.ID_RAS "
                              "AND E.ID_OPERACAO = O.ID_OPERACAO WHERE O.ID_RAS = '%1'")
                   .arg(QLatin1String(kRef)));
        int n = 0;
        while (q.next())
            ++n;
        if (n != 3 * kOperacoes)
            std::fprintf(stderr, "consulta: %d linhas\n", n);
    });
    const double totais = mede([&] { gravaTotaisRAS(db, QLatin1String(kRef)); });

    TfrmRAS_Dados frm(0);
    frm.show();
    auto *ed = frm.findChild<QLineEdit *>(QStringLiteral("edID_RAS"));
    const double abre = mede([&] {
        ed->clear();
        frm.carrega(); // an empty reference resets the form
        ed->setText(QLatin1String(kRef));
        frm.carrega();
    });
    const double salva = mede([&] { frm.salvar(); });

    std::printf("RAS com %d operações, %d enquadramentos (mediana de %d, ms)\n",
                kOperacoes,
                3 * kOperacoes,
                kRodadas);
    std::printf("  consulta direta das operações e enquadramentos: %8.2f\n", bruto);
    std::printf("  totais (VR_TOTAL e VR_PAGO) das linhas gravadas: %8.2f\n", totais);
    std::printf("  abrir o RAS no editor:                           %8.2f\n", abre);
    std::printf("  salvar o cabeçalho (com totais):                 %8.2f\n", salva);
    frm.close();

    TDM3 dm3;
    insereRVS(db);
    const double brutoRVS = mede([&] {
        int n = 0;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM RVS_OPERACAO WHERE ID_RVS = '%1'")
                   .arg(QLatin1String(kRefRVS)));
        while (q.next())
            ++n;
        q.exec(QStringLiteral("SELECT D.* FROM RVS_RF_DADOS D JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS "
                              "AND R.ID_RF = D.ID_RF WHERE D.ID_RVS = '%1'")
                   .arg(QLatin1String(kRefRVS)));
        while (q.next())
            ++n;
        if (n != kOperacoes + kRFs * kLinhasRF)
            std::fprintf(stderr, "consulta RVS: %d linhas\n", n);
    });
    TfrmRVS_Dados rvs(0);
    rvs.show();
    auto *edRVS = rvs.findChild<QLineEdit *>(QStringLiteral("edID_RVS"));
    const double abreRVS = mede([&] {
        edRVS->clear();
        rvs.carrega();
        edRVS->setText(QLatin1String(kRefRVS));
        rvs.carrega();
    });
    const double totalRVS = mede([&] { rvs.CalcTotal(); });
    const double salvaRVS = mede([&] { rvs.salvar(); });
    std::printf("RVS com %d operações, %d RFs de %d linhas (mediana de %d, ms)\n",
                kOperacoes,
                kRFs,
                kLinhasRF,
                kRodadas);
    std::printf("  consulta direta das operações e linhas de RF:    %8.2f\n", brutoRVS);
    std::printf("  abrir o RVS no editor:                           %8.2f\n", abreRVS);
    std::printf("  totais (VR_TOTAL e VR_FATURA) no editor:         %8.2f\n", totalRVS);
    std::printf("  salvar o cabeçalho (com totais):                 %8.2f\n", salvaRVS);
    rvs.close();
    dm.sqlCon.fecha();
    return 0;
}
