// Balances and invoiced value of an RVS with 50 operations and 200 RFs of 10 invoice lines each
// (2,000 lines), next to one aggregate query over the same rows. The balances are measured in
// the rules (no window) and in the RF editor's window (grid refreshed); the invoiced value is
// computed and stored as the imports do, with no window open. Prints milliseconds (median of
// several runs).
// Run: ./bin/bench_rf
#include "base/dados/uDM.h"
#include "bench/ApoioBench.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/LinhasVivas.h"
#include "records/nucleo/Pagamentos_Regras.h"
#include "sales/rf/uRVS_RF_Dados.h"
#include "sales/uDM3.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kOperacoes = 50;
constexpr int kRFs = 200;
constexpr int kLinhas = 10;
constexpr int kRodadas = 9;
const char *const kRef = "RVS000001/26";

void insere(QSqlDatabase db)
{
    const QString ref = QLatin1String(kRef);
    insereRegistroBench(
        db, ladoRVS(), ref, kOperacoes, [](int i) { return QStringLiteral("%1000.25").arg(i); });
    inserePagamentosBench(db, ladoRVS(), ref, faturasBench(kRFs, kLinhas, [](int i, int j) {
                              // one line per (RF, operation) number
                              return LinhaBench{(i * kLinhas + j) % kOperacoes + 1,
                                                i,
                                                QStringLiteral("1.%1").arg(j + 1)};
                          }));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench banco(QStringLiteral("PRAVENTO.FDB"));
    TDM dm;
    TDM3 dm3;
    dm.sqlCon.abre(banco.parametros().database);
    {
        QSqlDatabase db = dm.sqlCon.banco();
        insere(db);
        const QString ref = QLatin1String(kRef);

        int grupos = 0;
        const double bruto = medianaDe(kRodadas, [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT D.ID_OPERACAO, SUM(D.VR_FATURA) FROM RVS_RF_DADOS D "
                                     "LEFT JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS AND "
                                     "R.ID_RF = D.ID_RF WHERE D.ID_RVS = ? AND %1 "
                                     "GROUP BY D.ID_OPERACAO")
                          .arg(sqlPagamentoVivo(QStringLiteral("R"))));
            q.addBindValue(ref);
            q.exec();
            grupos = 0;
            while (q.next())
                ++grupos;
        });

        EditorPagamentos editor(ladoRVS(), false, servicosRF(), db);
        editor.carrega(ref);
        QStringList avisos;
        const double saldoRegras = medianaDe(kRodadas, [&] { avisos = editor.calcSaldo(); });

        TfrmRVS_RF_Dados form(0);
        form.findChild<QLineEdit *>(QStringLiteral("edID_RVS"))->setText(ref);
        form.carrega();
        const double saldoJanela = medianaDe(kRodadas, [&] { form.CalcSaldo(); });

        qint64 faturado = 0;
        const double vrPago =
            medianaDe(kRodadas, [&] { faturado = gravaValorPagamentos(db, ladoRVS(), ref); });
        const double calcVrPago = medianaDe(kRodadas, [&] { CalcVrPago(ladoRVS(), ref); });

        std::printf("RVS com %d operações, %d RFs de %d linhas (mediana de %d, ms)\n",
                    kOperacoes,
                    kRFs,
                    kLinhas,
                    kRodadas);
        std::printf("  uma consulta agregada das linhas vivas por operação: %8.2f\n", bruto);
        std::printf("  saldos das operações (regras, sem janela):          %8.2f\n", saldoRegras);
        std::printf("  saldos na janela do editor de RF (CalcSaldo):       %8.2f\n", saldoJanela);
        std::printf("  valor faturado calculado e gravado:                 %8.2f\n", vrPago);
        std::printf("  CalcVrPago:                                        %8.2f\n", calcVrPago);
        std::printf("  %d operações somadas, %d avisos, VR_FATURA %lld centavos\n",
                    grupos,
                    int(avisos.size()),
                    static_cast<long long>(faturado));
    } // every query and handle gone before the connection closes
    dm.sqlCon.fecha();
    return 0;
}
