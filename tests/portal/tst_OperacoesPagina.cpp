/*
 * Runs TfrmBrowser10's page operations against one fixed HTML page served by the fake portal and
 * checks their effect on that page. Each CasoOperacao row holds an operation and its expected
 * outcome. The test opens the page, runs the operation and waits with esperaOperacoes. It then
 * compares the callback's answer, the click marks gathered in `marcas` and chosen element values.
 * The second suite opens the same page with flow kind 3 and runs operations that find no element,
 * expecting the window to close after exactly one error box and one log line.
 */
#include "tests/portal/TestePortal.h"

#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"

#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// Every clickable element notes itself in `marcas`, so a case can tell which ones were hit.
const char *const PaginaOperacoes = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
var marcas = [];
function marca(el) { marcas.push(el.id || el.getAttribute('name') || el.tagName); return false; }
</script></head><body>
<form name="f1" onsubmit="return false">
 <input type="text" name="cpfjVendedor" id="c1">
 <input type="text" name="CPFJVENDEDOR" id="c2">
 <input type="text" name="outro" id="campoId">
 <select name="uf" id="uf"><option value="RJ">Rio</option><option value="SP">São Paulo</option></select>
 <input type="button" id="btnId" name="b1" value="Avançar" onclick="marca(this)">
 <input type="button" name="SoNome" value="avançar" onclick="marca(this)">
 <input type="button" name="avancar" id="av0" value="x" onclick="marca(this)">
 <input type="button" name="avancar" id="av1" value="y" onclick="marca(this)">
 <input type="text" id="campoBlur" onblur="marca(this)">
 <input type="text" id="semBlur">
</form>
<form><input type="text" name="cpfjVendedor" id="c3"></form>
<img id="i1" src="/x.gif" onclick="marca(this)"><img id="i2" src="/x.gif" onclick="marca(this)">
<a id="e1" title="Excluir" onclick="marca(this)">x</a>
<span id="e2" title="EXCLUIR" onclick="marca(this)">y</span>
<a id="e3" title=" excluir" onclick="marca(this)">z</a>
<p></p>
<div>   o ras foi incluído com sucesso: 123  </div>
<table id="t1"><tr><td>Nº do ProtocoloIR e muito texto a mais, longo demais para a caixa</td></tr></table>
<table id="t2"><tr><td>Nº do ProtocoloIR1234567890</td></tr></table>
</body></html>)HTML";

const QString Caminho = QStringLiteral("/SiscoservAqui/operacoes.do");

using Operacao = std::function<void(TfrmBrowser10 &, QString &)>;

// One row of the success table; the constructor's defaults let click-only rows give just the name,
// the operation and the expected marks.
struct CasoOperacao
{
    CasoOperacao(const char *n,
                 Operacao o,
                 const QString &m,
                 const QString &r = {},
                 const QMap<QString, QString> &v = {})
        : nome(n)
        , op(std::move(o))
        , marcas(m)
        , retorno(r)
        , valores(v)
    {
    }
    // Also becomes the gtest case name through the instantiation's name lambda, so each row needs
    // its own.
    const char *nome;
    Operacao op;
    QString marcas;                 // elements clicked, in order
    QString retorno;                // what the operation answered
    QMap<QString, QString> valores; // element id -> value afterwards
};

class OperacoesPagina : public TestePortal, public testing::WithParamInterface<CasoOperacao>
{
protected:
    // Registers the page, then opens a window on it with flow kind 0 through abreCarregada; each
    // row's operation runs on the returned window.
    TfrmBrowser10 *abrePagina()
    {
        portal().pagina(
            PortalFalso::Origem::Aplicacao,
            Caminho,
            [](const PortalFalso::Requisicao &) {
                // Sent as UTF-8 so that accented texts such as "Avançar" and "incluído" reach the
                // page intact for value and prefix matching.
                return PortalFalso::Resposta::html(QString::fromUtf8(PaginaOperacoes));
            },
            false);
        return abreCarregada(0, portal().hostAplicacao() + Caminho);
    }
};

