// posto_lotes <database> <results file>
//
// One workstation generating the RAS registration batches, in a process of its own as on a real
// network. It connects through the program's own code (the account comes from the INI of
// PRAVENTUM_HOME, whose batch folder is its own), reads the batch list as the form does, ticks
// every row, prints "pronto" and waits for a line on its input, so that the test decides when
// each workstation runs from the list it read. The boxes the form would show (the run's
// refusals, in one window when more than one, and its failure) are recorded instead of shown.
// Results file: "lote <ZIP name>" for each batch written, "caixa <the box's text, line breaks
// as |>" for each box, then "concluida 1" (or 0 when a failure ended the run).

#include "base/dados/LadoLote.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "batches/janelas/ConclusaoLote.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/ListaLote.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/CaixasPosto.h"
#include "tests/testsupport/Posto.h"

#include <QTextStream>

#include <utility>

int main(int argc, char **argv)
{
    RestauraAmbiente restaura;
    CaixasPosto caixas(0);
    ambiente().mensagens = &caixas;
    return rodaPosto(argc,
                     argv,
                     "posto_lotes <database> <results>",
                     2,
                     1,
                     [&](const QStringList &,
                         QSqlDatabase db,
                         QTextStream &saida,
                         const std::function<void()> &largada) {
                         ResultadoExecucao r;
                         {
                             ClientDataSet lista(QStringLiteral("cdsRAS"));
                             lista.defineCampos(camposLista(TipoLista::RAS_XML10));
                             lista.criaDataSet();
                             executaSelecao(
                                 db, TipoLista::RAS_XML10, Filtro{}, lista, &retidaPeloLote);
                             QList<LinhaExecucao> linhas =
                                 linhasExecucao(lista, ladoRAS(), QStringLiteral("INCLUIR"));
                             for (LinhaExecucao &l : linhas)
                                 l.marcada = true;
                             largada();
                             r = geraArquivosRegistro(db, ladoRAS(), linhas);
                         }
                         for (const LoteGerado &l : std::as_const(r.lotes))
                             saida << "lote " << l.zip << '\n';
                         // Any box the run itself showed, then what the form shows at the end
                         // of the run: its refusals (one box, or one window listing them), then
                         // the failure.
                         const QStringList daExecucao = std::exchange(caixas.vistas, {});
                         mostraRecusasExecucao(r.recusas);
                         if (!r.falha.isEmpty())
                             caixas.vistas << r.falha;
                         escreveCaixas(saida, daExecucao + caixas.vistas);
                         saida << "concluida " << (r.concluida ? 1 : 0) << '\n';
                     });
}
