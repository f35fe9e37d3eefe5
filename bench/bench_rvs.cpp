// Totals of an RVS with 1,000 operations and 200 RFs of 5 invoice lines each, recomputed from
// the stored rows and stored, next to a plain query that reads the same operation and invoice
// rows. Prints milliseconds (median of several runs).
// Run: ./bin/bench_rvs
#include "base/dados/uDM.h"
#include "bench/ApoioBench.h"
#include "records/nucleo/DadosRegistro.h"
#include "sales/uDM3.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kOperacoes = 1000;
constexpr int kRFs = 200;
constexpr int kLinhas = 5;
// Each figure is the median of seven runs.
constexpr int kRodadas = 7;
const char *const kRef = "RVS000001/26";

void insere(QSqlDatabase db)
{
    const QString ref = QLatin1String(kRef);
    // This builds 1,000 operations whose values are "i.25".
    insereRegistroBench(
        db, ladoRVS(), ref, kOperacoes, [](int i) { return QStringLiteral("%1.25").arg(i); });
    inserePagamentosBench(
        db, ladoRVS(), ref, faturasBench(kRFs, kLinhas, [](int i, int j) {
            // Taking i from 1, RF i covers operations (i-1)*5+1 to i*5. RF 1 then takes operations
            // 1 to 5 and RF 200 takes 996 to 1000, so each operation gets exactly one invoice
            // line.
            return LinhaBench{(i - 1) * kLinhas + j + 1, 1, QStringLiteral("0.%1").arg(j + 1)};
        }));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BancoBench banco(QStringLiteral("PRAVENTO.FDB"));
    TDM dm;
    TDM3 dm3;
    dm.sqlCon.abre(banco.parametros().database);
    {
        QSqlDatabase db = dm.sqlCon.banco();
        insere(db);
        const QString ref = QLatin1String(kRef);

        // The baseline only reads and counts the rows the totals use.
        const double bruto = medianaDe(kRodadas, [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT VALOR FROM RVS_OPERACAO WHERE ID_RVS = ?"));
            q.addBindValue(ref);
            q.exec();
            const int ops = contaLinhas(q);
            q.prepare(QStringLiteral("SELECT D.VR_FATURA, R.CANCELADO FROM RVS_RF_DADOS D "
                                     "JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS AND R.ID_RF = D.ID_RF "
                                     "WHERE D.ID_RVS = ?"));
            q.addBindValue(ref);
            q.exec();
            const int linhas = contaLinhas(q);
            // The expected counts are 1,000 operations and 200 × 5 = 1,000 lines. A mismatch is
            // reported on stderr and the timing still stands.
            if (ops != kOperacoes || linhas != kRFs * kLinhas)
                std::fprintf(stderr, "consulta: %d operações, %d linhas\n", ops, linhas);
        });
        // The totals are recomputed here without being stored.
        const double totais = medianaDe(kRodadas, [&] { totaisRegistro(db, ladoRVS(), ref); });
        TotaisRegistro t;
        // t keeps the last run's totals for the line printed below.
        const double grava = medianaDe(kRodadas, [&] { t = gravaTotais(db, ladoRVS(), ref); });
        const double faturado =
            medianaDe(kRodadas, [&] { gravaValorPagamentos(db, ladoRVS(), ref); });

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
