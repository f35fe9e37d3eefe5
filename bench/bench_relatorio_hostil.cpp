// Report engine on hostile layouts: the wrapping of one unbroken word of 160,000 to 1,280,000
// characters (linear in the length); one stretched, wrapping text object holding such a word of
// 160,000 / 320,000 / 15,000,000 characters (cut at a page's worth with a mark), and a detail band
// not linked to its master that would print 2,000 x 2,000 rows (refused from the row counts before
// any band is built). Prints the median time of each. Release build:
// build-release/bin/bench_relatorio_hostil
#include "platform/Erros.h"
#include "reports/motor/Medidas.h"
#include "reports/motor/Relatorio.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *layoutTexto = R"({
 "pagina":{"largura":210,"altura":297,"margens":{"esquerda":10,"topo":10,"direita":10,"base":10},
           "fonte":{"nome":"Arial","tamanho":8}},
 "bandas":[{"tipo":"dados","fonte":"V","altura":5,"estica":true,"objetos":[
   {"tipo":"texto","largura":60,"altura":5,"quebra":true,"estica":true,"texto":"[<V.T>]"}]}]})";

const char *layoutExplosao = R"({
 "bandas":[{"tipo":"dados","fonte":"M","altura":5,"objetos":[
   {"tipo":"texto","largura":60,"altura":5,"texto":"[<M.N>]"}],
   "detalhes":[{"fonte":"D","altura":5,"objetos":[
     {"tipo":"texto","largura":60,"altura":5,"texto":"[<D.N>]"}]}]}]})";

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The wrapping alone, on the whole text (no cut): linear in its length.
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSizeF(8);
    for (const int tamanho : {160'000, 320'000, 640'000, 1'280'000}) {
        const QString palavra(tamanho, QLatin1Char('x'));
        std::vector<double> tempos;
        qsizetype linhas = 0;
        for (int rodada = 0; rodada < 3; ++rodada) {
            QElapsedTimer t;
            t.start();
            linhas = Medidas::linhas(palavra, fonte, 59, true).size();
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("wrapping one word of %d characters at 59 mm: %lld lines, median %.0f ms\n",
                    tamanho,
                    static_cast<long long>(linhas),
                    mediana(tempos));
    }

    const auto texto = std::make_shared<const Layout>(
        Layout::le(QByteArray(layoutTexto), QStringLiteral("texto.json")));
    for (const int tamanho : {160'000, 320'000, 15'000'000}) {
        LinhasRelatorio v{{"T"}, {{QString(tamanho, QLatin1Char('x'))}}};
        std::vector<double> tempos;
        int paginas = 0;
        for (int rodada = 0; rodada < 3; ++rodada) {
            Relatorio r(texto);
            r.vincula(QStringLiteral("V"), v);
            QElapsedTimer t;
            t.start();
            paginas = r.prepara().quantas();
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf(
            "one word of %d characters, stretched and wrapped: %d page(s), median %.0f ms\n",
            tamanho,
            paginas,
            mediana(tempos));
    }

    const auto explosao = std::make_shared<const Layout>(
        Layout::le(QByteArray(layoutExplosao), QStringLiteral("explosao.json")));
    LinhasRelatorio linhas{{"N"}, {}};
    for (int i = 0; i < 2000; ++i)
        linhas.linhas << QVector<QVariant>{i};
    std::vector<double> tempos;
    bool recusado = true;
    for (int rodada = 0; rodada < 3; ++rodada) {
        Relatorio r(explosao);
        r.vincula(QStringLiteral("M"), linhas);
        r.vincula(QStringLiteral("D"), linhas);
        QElapsedTimer t;
        t.start();
        try {
            r.prepara();
            recusado = false;
        } catch (const Erro &) {
        }
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("2,000 x 2,000 rows, detail not linked: %s, median %.0f ms\n",
                recusado ? "refused" : "NOT refused",
                mediana(tempos));
    return recusado ? 0 : 1;
}
