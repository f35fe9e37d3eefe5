/*
 * Runs one workstation process: checks the argument count, opens the results file named by the
 * last argument, connects under the connection name "posto" and hands the task the arguments,
 * database, output stream and the start barrier. The barrier prints "pronto", flushes so the
 * parent sees it at once, and blocks until a line arrives on standard input.
 */
#include "tests/testsupport/Posto.h"

#include "base/dados/uDM.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int rodaPosto(
    int argc, char **argv, const char *uso, int palavras, int banco, const TarefaPosto &tarefa)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != palavras + 1) {
        std::fprintf(stderr, "usage: %s\n", uso);
        return 2;
    }
    QFile resultados(args.last());
    if (!resultados.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.last()));
        return 1;
    }
    QTextStream saida(&resultados);
    try {
        Conexao con(QStringLiteral("posto"));
        con.abre(args.at(banco));
        QSqlDatabase db = con.banco();
        tarefa(args, db, saida, [] {
            std::printf("pronto\n");
            std::fflush(stdout);
            QTextStream(stdin).readLine();
        });
        saida.flush();
        db = QSqlDatabase();
        con.fecha();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

void escreveCaixas(QTextStream &saida, const QStringList &textos)
{
    // Each text is taken by value so the replacements leave the caller's list alone; CR and LF
    // both become | so every box stays on one line.
    for (QString texto : textos)
        saida << "caixa " << texto.replace('\r', '|').replace('\n', '|') << '\n';
}
