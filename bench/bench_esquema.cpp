// Creating a database from the schema scripts against copying a ready file, which is what
// the test fixture does for every test. Prints the mean of each over a few rounds, then the
// time each script takes (statements run one by one, each committed, as at creation).
// Run from the build folder: ./bin/bench_esquema [rounds]
#include "db/Banco.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Creates an empty database file, runs each bundled .sql script one statement at a time, and
// prints each script's execution time; the timer starts after reading and splitting, and statement
// results are not checked.
void porScript(const QString &caminhoBanco)
{
    ParametrosBanco p;
    p.database = caminhoBanco;
    criaArquivoBanco(p);
    QSqlDatabase db = abreConexao(QStringLiteral("bench_esquema"), p);
    QStringList arquivos;
    QDirIterator it(QStringLiteral(":/db/schema"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        arquivos << it.next();
    // Sorting fixes the execution order by path, since the iterator's order is not guaranteed.
    arquivos.sort();
    QElapsedTimer t;
    for (const QString &a : std::as_const(arquivos)) {
        QFile f(a);
        f.open(QIODevice::ReadOnly);
        const QStringList comandos = separaComandos(QString::fromUtf8(f.readAll()));
        t.start();
        for (const QString &c : comandos)
            QSqlQuery(db).exec(c);
        std::printf("  %-28s %4lld statements %8.1f ms\n",
                    qPrintable(QFileInfo(a).fileName()),
                    static_cast<long long>(comandos.size()),
                    t.nsecsElapsed() / 1e6);
    }
    // The handle is dropped before the named connection is closed.
    db = {};
    fechaConexao(QStringLiteral("bench_esquema"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Rounds come from the first argument, at least 1 (a non-numeric value becomes 0, then 1); the
    // default is 5.
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return 1;

    QElapsedTimer t;
    qint64 criacao = 0;
    qint64 copia = 0;
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    try {
        for (int i = 0; i < rodadas; ++i) {
            ParametrosBanco p;
            // Round 0 builds MODELO.FDB, the file later copied and measured; the other rounds
            // write C1.FDB, C2.FDB, and so on.
            p.database = i == 0 ? modelo : pasta.filePath(QStringLiteral("C%1.FDB").arg(i));
            t.start();
            criaBancoDoEsquema(p);
            criacao += t.nsecsElapsed();
        }
        for (int i = 0; i < rodadas; ++i) {
            const QString destino = pasta.filePath(QStringLiteral("K%1.FDB").arg(i));
            t.start();
            // A failed copy ends the run with exit code 1.
            if (!QFile::copy(modelo, destino))
                return 1;
            copia += t.nsecsElapsed();
        }
        // Mean milliseconds per round, e.g. 5 rounds totalling 2,500,000,000 ns give 500.0 ms.
        const double msCriacao = criacao / 1e6 / rodadas;
        const double msCopia = copia / 1e6 / rodadas;
        std::printf("database from schema: %8.1f ms\n", msCriacao);
        std::printf("template copy:        %8.1f ms\n", msCopia);
        std::printf("ratio:                %8.1f x\n", msCopia > 0 ? msCriacao / msCopia : 0.0);
        std::printf("file size:            %8.1f KiB\n", QFile(modelo).size() / 1024.0);
        std::printf("per script:\n");
        porScript(pasta.filePath(QStringLiteral("SCRIPTS.FDB")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "schema: %s\n", e.what());
        return 1;
    }
    return 0;
}
