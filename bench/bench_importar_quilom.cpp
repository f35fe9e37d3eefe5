// The sibling product's process import: 5,000 processes of 50 importers read from its dBase
// tables (QXPROC with its documents, expenses and additions) and imported as RAS with one
// operation, the DI link and a LOG row each (a unit, committed on its own, per process); next to
// a raw prepared insert of the same RAS, RAS_OPERACAO, RAS_OPERACAO_DI and LOG rows in one
// transaction, and to one commit per process.
// Run from the build folder: ./bin/bench_importar_quilom
#include "base/dados/uDM.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "imports/nucleo/QUILOM_Regras.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>

#include <shapefil.h>

#include <cstdio>
#include <functional>

namespace {

// Five thousand processes spread over fifty importers gives each importer a hundred processes,
// since importador takes the row number modulo kImportadores.
constexpr int kProcessos = 5000;
constexpr int kImportadores = 50;
// The one-commit-per-process pass runs only this many processes and is scaled by kProcessos /
// kPorCommit, here 5000 / 500 = 10.
constexpr int kPorCommit = 500;
constexpr int kRodadas = 3; // import and raw insert, alternating

QString processo(int i)
{
    // Zero-padded to six digits, so processo(42) is "P000042"; QXPROC, QXDOCS, QXEXPN and QXADTN
    // rows and the raw RAS rows all key on this text.
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString importador(int i)
{
    // Wraps every fifty rows: importador(123) is "I023", the code of row 23 of QXIMPT.
    return QStringLiteral("I%1").arg(i % kImportadores, 3, 10, QLatin1Char('0'));
}
QString numeroDI(int i)
{
    // Ten characters, "24" followed by eight digits, e.g. numeroDI(7) gives "2400000007", which
    // fits the twelve-wide NR_DI field.
    return QStringLiteral("24%1").arg(i, 8, 10, QLatin1Char('0'));
}

// One dBase column: name, type letter, total width and decimal places, passed as given to the
// field declaration.
struct Campo
{
    const char *nome;
    char tipo; // 'C', 'N', 'D'
    int largura;
    int decimais;
};

// A table of the product's folder, written through shapelib; `valor(linha, campo)` gives each
// field's bytes (dates as "yyyymmdd").
bool escreveTabela(const QString &pasta,
                   const char *nome,
                   const QList<Campo> &campos,
                   int linhas,
                   const std::function<QByteArray(int, int)> &valor)
{
    // The table is created as .dbf and renamed to .DBF once closed.
    const QString base = QDir(pasta).filePath(QString::fromLatin1(nome));
    // A null handle means the file could not be created; nothing else is then written.
    DBFHandle h = DBFCreateEx(QFile::encodeName(base + ".dbf").constData(), "LDID/87");
    if (!h)
        return false;
    for (const Campo &c : campos)
        if (DBFAddNativeFieldType(h, c.nome, c.tipo, c.largura, c.decimais) < 0)
            return false;
    for (int r = 0; r < linhas; ++r)
        for (int c = 0; c < campos.size(); ++c) {
            QByteArray v = valor(r, c);
            // Only character fields go through the string writer; numeric and date fields are
            // copied raw, so the lambda must already give their dBase text, e.g. "20240115" or
            // "1050.50".
            if (campos[c].tipo == 'C')
                DBFWriteStringAttribute(h, r, c, v.constData());
            else
                DBFWriteAttributeDirectly(h, r, c, v.data());
        }
    DBFClose(h);
    // QFile::rename does not overwrite, so an existing .DBF of the same name makes this return
    // false.
    return QFile::rename(base + ".dbf", base + ".DBF");
}

bool escreveTabelas(const QString &pasta)
{
    // An empty QUILOM.EXE is written next to the tables; if it cannot be created no table is
    // written and the call returns false.
    QFile exe(QDir(pasta).filePath(QStringLiteral("QUILOM.EXE")));
    if (!exe.open(QIODevice::WriteOnly))
        return false;
    exe.close();
    const QList<Campo> proc{{"REGISTRO", 'C', 20, 0},
                            {"IMPORTADOR", 'C', 10, 0},
                            {"DATA", 'D', 8, 0},
                            {"DATA_DI", 'D', 8, 0},
                            {"NR_DI", 'C', 12, 0},
                            {"COLLECT", 'N', 15, 2},
                            {"MOEDA_FRT", 'C', 3, 0},
                            {"TAXA_FRT", 'N', 15, 6},
                            {"REFERENCIA", 'C', 20, 0},
                            {"NUMERO", 'C', 20, 0},
                            {"HOUSE", 'C', 20, 0},
                            {"VIA_TRANSP", 'C', 2, 0},
                            {"PAIS_PROC", 'C', 3, 0},
                            {"EMISSAO", 'D', 8, 0},
                            {"CHEGADA", 'D', 8, 0}};
    // Each of the five tables is written before the results are combined, so a failure in one does
    // not stop the others.
    const bool ok1 = escreveTabela(pasta, "QXPROC", proc, kProcessos, [](int r, int c) {
        switch (c) {
        case 0:
            return processo(r).toLatin1();
        case 1:
            return importador(r).toLatin1();
        case 2:
        case 3:
            return QByteArray("20240115");
        case 4:
            return numeroDI(r).toLatin1();
        case 5:
            // A value that cycles over 500 processes: row 0 gives "1000.50", row 499 gives
            // "1499.50", row 500 gives "1000.50" again.
            return QByteArray::number(1000 + r % 500) + ".50";
        case 6:
            return QByteArray("220");
        case 7:
            return QByteArray("5.000000");
        case 8:
            return "REF " + QByteArray::number(r);
        case 9:
            return "MBL" + QByteArray::number(r);
        case 10:
            return "HBL" + QByteArray::number(r);
        case 11:
            // Odd rows get "01" and even rows "04", so both values appear in equal numbers.
            return QByteArray(r % 2 ? "01" : "04");
        case 12:
            return QByteArray("249");
        case 13:
            return QByteArray("20240101");
        // The default is column 14, CHEGADA.
        default:
            return QByteArray("20240110");
        }
    });
    const QList<Campo> impt{{"CODIGO", 'C', 10, 0},
                            {"CGCCPF", 'C', 14, 0},
                            {"NOME_RES", 'C', 20, 0},
                            {"NOME1", 'C', 40, 0},
                            {"NOME2", 'C', 40, 0},
                            {"PESSOA", 'N', 1, 0},
                            {"ENDER", 'C', 40, 0},
                            {"NUMERO", 'C', 10, 0},
                            {"COMPLEMENT", 'C', 20, 0},
                            {"BAIRRO", 'C', 20, 0},
                            {"CIDADE", 'C', 20, 0},
                            {"UF", 'C', 2, 0},
                            {"CEP", 'C', 8, 0},
                            {"PAIS", 'C', 3, 0}};
    const bool ok2 = escreveTabela(pasta, "QXIMPT", impt, kImportadores, [](int r, int c) {
        switch (c) {
        case 0:
            return importador(r).toLatin1();
        case 1:
            // Fourteen digits, matching the width of CGCCPF: row 0 gives 11222333000100.
            return QByteArray::number(11222333000100LL + r);
        case 2:
            return "IMP " + QByteArray::number(r);
        case 3:
            return "IMPORTADORA " + QByteArray::number(r);
        case 4:
            return QByteArray("LTDA");
        case 5:
            return QByteArray("2");
        case 11:
            return QByteArray("SP");
        case 13:
            return QByteArray("105");
        // The remaining text columns (NOME_RES's neighbours NOME1 aside) such as ENDER, NUMERO,
        // COMPLEMENT, BAIRRO, CIDADE and CEP all hold "X".
        default:
            return QByteArray("X");
        }
    });
    // Two documents, two expenses (one of them a THC code) and an addition per process.
    const bool ok3 =
        escreveTabela(pasta,
                      "QXDOCS",
                      {{"REGISTRO", 'C', 20, 0}, {"TIPO", 'C', 3, 0}, {"NUMERO", 'C', 20, 0}},
                      2 * kProcessos,
                      [](int r, int c) {
                          // Process i owns rows 2i and 2i+1: for process 3, row 6 is type "99"
                          // with "DOC6" and row 7 is type "01" with "DOC7", the one whose code
                          // matches COD_DOCTO in CONFIG.
                          return c == 0   ? processo(r / 2).toLatin1()
                                 : c == 1 ? QByteArray(r % 2 ? "01" : "99")
                                          : "DOC" + QByteArray::number(r);
                      });
    const bool ok4 =
        escreveTabela(pasta,
                      "QXEXPN",
                      {{"REGISTRO", 'C', 20, 0}, {"COD_DESP", 'C', 3, 0}, {"VR_REAL", 'N', 15, 2}},
                      2 * kProcessos,
                      [](int r, int c) {
                          // Of each process's two expenses the odd row is "THC", the code set as
                          // COD_DESP in CONFIG, and the even row "ARM", each 250.00.
                          return c == 0   ? processo(r / 2).toLatin1()
                                 : c == 1 ? QByteArray(r % 2 ? "THC" : "ARM")
                                          : QByteArray("250.00");
                      });
    const bool ok5 = escreveTabela(
        pasta,
        "QXADTN",
        {{"REGISTRO", 'C', 20, 0}, {"INCOTERM", 'C', 3, 0}},
        kProcessos,
        [](int r, int c) { return c == 0 ? processo(r).toLatin1() : QByteArray("FOB"); });
    return ok1 && ok2 && ok3 && ok4 && ok5;
}

void limpa(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM RAS"));
    q.exec(QStringLiteral("DELETE FROM ADQ_VEND"));
    // LOG is emptied as well, because both the import and the raw insert write one LOG row per
    // process.
    q.exec(QStringLiteral("DELETE FROM LOG"));
    t.commit();
}

// The rows of a process as the raw inserts write them, in the caller's transaction.
class InsercaoBruta
{
public:
    explicit InsercaoBruta(QSqlDatabase db)
        : m_ras(db)
        , m_op(db)
        , m_di(db)
        , m_log(db)
    {
        // The four statements are prepared once per object and only re-bound per process.
        m_ras.prepare(QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA, DOCUMENTO, "
                                     "ID_ADQUIRENTE, ID_MOEDA, OBSERVACOES) "
                                     "VALUES (?, ?, ?, 1, '220', ?)"));
        m_op.prepare(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, "
                                    "ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                                    "VALUES (?, 1, '101011100', '249', 1, ?, ?, ?)"));
        m_di.prepare(QStringLiteral(
            "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES (?, 1, ?)"));
        m_log.prepare(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO, USUARIO, "
                                     "TERMINAL, DH_LOG) VALUES ('RAS', ?, "
                                     "'Inclusão de RAS (QUILOM)', 'BENCH', 'BENCH', "
                                     "CURRENT_TIMESTAMP)"));
    }
    void processo(int i)
    {
        // The qualifier reaches the namespace's processo, which this member of the same name
        // hides.
        const QString id = ::processo(i);
        m_ras.bindValue(0, id);
        m_ras.bindValue(1, QStringLiteral("REF %1").arg(i));
        // The odd document of each process, "DOC7" for process 3, the QXDOCS row whose type is
        // "01".
        m_ras.bindValue(2, QStringLiteral("DOC%1").arg(2 * i + 1));
        // The three notes are joined by carriage returns, e.g. "MASTER: MBL5\rHOUSE:
        // HBL5\rINCOTERM: FOB" for process 5.
        m_ras.bindValue(3, QStringLiteral("MASTER: MBL%1\rHOUSE: HBL%1\rINCOTERM: FOB").arg(i));
        executaBench(m_ras, "RAS");
        m_op.bindValue(0, id);
        m_op.bindValue(1, QDate(2024, 1, 1));
        m_op.bindValue(2, QDate(2024, 1, 10));
        // Fifty above the table's COLLECT for the same process: process 0 gets "1050.50", where
        // QXPROC holds "1000.50".
        m_op.bindValue(3, QStringLiteral("%1.50").arg(1050 + i % 500));
        executaBench(m_op, "RAS_OPERACAO");
        m_di.bindValue(0, id);
        m_di.bindValue(1, numeroDI(i));
        executaBench(m_di, "RAS_OPERACAO_DI");
        m_log.bindValue(0, id);
        executaBench(m_log, "LOG");
    }

private:
    QSqlQuery m_ras, m_op, m_di, m_log;
};

void mostra(const char *nome, qint64 ns)
{
    const double s = double(ns) / 1e9;
    // The rate is kProcessos over seconds: 2.5 s gives 2000 processes per second.
    std::printf("%-44s %8.2f s %10.0f processos/s\n", nome, s, kProcessos / s);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BancoBench banco;
    // The import writes its LOG rows through the data module's connection: the bench uses it.
    TDM dm;
    // The connection is opened on the same database as the bench's parameters name.
    dm.sqlCon.abre(banco.parametros().database);
    QSqlDatabase db = dm.sqlCon.banco();

    const QString pasta = banco.arquivo(QStringLiteral("QUILOM"));
    QDir().mkpath(pasta);
    if (!escreveTabelas(pasta)) {
        std::printf("tabelas do QUILOM não escritas em %s\n", qPrintable(pasta));
        return 1;
    }
    {
        QSqlQuery q(db);
        // No WHERE clause, so every CONFIG row gets the folder and these codes.
        q.prepare(QStringLiteral("UPDATE CONFIG SET CAMINHO_QUILOM = ?, NR_DI = NULL, "
                                 "DI_VINC = NULL, COD_DOCTO = '01', COD_DESP = 'THC', "
                                 "ID_NBS = '101011100', ID_NBS_OUTROS = '101011200', "
                                 "MODO_PRESTACAO = '1'"));
        q.addBindValue(pasta);
        executaBench(q, "CONFIG");
    }

    PedidoQUILOM pedido;
    pedido.inicio = QDate(2024, 1, 1);
    // The period covers January 2024, which holds the 20240115 written in DATA and DATA_DI of
    // every process.
    pedido.fim = QDate(2024, 1, 31);
    // The import and the raw insert alternate, each run on an emptied database, so that both
    // see the same state of the machine and of the file; the times are the rounds' averages.
    QElapsedTimer t;
    qint64 importacao = 0;
    qint64 bruto = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        t.start();
        const ResultadoQUILOM r = importaQUILOM(db, pedido);
        importacao += t.nsecsElapsed();
        // The DI table is counted as well as the import's own figure, so a process reported as
        // imported but without its DI row still fails the run.
        if (r.importados != kProcessos ||
            contaTabela(db, QStringLiteral("RAS_OPERACAO_DI")) != kProcessos) {
            std::printf(
                "importação: %d de %d processos importados\n", r.importados, r.selecionados);
            return 1;
        }
        limpa(db);

        t.restart();
        {
            Transacao tr(db);
            InsercaoBruta bruta(db);
            for (int i = 0; i < kProcessos; ++i)
                bruta.processo(i);
            tr.commit();
        }
        bruto += t.nsecsElapsed();
        // Emptying after the raw insert too leaves the next round's import the same empty database
        // as the first.
        limpa(db);
    }
    // Integer division, so the averages drop any fraction of a nanosecond.
    importacao /= kRodadas;
    bruto /= kRodadas;