TEST_P(OperacoesPagina, agemNaPagina)
{
    TfrmBrowser10 *j = abrePagina();
    QString retorno;
    GetParam().op(*j, retorno);
    // Rows fill retorno from callbacks, so the checks come only after esperaOperacoes reports
    // success.
    ASSERT_TRUE(esperaOperacoes(j));
    EXPECT_EQ(retorno, GetParam().retorno);
    // An empty `marcas` joins to "", which matches rows expecting no click.
    EXPECT_EQ(js(j, QStringLiteral("marcas.join(',')")).toString(), GetParam().marcas);
    for (auto it = GetParam().valores.cbegin(); it != GetParam().valores.cend(); ++it)
        EXPECT_EQ(
            js(j, QStringLiteral("document.getElementById('%1').value").arg(it.key())).toString(),
            it.value())
            << it.key().toStdString();
    // A successful operation records no view; the failure suite below expects exactly one "erro"
    // view.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

// Holds a double quote, a call to marca and a closing script tag; valorNaoMudaOScript expects
// campoId to hold it verbatim and `marcas` to stay empty.
const QString Injecao = QStringLiteral("\"); marca({id:'injetado'}); ('</script>\\");

// Index rules the click rows show: ElementClick on a name counts from 0 ("avancar", 1 hits av1);
// ElementClickByTag ignores tag case and counts from 1 ("IMG", 2 hits i2, while 0 and 3 hit
// nothing). An id that is not found falls back to a name matched in any case ("sONOME" hits
// SoNome). ElementSelect clicks every input whose value matches in any case, in document order.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    OperacoesPagina,
    testing::Values(
        CasoOperacao{"clicaPorId",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClick("btnId", -1); },
                     "btnId"},
        CasoOperacao{"idAusenteCaiNoNomeEmOutraCaixa",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClick("sONOME", -1); },
                     "SoNome"},
        CasoOperacao{"clicaOSegundoDoNome",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClick("avancar", 1); },
                     "av1"},
        CasoOperacao{"clicaASegundaImagemEmOrdem",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClickByTag("IMG", 2); },
                     "i2"},
        CasoOperacao{"tagComIndiceZeroNaoClica",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClickByTag("img", 0); },
                     ""},
        CasoOperacao{"tagAlemDoFimNaoClica",
                     [](TfrmBrowser10 &j, QString &) { j.ElementClickByTag("img", 3); },
                     ""},
        CasoOperacao{"tituloSemApararEmQualquerCaixa",
                     [](TfrmBrowser10 &j, QString &r) {
                         // Title matching ignores case but not spaces: of "Excluir", "EXCLUIR" and
                         // " excluir" only the first two match, so index 2 is e2 and the callback
                         // gets true.
                         j.ElementClickByTitle(
                             "excluir", 2, [&r](bool ok) { r = ok ? "sim" : "nao"; });
                     },
                     "e2",
                     "sim"},
        CasoOperacao{"tituloAlemDoFimResponde",
                     [](TfrmBrowser10 &j, QString &r) {
                         // Only two titles match untrimmed, so index 3 finds none: the callback
                         // gets false, nothing is clicked, and no error view appears.
                         j.ElementClickByTitle(
                             "Excluir", 3, [&r](bool ok) { r = ok ? "sim" : "nao"; });
                     },
                     "",
                     "nao"},
        CasoOperacao{"contaTitulosAparados",
                     [](TfrmBrowser10 &j, QString &r) {
                         // Counting trims both the search text and each title, so " EXCLUIR "
                         // counts all three, e3 included.
                         j.CountElementsByTitle(" EXCLUIR ",
                                                [&r](int n) { r = QString::number(n); });
                     },
                     "",
                     "3"},
        CasoOperacao{"selecionaTodosOsBotoesDoValor",
                     [](TfrmBrowser10 &j, QString &) { j.ElementSelect("input", "AVANçAR"); },
                     "btnId,SoNome"},
        CasoOperacao{"digitaPorNomeEmQualquerCaixaSoNoPrimeiroFormulario",
                     [](TfrmBrowser10 &j, QString &) {
                         // With false, the second argument is a name matched in any case: c1 and
                         // c2 are filled, while c3 in the unnamed second form stays empty.
                         j.InputValue("INPUT", "cpfjvendedor", "12.345.678/0001-90", false);
                     },
                     "",
                     "",
                     {{"c1", "12.345.678/0001-90"}, {"c2", "12.345.678/0001-90"}, {"c3", ""}}},
        CasoOperacao{
            "digitaPorId",
            [](TfrmBrowser10 &j, QString &) { j.InputValue("input", "CAMPOID", "abc", true); },
            "",
            "",
            {{"campoId", "abc"}, {"c1", ""}}},
        CasoOperacao{"escolheOpcaoDoSelect",
                     [](TfrmBrowser10 &j, QString &) { j.InputValue("select", "uf", "SP", false); },
                     "",
                     "",
                     {{"uf", "SP"}}},
        CasoOperacao{
            "valorNaoMudaOScript",
            [](TfrmBrowser10 &j, QString &) { j.InputValue("input", "outro", Injecao, false); },
            "",
            "",
            {{"campoId", Injecao}}},
        CasoOperacao{
            "atributoPorId",
            [](TfrmBrowser10 &j, QString &) { j.ElementSetAttribute("campoId", "value", "x1"); },
            "",
            "",
            {{"campoId", "x1"}}},
        CasoOperacao{"textoPorPrefixoEmQualquerCaixa",
                     [](TfrmBrowser10 &j, QString &r) {
                         // The prefix matches in any case; the answer is the div's text with its
                         // surrounding spaces trimmed, in the page's own casing.
                         j.GetTagValue("div",
                                       "O RAS foi incluído com sucesso",
                                       0,
                                       [&r](const QString &t) { r = t; });
                     },
                     "",
                     "o ras foi incluído com sucesso: 123"},
        CasoOperacao{"textoPulaOsLongos",
                     [](TfrmBrowser10 &j, QString &r) {
                         // 40 caps the text length: t1's cell is longer and is skipped, so t2's
                         // 27-character text is returned.
                         j.GetTagValue(
                             "table", "Nº do ProtocoloIR", 40, [&r](const QString &t) { r = t; });
                     },
                     "",
                     "Nº do ProtocoloIR1234567890"},
        CasoOperacao{"textoDoPrimeiroMesmoVazio",
                     [](TfrmBrowser10 &j, QString &r) {
                         // Preset so that an empty answer proves the callback ran: the empty
                         // prefix matches the first p, whose text is empty.
                         r = "?";
                         j.GetTagValue("p", "", 0, [&r](const QString &t) { r = t; });
                     },
                     "",
                     ""},
        CasoOperacao{"saidaDoCampo",
                     [](TfrmBrowser10 &j, QString &) { j.ObjBlur(" campoblur "); },
                     "campoBlur"},
        CasoOperacao{"emOrdem",
                     [](TfrmBrowser10 &j, QString &) {
                         // Marks follow call order, and ScrollToBottom between the clicks adds
                         // none; tag index 1 is the first image.
                         j.ElementClickByTag("img", 1);
                         j.ScrollToBottom();
                         j.ElementClick("av0", -1);
                         j.ElementClick("e1", -1);
                     },
                     "i1,av0,e1"}),
    [](const auto &i) { return i.param.nome; });

