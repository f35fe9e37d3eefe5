// posto_operacoes <database> <record> <count> <results file>
//
// One workstation adding operations to one RAS in a tight loop, in a process of its own as on
// a real network. It connects through the program's own code (the account comes from the INI of
// PRAVENTUM_HOME), prints "pronto" and waits for a line on its input, so that every workstation
// starts at once. Each save runs as the operations page runs it, through executaComAviso, with
// the boxes recorded instead of shown: one line per save in the results file, "ok <number>" or
// "caixa <the box's text, line breaks as |>".

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "tests/testsupport/CaixasPosto.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: posto_operacoes <database> <record> <count> <results>\n");
        return 2;
    }
    const QString registro = args[2];
    const int n = args[3].toInt();
    QFile resultados(args[4]);
    if (!resultados.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[4]));
        return 1;
    }
    QTextStream saida(&resultados);
    RestauraAmbiente restaura;
    CaixasPosto caixas(3);
    ambiente().mensagens = &caixas;
    try {
        Conexao con(QStringLiteral("posto"));
        con.abre(args[1]);
        QSqlDatabase db = con.banco();
        std::printf("pronto\n");
        std::fflush(stdout);
        QTextStream(stdin).readLine();
        OperacaoDados op;
        op.servico = QStringLiteral("1");
        op.inicio = QDate(2024, 1, 10);
        op.valor = 100;
        for (int i = 0; i < n; ++i) {
            caixas.vistas.clear();
            OperacaoGravada g;
            const bool ok =
                executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"),
                                QStringLiteral("uRAS_Dados"),
                                [&] { g = gravaOperacao(db, ladoRAS(), registro, op); });
            if (ok && caixas.vistas.isEmpty())
                saida << "ok " << g.numero << '\n';
            for (QString texto : std::as_const(caixas.vistas))
                saida << "caixa " << texto.replace('\r', '|').replace('\n', '|') << '\n';
        }
        saida.flush();
        db = QSqlDatabase();
        con.fecha();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