    // One commit per process, on a part of them (each commit reaches the disk), scaled.
    t.restart();
    for (int i = 0; i < kPorCommit; ++i) {
        // A new transaction and a freshly prepared InsercaoBruta per process, so preparation is
        // timed in this pass as well.
        Transacao tr(db);
        InsercaoBruta bruta(db);
        bruta.processo(i);
        tr.commit();
    }
    // With 500 timed processes the elapsed time is multiplied by 10; these 500 processes are not
    // deleted afterwards.
    const qint64 porProcesso = t.nsecsElapsed() * (kProcessos / kPorCommit);

    std::printf("%d processos do QUILOM de %d importadores (RAS, operação, DI, LOG)\n",
                kProcessos,
                kImportadores);
    mostra("importação (importaQUILOM)", importacao);
    mostra("INSERT bruto, uma transação", bruto);
    mostra("INSERT bruto, um commit por processo (*)", porProcesso);
    std::printf("(médias de %d rodadas alternadas)\n", kRodadas);
    std::printf("importação / INSERT bruto numa transação: %.2f\n",
                double(importacao) / double(bruto));
    // The inverse of the other ratio: a value above 1 means the import took longer than one commit
    // per process.
    std::printf("importação / um commit por processo: %.2f\n",
                double(importacao) / double(porProcesso));
    std::printf("(*) medido em %d processos\n", kPorCommit);
    // The data module's connection is closed only on this path; the early returns leave it open.
    dm.sqlCon.fecha();
    return 0;
}
