// The general process workbook: 20,000 RAS rows (10,000 processes of two operations, the second
// a continuation row) read from a .csv and imported (one transaction, a savepoint per row, the
// checks, parties, header, operation and totals of each row), next to a raw prepared insert of
// the same RAS and RAS_OPERACAO rows in one transaction, and to one commit per row.
// Run from the build folder: ./bin/bench_importar_proc
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "imports/nucleo/ImportarProc_Regras.h"
#include "platform/planilha/PastaTrabalho.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kLinhas = 20000;
constexpr int kLinhasPorCommit = 2000;
constexpr int kRodadas = 3; // import and raw insert, alternating

QString processo(int i)
{
    return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Row i (from 0): process i / 2, operation i % 2 + 1; an amount of its own.
int operacaoDe(int i)
{
    return i % 2 + 1;
}
QString valorDe(int i)
{
    return QStringLiteral("%1,%2").arg(1000 + i).arg(i % 100, 2, 10, QLatin1Char('0'));
}

void limpa(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM RAS"));
    q.exec(QStringLiteral("DELETE FROM ADQ_VEND"));
    t.commit();
}

// The rows as the raw inserts write them, in the caller's transaction.
class InsercaoBruta
{
public:
    explicit InsercaoBruta(QSqlDatabase db)
        : m_ras(db)
        , m_op(db)
    {
        m_ras.prepare(QStringLiteral(
            "INSERT INTO RAS (ID_RAS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, NR_RAS) "
            "VALUES (?, ?, 1, 2, '220', NULL)"));
        m_op.prepare(
            QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, "
                           "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                           "VALUES (?, ?, '101011100', '249', 1, ?, ?, ?)"));
    }
    void linha(int i)
    {
        const QString id = processo(i / 2);
        if (operacaoDe(i) == 1) {
            m_ras.bindValue(0, id);
            m_ras.bindValue(1, QStringLiteral("REF %1").arg(i / 2));
            executaBench(m_ras, "RAS");
        }
        m_op.bindValue(0, id);
        m_op.bindValue(1, operacaoDe(i));
        m_op.bindValue(2, QDate(2024, 2, 1));
        m_op.bindValue(3, QDate(2024, 3, 31));
        m_op.bindValue(4, QString(valorDe(i)).replace(QLatin1Char(','), QLatin1Char('.')));
        executaBench(m_op, "RAS_OPERACAO");
    }

private:
    QSqlQuery m_ras;
    QSqlQuery m_op;
};

void mostra(const char *nome, qint64 ns, int linhas = kLinhas)
{
    const double s = double(ns) / 1e9;
    std::printf("%-40s %8.2f s %10.0f linhas/s\n", nome, s, linhas / s);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();

    const QString csv = banco.arquivo(QStringLiteral("processos.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        QStringList cabecalho;
        for (int c = 1; c <= 36; ++c)
            cabecalho << QStringLiteral("C%1").arg(c);
        QByteArray dados = cabecalho.join(QLatin1Char(';')).toUtf8() + "\r\n";
        for (int i = 0; i < kLinhas; ++i) {
            QStringList l(36);
            l[0] = QStringLiteral("RAS");
            l[4] = QStringLiteral("NACIONAL LTDA");
            l[5] = QStringLiteral("12.345.678/0001-90");
            l[7] = QStringLiteral("ACME INC");
            l[8] = QStringLiteral("1 MAIN ST");
            l[9] = QStringLiteral("NIF1");
            l[12] = QStringLiteral("249");
            l[13] = QStringLiteral("REF %1").arg(i / 2);
            l[14] = QStringLiteral("1.0101.11.00");
            l[15] = QStringLiteral("249");
            l[16] = QStringLiteral("1");
            l[17] = QStringLiteral("220");
            l[18] = QStringLiteral("01/02/2024");
            l[19] = QStringLiteral("31/03/2024");
            l[20] = valorDe(i);
            if (operacaoDe(i) == 1)
                l[25] = processo(i / 2);
            else
                l[29] = QStringLiteral("2");
            dados += l.join(QLatin1Char(';')).toUtf8() + "\r\n";
        }
        f.write(dados);
    }

    QElapsedTimer t;
    t.start();
    const PastaTrabalho planilha(csv);
    const qint64 leitura = t.nsecsElapsed();

    // The import and the raw insert alternate, each run on an emptied database, so that both
    // see the same state of the machine and of the file; the times are the rounds' averages.
    qint64 importacao = 0;
    qint64 bruto = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        t.restart();
        const ResultadoImportarProc r = importaProcessos(db, planilha, csv, {});
        importacao += t.nsecsElapsed();
        if (r.importadas != kLinhas || contaTabela(db, QStringLiteral("RAS_OPERACAO")) != kLinhas) {
            std::printf("importação: %d linhas importadas, %d recusadas (%s)\n",
                        r.importadas,
                        r.recusadas,
                        qPrintable(r.slErros.value(0)));
            return 1;
        }
        limpa(db);

        t.restart();
        {
            Transacao tr(db);
            InsercaoBruta bruta(db);
            for (int i = 0; i < kLinhas; ++i)
                bruta.linha(i);
            tr.commit();
        }
        bruto += t.nsecsElapsed();
        limpa(db);
    }
    importacao /= kRodadas;
    bruto /= kRodadas;

    // One commit per row, on a part of the rows (each commit reaches the disk), scaled.
    t.restart();
    for (int i = 0; i < kLinhasPorCommit; ++i) {
        Transacao tr(db);
        InsercaoBruta bruta(db);
        bruta.linha(i);
        tr.commit();
    }
    const qint64 porLinha = t.nsecsElapsed() * (kLinhas / kLinhasPorCommit);

    std::printf("%d linhas de RAS (%d processos de 2 operações)\n", kLinhas, kLinhas / 2);
    mostra("leitura do .csv", leitura);
    mostra("importação (importaProcessos)", importacao);
    mostra("INSERT bruto, uma transação", bruto);
    mostra("INSERT bruto, um commit por linha (*)", porLinha);
    std::printf("(médias de %d rodadas alternadas)\n", kRodadas);
    std::printf("importação / INSERT bruto numa transação: %.2f\n",
                double(importacao) / double(bruto));
    std::printf("um commit por linha / importação: %.2f\n", double(porLinha) / double(importacao));
    std::printf("(*) medido em %d linhas\n", kLinhasPorCommit);
    return 0;
}
