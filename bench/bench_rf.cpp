// Balances and invoiced value of an RVS with 50 operations and 200 RFs of 10 invoice lines each
// (2,000 lines), next to one aggregate query over the same rows. The balances are measured in
// the rules (no window) and in the RF editor's window (grid refreshed); the invoiced value is
// computed and stored as the imports do, with no window open. Prints milliseconds (median of
// several runs).
// Run: ./bin/bench_rf
#include "app/dados/uDM.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "records/dados/DadosRegistro.h"
#include "records/pagamentos/Pagamentos_Regras.h"
#include "sales/rf/uRVS_RF_Dados.h"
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

constexpr int kOperacoes = 50;
constexpr int kRFs = 200;
constexpr int kLinhas = 10;
constexpr int kRodadas = 9;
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
        q.bindValue(2, QStringLiteral("%1000.25").arg(i));
        q.exec();
    }
    QSqlQuery rf(db);
    rf.prepare(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, CANCELADO) VALUES (?, ?, ?)"));
    QSqlQuery l(db);
    l.prepare(QStringLiteral("INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, "
                             "VR_FATURA, VR_EXTERIOR) VALUES (?, ?, ?, ?, ?, 1)"));
    for (int i = 1; i <= kRFs; ++i) {
        const QString chave = QStringLiteral("2612%1").arg(i);
        rf.bindValue(0, QLatin1String(kRef));
        rf.bindValue(1, chave);
        // One RF in ten cancelled: its lines are read and left out.
        rf.bindValue(2, i % 10 == 0 ? QVariant(-1) : QVariant(QMetaType(QMetaType::Int)));
        rf.exec();
        for (int j = 0; j < kLinhas; ++j) {
            l.bindValue(0, QLatin1String(kRef));
            l.bindValue(1, chave);
            l.bindValue(2, (i * kLinhas + j) % kOperacoes + 1);
            l.bindValue(3, i); // one line per (RF, operation) number
            l.bindValue(4, QStringLiteral("1.%1").arg(j + 1));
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

        int grupos = 0;
        const double bruto = mede([&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT D.ID_OPERACAO, SUM(D.VR_FATURA) FROM RVS_RF_DADOS D "
                                     "LEFT JOIN RVS_RF R ON R.ID_RVS = D.ID_RVS AND "
                                     "R.ID_RF = D.ID_RF WHERE D.ID_RVS = ? AND "
                                     "(R.CANCELADO IS NULL OR R.CANCELADO NOT IN (-1, 1)) "
                                     "GROUP BY D.ID_OPERACAO"));
            q.addBindValue(ref);
            q.exec();
            grupos = 0;
            while (q.next())
                ++grupos;
        });

        EditorPagamentos editor(ladoRVS(), false, servicosRF(), db);
        editor.carrega(ref);
        QStringList avisos;
        const double saldoRegras = mede([&] { avisos = editor.calcSaldo(); });

        TfrmRVS_RF_Dados form(0);
        form.findChild<QLineEdit *>(QStringLiteral("edID_RVS"))->setText(ref);
        form.carrega();
        const double saldoJanela = mede([&] { form.CalcSaldo(); });

        qint64 faturado = 0;
        const double vrPago = mede([&] { faturado = gravaValorPagamentos(db, ladoRVS(), ref); });
        const double calcVrPago = mede([&] { CalcVrPago(ladoRVS(), ref); });

        std::printf("RVS com %d operações, %d RFs de %d linhas (mediana de %d, ms)\n",
                    kOperacoes,
                    kRFs,
                    kLinhas,
                    kRodadas);
        std::printf("  uma consulta agregada das linhas vivas por operação: %8.2f\n", bruto);
        std::printf("  saldos das operações (regras, sem janela):          %8.2f\n", saldoRegras);
        std::printf("  saldos na janela do editor de RF (CalcSaldo):       %8.2f\n", saldoJanela);
        std::printf("  valor faturado calculado e gravado:                 %8.2f\n", vrPago);
        std::printf("  CalcVrPago (com o aviso de falha):                  %8.2f\n", calcVrPago);
        std::printf("  %d operações somadas, %d avisos, VR_FATURA %lld centavos\n",
                    grupos,
                    int(avisos.size()),
                    static_cast<long long>(faturado));
    } // every query and handle gone before the connection closes
    dm.sqlCon.fecha();
    return 0;
}
