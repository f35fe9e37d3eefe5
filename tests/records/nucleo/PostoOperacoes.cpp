// posto_operacoes <database> <record> <count> <results file>
//
// One workstation adding operations to one RAS in a tight loop, in a process of its own as on
// a real network. It connects through the program's own code (the account comes from the INI of
// PRAVENTUM_HOME), prints "pronto" and waits for a line on its input, so that every workstation
// starts at once. Each save runs as the operations page runs it, through executaComAviso, with
// the boxes recorded instead of shown: one line per save in the results file, "ok <number>" or
// "caixa <the box's text, line breaks as |>".

#include "base/dados/LadoLote.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "tests/testsupport/CaixasPosto.h"
#include "tests/testsupport/Posto.h"

#include <QDate>
#include <QTextStream>

int main(int argc, char **argv)
{
    RestauraAmbiente restaura;
    CaixasPosto caixas(3);
    ambiente().mensagens = &caixas;
    return rodaPosto(argc,
                     argv,
                     "posto_operacoes <database> <record> <count> <results>",
                     4,
                     1,
                     [&](const QStringList &args,
                         QSqlDatabase db,
                         QTextStream &saida,
                         const std::function<void()> &largada) {
                         const QString registro = args[2];
                         const int n = args[3].toInt();
                         largada();
                         OperacaoDados op;
                         op.servico = QStringLiteral("1");
                         op.inicio = QDate(2024, 1, 10);
                         op.valor = 100;
                         for (int i = 0; i < n; ++i) {
                             caixas.vistas.clear();
                             OperacaoGravada g;
                             const bool ok = executaComAviso(
                                 QStringLiteral("GRAVAR O REGISTRO NA TABELA"),
                                 QStringLiteral("uRAS_Dados"),
                                 [&] { g = gravaOperacao(db, ladoRAS(), registro, op); });
                             if (ok && caixas.vistas.isEmpty())
                                 saida << "ok " << g.numero << '\n';
                             escreveCaixas(saida, caixas.vistas);
                         }
                     });
}
