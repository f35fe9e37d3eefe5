// Spreadsheet import of a code table: 50,000 NBS rows read from a .csv and imported (one
// transaction, one statement per row), next to a raw prepared insert of the same rows in one
// transaction, the two taking turns, and to one commit per row. Prints seconds and rows per
// second.
// Run from the build folder: ./bin/bench_importacao
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/planilha/PastaTrabalho.h"
#include "registers/importacao/ImportarTabelas_Regras.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kLinhas = 50000;
constexpr int kLinhasPorCommit = 5000;
constexpr int kRodadas = 3;

QString codigo(int i)
{
    return QString::number(100000000 + i);
}

QString descricao(int i)
{
    return QStringLiteral("SERVIÇO DE CONSULTORIA Nº %1").arg(i);
}

void limpa(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM NBS"));
    t.commit();
}

void mostra(const char *nome, qint64 ns)
{
    const double s = double(ns) / 1e9;
    std::printf("%-38s %8.2f s %10.0f linhas/s\n", nome, s, kLinhas / s);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();

    const QString csv = banco.arquivo(QStringLiteral("nbs.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        QByteArray dados("ID_NBS;DESCRICAO\r\n");
        for (int i = 1; i <= kLinhas; ++i)
            dados +=
                (codigo(i) + QLatin1Char(';') + descricao(i) + QStringLiteral("\r\n")).toUtf8();
        f.write(dados);
    }

    QElapsedTimer t;
    t.start();
    const PastaTrabalho planilha(csv);
    const qint64 leitura = t.nsecsElapsed();

    OpcoesImportacao op;
    op.item = QStringLiteral("NBS");
    // The import and the raw insert take turns; each figure is the median of its rounds.
    std::vector<double> importacoes, reimportacoes, brutos;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        t.restart();
        const ResultadoImportacao r = importaPlanilha(db, planilha, op);
        importacoes.push_back(double(t.nsecsElapsed()));
        if (r.gravadas != kLinhas) {
            std::printf("importação gravou %d linhas\n", r.gravadas);
            return 1;
        }
        // The same sheet again: every row is an update.
        t.restart();
        importaPlanilha(db, planilha, op);
        reimportacoes.push_back(double(t.nsecsElapsed()));
        limpa(db);

        t.restart();
        {
            Transacao tr(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES (?, ?)"));
            for (int i = 1; i <= kLinhas; ++i) {
                q.bindValue(0, codigo(i));
                q.bindValue(1, descricao(i));
                q.exec();
            }
            tr.commit();
        }
        brutos.push_back(double(t.nsecsElapsed()));
        limpa(db);
    }
    const qint64 importacao = qint64(mediana(importacoes));
    const qint64 reimportacao = qint64(mediana(reimportacoes));
    const qint64 bruto = qint64(mediana(brutos));

    // One commit per row, on a part of the rows (each commit reaches the disk), scaled.
    t.restart();
    {
        for (int i = 1; i <= kLinhasPorCommit; ++i) {
            Transacao tr(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES (?, ?)"));
            q.bindValue(0, codigo(i));
            q.bindValue(1, descricao(i));
            q.exec();
            tr.commit();
        }
    }
    const qint64 porLinha = t.nsecsElapsed() * (kLinhas / kLinhasPorCommit);

    std::printf("%d linhas de NBS\n", kLinhas);
    mostra("leitura do .csv", leitura);
    mostra("importação (inclusões)", importacao);
    mostra("importação de novo (alterações)", reimportacao);
    mostra("INSERT bruto, uma transação", bruto);
    mostra("INSERT bruto, um commit por linha (*)", porLinha);
    std::printf("razão importação / INSERT bruto numa transação: %.2f   (mediana de %d rodadas)\n",
                double(importacao) / double(bruto),
                kRodadas);
    std::printf("(*) medido em %d linhas\n", kLinhasPorCommit);
    return 0;
}