// An operation that does not find its element ends the step: the error box, the log line
// with the flow kind, and the window closed.
struct CasoFalha
{
    const char *nome;
    Operacao op;
    // Text expected both in the error box and in the log line, such as "avancar[2]" for a missing
    // item of a name.
    QString trecho;
};
class FalhasDeOperacao : public TestePortal, public testing::WithParamInterface<CasoFalha>
{
};
TEST_P(FalhasDeOperacao, encerramOPasso)
{
    portal().pagina(
        PortalFalso::Origem::Aplicacao,
        Caminho,
        [](const PortalFalso::Requisicao &) {
            return PortalFalso::Resposta::html(QString::fromUtf8(PaginaOperacoes));
        },
        false);
    // Flow kind 3 shows up in the log prefix checked below.
    TfrmBrowser10 *j = abreCarregada(3, portal().hostAplicacao() + Caminho);
    QString nada;
    GetParam().op(*j, nada);
    j->ElementClick("btnId", -1); // never runs: the flow has ended
    // Ending the step closes the window, so the fixture's janela turns null within EsperaMs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isNull(); }, EsperaMs));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    // The box starts with the automation error text built from an empty detail; the detail follows
    // it.
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(textoErroAutomacao(QString())));
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(GetParam().trecho))
        << roteiro.vistas[0].texto.toStdString();
    const QStringList log = linhasErroBrowser();
    // Still one line: the ElementClick after the failure adds nothing.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("uBrowser (3) - ERRO: ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(GetParam().trecho));
}
// avancar has items 0 and 1 only, so index 2 fails; semBlur has no onblur handler, so blurring it
// fails too.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    FalhasDeOperacao,
    testing::Values(CasoFalha{"idInexistente",
                              [](TfrmBrowser10 &j, QString &) { j.ElementClick("naoExiste", -1); },
                              "naoExiste"},
                    CasoFalha{"nomeSemOItem",
                              [](TfrmBrowser10 &j, QString &) { j.ElementClick("avancar", 2); },
                              "avancar[2]"},
                    CasoFalha{"atributoSemElemento",
                              [](TfrmBrowser10 &j, QString &) {
                                  j.ElementSetAttribute("naoExiste", "a", "b");
                              },
                              "naoExiste"},
                    CasoFalha{"saidaSemTratamento",
                              [](TfrmBrowser10 &j, QString &) { j.ObjBlur("semBlur"); },
                              "semBlur"}),
    [](const auto &i) { return i.param.nome; });

} // namespace
