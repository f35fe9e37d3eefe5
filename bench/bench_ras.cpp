// The RAS editor on a RAS with 1,000 operations of 3 classifications each: loading it, the
// totals recomputed from the stored rows, and a save; next to a plain query that reads the same
// operation and classification rows. Then the RVS editor (the same editor over the sale side)
// on an RVS with 1,000 operations and 200 RFs of 5 invoice lines each: open, total, save, next
// to a plain query of the same operation and invoice rows. Prints milliseconds (median of
// several runs).
// Run: ./bin/bench_ras
#include "acquisition/uDM2.h"
#include "acquisition/uRAS_Dados.h"
#include "base/dados/uDM.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "records/nucleo/DadosRegistro.h"
#include "sales/rvs/uRVS_Dados.h"
#include "sales/uDM3.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kOperacoes = 1000;
constexpr int kRodadas = 7;
const char *const kRef = "RAS000001/26";

// Inserts one RAS with 1,000 operations, where operation i is valued "i.25" (e.g. 7 gives "7.25").
// A second transaction then adds three classification rows per operation, 3,000 in all, which the
// join at the start of main expects.
void insere(QSqlDatabase db)
{
    const QString ref = QLatin1String(kRef);
    insereRegistroBench(
        db, ladoRAS(), ref, kOperacoes, [](int i) { return QStringLiteral("%1.25").arg(i); });
    Transacao t(db);
    QSqlQuery e(db);
    e.prepare(QStringLiteral(
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (?, ?, ?)"));
    for (int i = 1; i <= kOperacoes; ++i) {
        for (const char *c : {"001", "002", "003"}) {
            e.bindValue(0, ref);
            e.bindValue(1, i);
            e.bindValue(2, QLatin1String(c));
            executaBench(e, "enquadramento");
        }
    }
    t.commit();
}

constexpr int kRFs = 200;
constexpr int kLinhasRF = 5;
const char *const kRefRVS = "RVS000001/26";

// Inserts the RVS with the same 1,000 operations, then 200 RFs keyed "F0" to "F199" (chave(i) uses
// i-1).
void insereRVS(QSqlDatabase db)
{
    const QString ref = QLatin1String(kRefRVS);
    insereRegistroBench(
        db, ladoRVS(), ref, kOperacoes, [](int i) { return QStringLiteral("%1.25").arg(i); });
    PagamentosBench rf;
    rf.quantos = kRFs;
    rf.chave = [](int i) {
        return QStringLiteral("F%1").arg(i - 1);
    };
    rf.linhas = [](int i) {
        QList<LinhaBench> l;
        for (int j = 1; j <= kLinhasRF; ++j)
            l.append({(i - 1) * kLinhasRF + j, j, QStringLiteral("1.10")});
        return l;
    };
    inserePagamentosBench(db, ladoRVS(), ref, rf);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench banco(QStringLiteral("PRAVENTO.FDB"));
    TDM dm;
    TDM2 dm2;
    dm.sqlCon.abre(banco.parametros().database);
    QSqlDatabase db = dm.sqlCon.banco();
    insere(db);

    // This is the baseline for the editor figures. A forward-only join of the RAS's operations and
    // classifications must return 3 × 1,000 = 3,000 rows. A different count is reported on stderr,
    // but the timing is still kept.
    const double bruto = medianaDe(kRodadas, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT O.*, E.ID_ENQUADRAMENTO FROM RAS_OPERACAO O "
                              "JOIN RAS_ENQUADRAMENTO E ON E.ID_RAS = O.ID_RAS "
                              "AND E.ID_OPERACAO = O.ID_OPERACAO WHERE O.ID_RAS = '%1'")
                   .arg(QLatin1String(kRef)));
        const int n = contaLinhas(q);
        if (n != 3 * kOperacoes)
            std::fprintf(stderr, "consulta: %d linhas\n", n);
    });
    // Times only the totals computed from the stored rows, without the editor, so it can be set
    // against the save figure.
    const double totais = medianaDe(kRodadas, [&] { gravaTotaisRAS(db, QLatin1String(kRef)); });

    TfrmRAS_Dados frm(0);
    frm.show();
    auto *ed = frm.findChild<QLineEdit *>(QStringLiteral("edID_RAS"));
    // Each round times a reset through an empty reference followed by a full load, so the median
    // includes both calls.
    const double abre = medianaDe(kRodadas, [&] {
        ed->clear();
        frm.carrega(); // an empty reference resets the form
        ed->setText(QLatin1String(kRef));
        frm.carrega();
    });
    // Every round saves the same record as it stands after the last load.
    const double salva = medianaDe(kRodadas, [&] { frm.salvar(); });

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
    // The same query object runs both selects; together they must return 1,000 operations plus 200
    // × 5 invoice lines, 2,000 rows.
    const double brutoRVS = medianaDe(kRodadas, [&] {
        int n = 0;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM RVS_OPERACAO WHERE ID_RVS = '%1'")
                   .arg(QLatin1String(kRefRVS)));
        n += contaLinhas(q);
        q.exec(QStringLiteral("SELECT D.* FROM RVS_RF_DADOS D JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS "
                              "AND R.ID_RF = D.ID_RF WHERE D.ID_RVS = '%1'")
                   .arg(QLatin1String(kRefRVS)));
        n += contaLinhas(q);
        if (n != kOperacoes + kRFs * kLinhasRF)
            std::fprintf(stderr, "consulta RVS: %d linhas\n", n);
    });
    TfrmRVS_Dados rvs(0);
    rvs.show();
    auto *edRVS = rvs.findChild<QLineEdit *>(QStringLiteral("edID_RVS"));
    const double abreRVS = medianaDe(kRodadas, [&] {
        edRVS->clear();
        rvs.carrega();
        edRVS->setText(QLatin1String(kRefRVS));
        rvs.carrega();
    });
    // On the RVS side the totals are timed through the editor's CalcTotal on the loaded record,
    // not through a separate database routine.
    const double totalRVS = medianaDe(kRodadas, [&] { rvs.CalcTotal(); });
    const double salvaRVS = medianaDe(kRodadas, [&] { rvs.salvar(); });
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
    // Closes the connection opened on the data module at the start of main.
    dm.sqlCon.fecha();
    return 0;
}
