// Report engine: a 2,000-record master with three detail rows each, prepared with a page header,
// a repeated data header, group sums and "page n of N" (two passes). Prints the time and the
// page count. Release build: build-release/bin/bench_relatorio
#include "reports/motor/Relatorio.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Read by Layout::le below. The dataset names RAS and OPER and their columns must match the names
// bound in main. The ADQUIRENTE variable must be declared here to be set with defineVariavel.
const char *layoutBench = R"({
 "pagina":{"largura":210,"altura":297,"margens":{"esquerda":10,"topo":10,"direita":10,"base":10},
           "fonte":{"nome":"Arial","tamanho":8}},
 "variaveis":["ADQUIRENTE"],
 "bandas":[
  {"tipo":"cabecalhoPagina","altura":8,"objetos":[
    {"tipo":"texto","largura":120,"altura":6,"texto":"Conferência - [<ADQUIRENTE>]","fonte":{"tamanho":12,"negrito":true}},
    {"tipo":"linha","y":7,"largura":190,"altura":0}]},
  {"tipo":"dados","nome":"Registros","fonte":"RAS","altura":6,"mantemJunto":true,
   "cabecalho":{"altura":6,"repeteNaNovaPagina":true,"objetos":[
     {"tipo":"texto","largura":40,"altura":5,"texto":"Referência","bordas":"todas"},
     {"tipo":"texto","x":40,"largura":80,"altura":5,"texto":"Vendedor","bordas":"todas"},
     {"tipo":"texto","x":120,"largura":40,"altura":5,"texto":"Valor","bordas":"todas"}]},
   "grupos":[{"nome":"PorMoeda","expressao":"<RAS.MOEDA>",
     "cabecalho":{"altura":6,"objetos":[{"tipo":"texto","largura":190,"altura":5,"texto":"Moeda [<RAS.MOEDA>]: [SUM(<RAS.VALOR>)]","formato":"#,##0.00"}]},
     "rodape":{"altura":6,"objetos":[{"tipo":"texto","largura":190,"altura":5,"texto":"[COUNT()] registros"}]}}],
   "objetos":[
     {"tipo":"texto","largura":40,"altura":5,"texto":"[<RAS.ID_RAS>]"},
     {"tipo":"texto","x":40,"largura":80,"altura":5,"texto":"[Trim(<RAS.VENDEDOR>)]","quebra":true,"estica":true},
     {"tipo":"texto","x":120,"largura":40,"altura":5,"texto":"[<RAS.VALOR>]","formato":"#,##0.00","alinhamento":"direita"}],
   "detalhes":[{"nome":"Operacoes","fonte":"OPER","altura":5,"objetos":[
     {"tipo":"texto","x":10,"largura":30,"altura":5,"texto":"[<OPER.NBS>]","formato":"9.9999.99.99"},
     {"tipo":"texto","x":40,"largura":80,"altura":5,"texto":"[FormatDate('dd/mm/yyyy', <OPER.INICIO>)]"},
     {"tipo":"texto","x":120,"largura":40,"altura":5,"texto":"[<OPER.VALOR>]","formato":"#,##0.00","alinhamento":"direita"}]}]},
  {"tipo":"resumo","altura":6,"objetos":[{"tipo":"texto","largura":190,"altura":5,"texto":"Total geral [SUM(<RAS.VALOR>)]","formato":"#,##0.00"}]},
  {"tipo":"rodapePagina","altura":6,"objetos":[{"tipo":"texto","x":120,"largura":70,"altura":5,"texto":"Página [Page#] de [TotalPages#]","alinhamento":"direita"}]}]})";

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    constexpr int registros = 2000;
    constexpr int detalhes = 3;

    // Each LinhasRelatorio is a list of column names followed by rows, whose values are in the
    // same order as the columns.
    LinhasRelatorio ras{{"ID_RAS", "MOEDA", "VENDEDOR", "VALOR"}, {}};
    LinhasRelatorio oper{{"ID_RAS", "NBS", "INICIO", "VALOR"}, {}};
    for (int i = 0; i < registros; ++i) {
        // The record id is "RAS", six zero-padded digits and "/26". For example, i = 123 gives
        // RAS000123/26.
        const QString id = QStringLiteral("RAS%1/26").arg(i, 6, 10, QLatin1Char('0'));
        ras.linhas << QVector<QVariant>{id,
                                        i < registros / 2 ? 220 : 978,
                                        QStringLiteral("VENDEDOR %1 LTDA").arg(i),
                                        1000.0 + i};
        for (int d = 0; d < detalhes; ++d)
            oper.linhas << QVector<QVariant>{
                id, QStringLiteral("101011100"), QDate(2026, 1, 1).addDays(i % 300), 333.33 + d};
    }

    const auto layout = std::make_shared<const Layout>(
        Layout::le(QByteArray(layoutBench), QStringLiteral("bench.json")));
    std::vector<double> tempos;
    int paginas = 0;
    // Each run builds a fresh Relatorio and binds again, so no state from the previous run carries
    // over. Only `prepara` is timed.
    for (int rodada = 0; rodada < 3; ++rodada) {
        Relatorio r(layout);
        r.vincula(QStringLiteral("RAS"), ras);
        r.vincula(QStringLiteral("OPER"), oper);
        // Links OPER to RAS on ID_RAS, so each master row prints only its three detail rows.
        r.ligaDetalhe(QStringLiteral("OPER"), QStringLiteral("RAS"), {"ID_RAS"}, {"ID_RAS"});
        r.defineVariavel(QStringLiteral("ADQUIRENTE"), QStringLiteral("ACME DO BRASIL S.A."));
        QElapsedTimer t;
        t.start();
        paginas = r.prepara().quantas();
        // Converts nanoseconds to milliseconds.
        tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    // With exactly three runs, the sorted middle element tempos[1] is the median; changing the run
    // count means changing this index.
    std::sort(tempos.begin(), tempos.end());
    std::printf("master %d records x %d details: %d pages, median %.0f ms (min %.0f, max %.0f)\n",
                registros,
                detalhes,
                paginas,
                tempos[1],
                tempos.front(),
                tempos.back());
    return 0;
}
