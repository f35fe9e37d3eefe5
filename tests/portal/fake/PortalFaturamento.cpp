/*
 * Adds the billing pages of both modules to a PortalFalso and acts as their back end. It keeps
 * registry records with their operations, issued bills with items, and one draft per module that
 * carries a bill across page posts. Each page is a lambda registered in the constructor, holding
 * only a weak pointer to Dados and running under Dados::mutex. A page that outlives this object
 * answers a bare "fim" page. Inclusion runs through the registry lookup, item pages, an optional
 * goods-link step and the send page; rectification and cancellation start from a search by
 * registry number.
 */
#include "tests/portal/fake/PortalFaturamento.h"

#include <QDebug>
#include <QMap>
#include <QRegularExpression>

#include <mutex>

namespace {

using O = PortalFalso::Origem;
using R = PortalFalso::Resposta;
using Req = PortalFalso::Requisicao;
using Fatura = PortalFaturamento::Fatura;
using Item = PortalFaturamento::Item;

// HTML-escapes every value echoed into a page, so a "<" or a quote typed in comes back as typed.
QString escFaturamento(const QString &s)
{
    return s.toHtmlEscaped();
}

bool casaFaturamento(const QString &padrao, const QString &valor)
{
    // The whole value must match, and padrao is read as a regular expression, not as literal text.
    return QRegularExpression(QStringLiteral("^") + padrao + QStringLiteral("$"))
        .match(valor)
        .hasMatch();
}

bool dataValida(const QString &v)
{
    // Checks shape only: two, two and four digits, so "99/99/9999" passes. No calendar check is
    // made.
    return casaFaturamento(QStringLiteral("\\d{2}/\\d{2}/\\d{4}"), v);
}

bool valorValido(const QString &v)
{
    // Thousands dots and two decimals: "1.234,56" and "0,50" pass, while "1234,56" and "1.234,5"
    // fail.
    return casaFaturamento(QStringLiteral("\\d{1,3}(\\.\\d{3})*,\\d{2}"), v);
}

QString paginaFaturamento(const QString &corpo)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           corpo + QStringLiteral("</body></html>");
}

QString moduloDeFaturamento(bool venda)
{
    // These are the folders PortalFalso ties to the "venda" and "aqui" sessions, so every page
    // here needs a session of its module.
    return venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
}

QString siglaDe(bool venda)
{
    // The prefix shown in headings and messages: "RF" on the sale side, "RP" on the acquisition
    // side.
    return venda ? QStringLiteral("RF") : QStringLiteral("RP");
}

QString numeroMostrado(const QString &n)
{
    // Splits after two characters: "260000000001" is shown as "26/0000000001".
    return n.left(2) + QLatin1Char('/') + n.mid(2);
}

// Posts the page's only form to a page of the module.
QString scriptEnvio(const QString &m)
{
    // %1 is the module folder. The {A} marker becomes the application host once the page passes
    // through the constructor's html helper.
    return QStringLiteral("<script>function envia(p) { var f = document.forms[0];"
                          " f.action = '{A}%1' + p; f.submit(); }</script>")
        .arg(m);
}

} // namespace

struct PortalFaturamento::Dados
{
    // A record added with registro(). Its operations supply the item links and the NBS of each new
    // item.
    struct Registro
    {
        bool venda = false;
        QString numero;
        QList<Operacao> operacoes;
    };
    // The per-module draft. It holds a copy of the record and the bill being built or rectified,
    // and is reset on entry and after a successful save.
    struct Rascunho
    {
        Registro registro;
        Fatura fatura;
        // Set by PrepararInclusaoItem and copied into each item that IncluirItem adds.
        int operacao = 0; // of the item being added
        // -1 until PrepararRetificarItem picks an index into fatura.itens.
        int item = -1;    // being rectified
    };

    PortalFalso *portal = nullptr;
    mutable std::mutex mutex;
    QList<Registro> registros;
    QList<Fatura> faturas;
    // Keyed by venda, so flows in the two modules can run at once without sharing a draft.
    // operator[] creates an empty draft on first use.
    QMap<bool, Rascunho> rascunhos; // per module
    // Shared by numbers issued through the pages and numbers assigned by registra, so the two
    // never collide.
    int serie = 0;

    QString novoNumero(bool zeroEsquerda)
    {
        // The first call with false gives "26" + "0000000001" = "260000000001". With true the
        // prefix is "05". The counter rises in both cases, and the number is zero-padded to ten
        // digits.
        return (zeroEsquerda ? QStringLiteral("05") : QStringLiteral("26")) +
               QStringLiteral("%1").arg(++serie, 10, 10, QLatin1Char('0'));
    }
    const Registro *registro(bool venda, const QString &numero) const
    {
        // Returns the first match. The pointer into registros stays valid only while the list is
        // unchanged, which the held mutex ensures for the page's duration.
        for (const Registro &r : registros)
            if (r.venda == venda && r.numero == numero)
                return &r;
        return nullptr;
    }
    int indiceFatura(bool venda, const QString &numero) const
    {
        // Returns the index or -1. Cancelled bills are found too.
        for (int i = 0; i < faturas.size(); ++i)
            if (faturas.at(i).venda == venda && faturas.at(i).numero == numero)
                return i;
        return -1;
    }
};

namespace {

// The record's operations: number, NBS, four cells (five on the sale side), the dates and the
// link that adds an item to the operation.
QString listaOperacoes(bool venda, const QList<PortalFaturamento::Operacao> &ops)
{
    // The country, mode, value and currency cells hold the same fixed text for every operation.
    // The sale side's extra "-" cell moves the dates one cell to the right.
    QString h = QStringLiteral("<table id=\"operacoes\"><tr><th>Operação</th><th>Código</th>"
                               "<th>País</th><th>Modo</th><th>Valor</th><th>Moeda</th>");
    if (venda)
        h += QStringLiteral("<th>Enquadramento</th>");
    h += QStringLiteral("<th>Início</th><th>Conclusão</th><th></th></tr>");
    for (const auto &op : ops) {
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>249</td><td>1</td><td>1.000,00</td>"
                            "<td>220</td>")
                 .arg(op.numero)
                 .arg(escFaturamento(op.nbs));
        if (venda)
            h += QStringLiteral("<td>-</td>");
        // Each row's link passes the operation number to incluiItem, which the operations page
        // defines.
        h += QStringLiteral("<td>%1</td><td>%2</td><td><a href=\"#\" onclick=\"incluiItem(%3); "
                            "return false;\">Incluir item</a></td></tr>")
                 .arg(escFaturamento(op.inicio), escFaturamento(op.conclusao))
                 .arg(op.numero);
    }
    h += QStringLiteral("</table>");
    return h;
}

// The RP's items: "NBS", the code two elements on and the rectify link 24 elements on.
QString listaItens(const Fatura &f)
{
    QString h = QStringLiteral("<table id=\"itens\">");
    // abreItem gets the item's index in the list, not its operation number.
    for (int i = 0; i < f.itens.size(); ++i) {
        const Item &it = f.itens.at(i);
        h += QStringLiteral("<tr><td>NBS</td><td><span>%1</span></td><td>%2</td><td>%3</td>"
                            "<td>%4</td><td>%5</td>")
                 .arg(escFaturamento(it.nbs))
                 .arg(it.operacao)
                 .arg(escFaturamento(it.data),
                      escFaturamento(it.valor),
                      escFaturamento(it.valorExterior));
        // Sixteen empty cells keep the rectify link at a fixed distance from the "NBS" cell in
        // every row.
        for (int k = 0; k < 16; ++k)
            h += QStringLiteral("<td></td>");
        h += QStringLiteral("<td><a href=\"#\" onclick=\"abreItem(%1); return false;\">Retificar "
                            "item</a></td></tr>")
                 .arg(i);
    }
    h += QStringLiteral("</table>");
    return h;
}

QString campoDocumento(const Fatura &f)
{
    // Shows the bill's current document number, so the next post of the form sends it back.
    return QStringLiteral("Fatura no exterior <input name=\"faturaVO.nrFaturaExterior\" "
                          "value=\"%1\">")
        .arg(escFaturamento(f.documento));
}

void anotaDocumento(Fatura &f, const Req &r)
{
    // Only a post that carries the field changes the document; posts without it keep the draft's
    // value. A posted empty value clears it, and EnviarFatura then refuses the bill.
    const QString campo = QStringLiteral("faturaVO.nrFaturaExterior");
    if (r.campos.contains(campo))
        f.documento = r.campos.value(campo);
}

QString formValores(const QString &m, const QString &destino, const QString &botao, const Item &i)
{
    // The button's id is its label, "incluir" or "retificar". The fields are prefilled from the
    // item: empty for a new item, the current values when rectifying.
    return QStringLiteral("<form method=\"post\" action=\"{A}%1%2\">"
                          "Data <input name=\"dataFaturaServico\" value=\"%3\">"
                          "Valor <input name=\"valorFatura\" value=\"%4\">"
                          "Valor no exterior <input name=\"valorExterior\" value=\"%5\">"
                          "<input type=\"button\" id=\"%6\" value=\"%6\" "
                          "onclick=\"this.form.submit()\"></form>")
        .arg(m,
             destino,
             escFaturamento(i.data),
             escFaturamento(i.valor),
             escFaturamento(i.valorExterior),
             botao);
}

// The typed values, when the portal would take them.
bool leValores(Item &i, const Req &r)
{
    const QString data = r.campos.value(QStringLiteral("dataFaturaServico"));
    const QString valor = r.campos.value(QStringLiteral("valorFatura"));
    const QString exterior = r.campos.value(QStringLiteral("valorExterior"));
    // All three values must pass. On failure i is left untouched, so a rejected rectification
    // keeps the item's old values.
    if (!dataValida(data) || !valorValido(valor) || !valorValido(exterior))
        return false;
    i.data = data;
    i.valor = valor;
    i.valorExterior = exterior;
    return true;
}

} // namespace

PortalFaturamento::PortalFaturamento(PortalFalso &portal)
    : d(std::make_shared<Dados>())
{
    // Pages are registered once per module here. A PortalFalso::reinicia removes them, and nothing
    // adds them again.
    d->portal = &portal;
    // The pages hold only this weak pointer, so the portal's page table does not keep Dados alive
    // after this object is gone.
    std::weak_ptr<Dados> fraco = d;
    PortalFalso *p = &portal;
    // Passes each page through preenche so the {A} and {L} markers become the host addresses.
    const auto html = [p](const QString &texto) {
        return R::html(p->preenche(paginaFaturamento(texto)));
    };

    // The same pages for both modules, differing in folder, prefix and the draft they use.
    for (const bool venda : {false, true}) {
        const QString m = moduloDeFaturamento(venda);
        const QString s = siglaDe(venda);
        // Registers m + nome on the application host. corpo gets Dados with its mutex held, so
        // page bodies never lock it themselves.
        const auto rota = [p, fraco, m](const QString &nome, auto corpo) {
            p->pagina(O::Aplicacao, m + nome, [fraco, corpo](const Req &r) {
                auto d = fraco.lock();
                if (!d)
                    return R::html(QStringLiteral("<p>fim</p>"));
                std::lock_guard t(d->mutex);
                R resposta = corpo(*d, r);
                // With PORTAL_FALSO_PAGINAS set, each answer logs its path, posted fields and page
                // body as a warning.
                if (qEnvironmentVariableIsSet("PORTAL_FALSO_PAGINAS"))
                    qWarning().noquote()
                        << r.caminho << r.campos << QString::fromUtf8(resposta.corpo);
                return resposta;
            });
        };
        // Builds the Retificar and Cancelar entry pages. Both reset the module's draft and post to
        // faturamentoPesquisarFaturamentos.do, whose list offers both links whichever entry was
        // used.
        const auto pesquisa = [html, m, s, venda](const QString &titulo) {
            return [html, m, s, venda, titulo](Dados &d, const Req &) {
                d.rascunhos[venda] = Dados::Rascunho{};
                return html(QStringLiteral("<h3>%1 %2</h3><form method=\"post\" "
                                           "action=\"{A}%3faturamentoPesquisarFaturamentos.do\">"
                                           "Número do registro <input name=\"numeroRegistro\">"
                                           "<input type=\"submit\" id=\"Pesquisar\" "
                                           "value=\"Pesquisar\"></form>")
                                .arg(titulo, s, m));
            };
        };
        // The operations with the item links; the document field when an item was added.
        const auto paginaOperacoes = [html, m](const Dados::Rascunho &ra,
                                               bool comDocumento,
                                               const QString &aviso) {
            QString h = QStringLiteral("<h3>Registro %1</h3>").arg(ra.registro.numero);
            if (!aviso.isEmpty())
                h += QStringLiteral("<div class=\"erro\">%1</div>").arg(escFaturamento(aviso));
            h += QStringLiteral("<form method=\"post\" action=\"#\">"
                                "<input type=\"hidden\" name=\"operacao\">");
            // comDocumento is false on the first showing after the registry lookup and true after
            // any item post, even a rejected one. So the document field and Avançar appear only
            // once an item has been tried.
            if (comDocumento)
                h += campoDocumento(ra.fatura) +
                     QStringLiteral("<input type=\"button\" id=\"avancar\" value=\"Avançar\" "
                                    "onclick=\"envia('faturamentoExibirTelaMovTempBens.do')\">");
            h += QStringLiteral("</form>") +
                 listaOperacoes(ra.registro.venda, ra.registro.operacoes);
            h += scriptEnvio(m) +
                 QStringLiteral("<script>function incluiItem(n) { document.forms[0].operacao."
                                "value = n; envia('faturamentoPrepararInclusaoItem.do'); }"
                                "</script>");
            return html(h);
        };

        // ---- registration ----
        rota(QStringLiteral("faturamentoIncluir.do"), [html, m, s, venda](Dados &d, const Req &) {
            // Resets the draft so a half-made bill from an earlier pass does not carry over.
            d.rascunhos[venda] = Dados::Rascunho{};
            return html(QStringLiteral("<h3>Incluir %1</h3><form method=\"post\" "
                                       "action=\"{A}%2faturamentoConsultarRegistro.do\">"
                                       "Número do registro <input name=\"numeroRegistro\">"
                                       "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                       "</form>")
                            .arg(s, m));
        });
        rota(QStringLiteral("faturamentoConsultarRegistro.do"),
             [html, venda, paginaOperacoes](Dados &d, const Req &r) {
                 // Slashes are removed, so "12/3456" and "123456" find the same record.
                 const QString numero =
                     QString(r.campos.value(QStringLiteral("numeroRegistro"))).remove('/');
                 const Dados::Registro *reg = d.registro(venda, numero);
                 // An unknown record gets a page without a form and leaves the draft as it was.
                 if (!reg)
                     return html(QStringLiteral("<div>Registro não encontrado.</div>"));
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 ra = Dados::Rascunho{};
                 // The draft keeps a copy of the record, so later changes to registros do not
                 // reach a bill in progress.
                 ra.registro = *reg;
                 ra.fatura.venda = venda;
                 ra.fatura.registro = numero;
                 return paginaOperacoes(ra, false, {});
             });
        rota(QStringLiteral("faturamentoPrepararInclusaoItem.do"),
             [html, m, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // incluiItem posts forms[0], which carries the document field once comDocumento
                 // showed it.
                 anotaDocumento(ra.fatura, r);
                 // A value that is not a number gives 0.
                 ra.operacao = r.campos.value(QStringLiteral("operacao")).toInt();
                 return html(QStringLiteral("<h3>Item da operação %1</h3>").arg(ra.operacao) +
                             formValores(m,
                                         QStringLiteral("faturamentoIncluirItem.do"),
                                         QStringLiteral("incluir"),
                                         Item{}));
             });
        rota(QStringLiteral("faturamentoIncluirItem.do"),
             [venda, paginaOperacoes](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 Item i;
                 i.operacao = ra.operacao;
                 // The NBS comes from the operation with that number; with several matches the
                 // last one wins, and with none the NBS stays empty.
                 for (const Operacao &op : std::as_const(ra.registro.operacoes))
                     if (op.numero == ra.operacao)
                         i.nbs = op.nbs;
                 QString aviso;
                 // Rejected values add nothing. The page is shown again with the warning and the
                 // document field.
                 if (leValores(i, r))
                     ra.fatura.itens << i;
                 else
                     aviso = QStringLiteral("Valores inválidos");
                 return paginaOperacoes(ra, true, aviso);
             });
        rota(QStringLiteral("faturamentoExibirTelaMovTempBens.do"),
             [html, m, p, venda](Dados &d, const Req &r) {
                 anotaDocumento(d.rascunhos[venda].fatura, r);
                 // faturamentoVinculaBens adds a step between this page and the send page.
                 if (p->ligado(QStringLiteral("faturamentoVinculaBens")))
                     return html(
                         QStringLiteral("<h3>2. Vinculação a Movimentação Temporária de Bens</h3>"
                                        "<form method=\"post\" "
                                        "action=\"{A}%1faturamentoFinalizarMovTempBens.do\">"
                                        "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                        "</form>")
                             .arg(m));
                 return html(QStringLiteral("<h3>Movimentação Temporária de Bens</h3>"
                                            "<form method=\"post\" "
                                            "action=\"{A}%1faturamentoEnviarFatura.do\">"
                                            "<input type=\"submit\" id=\"enviar\" value=\"Enviar\">"
                                            "</form>")
                                 .arg(m));
             });
        rota(QStringLiteral("faturamentoFinalizarMovTempBens.do"), [html, m](Dados &, const Req &) {
            return html(QStringLiteral("<h3>Vinculação concluída</h3><form method=\"post\" "
                                       "action=\"{A}%1faturamentoEnviarFatura.do\">"
                                       "<input type=\"submit\" id=\"enviar\" value=\"Enviar\">"
                                       "</form>")
                            .arg(m));
        });
        rota(QStringLiteral("faturamentoEnviarFatura.do"),
             [html, s, p, venda](Dados &d, const Req &) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // The bill is refused when the switch is on, or when it has no items, no document
                 // or no record. The draft is kept, so the flow can go on from where it was.
                 if (p->ligado(QStringLiteral("faturamentoRecusa")) || ra.fatura.itens.isEmpty() ||
                     ra.fatura.documento.isEmpty() || ra.fatura.registro.isEmpty())
                     return html(
                         QStringLiteral("<div>Não foi possível incluir o %1.</div>").arg(s));
                 const QString ok =
                     QStringLiteral("<div>O %1 foi incluído com sucesso</div>").arg(s);
                 // faturamentoZero shows a zero number, stores nothing and keeps the draft.
                 if (p->ligado(QStringLiteral("faturamentoZero")))
                     return html(ok + QStringLiteral("<p>** 00/0000000000</p>"));
                 Fatura f = ra.fatura;
                 // faturamentoZeroEsquerda gives the "05" prefix. The draft is reset after
                 // storing, so a second send of the same page is refused for lack of items.
                 f.numero = d.novoNumero(p->ligado(QStringLiteral("faturamentoZeroEsquerda")));
                 d.faturas << f;
                 ra = Dados::Rascunho{};
                 // faturamentoSemNumero still stores the bill; only the number line is left off
                 // the page.
                 if (p->ligado(QStringLiteral("faturamentoSemNumero")))
                     return html(ok);
                 return html(ok + QStringLiteral("<p>** %1 incluído em 04/05/2026</p>")
                                      .arg(numeroMostrado(f.numero)));
             });

        // ---- rectification and cancellation ----
        rota(QStringLiteral("faturamentoRetificar.do"), pesquisa(QStringLiteral("Retificar")));
        rota(QStringLiteral("faturamentoCancelar.do"), pesquisa(QStringLiteral("Cancelar")));
        rota(QStringLiteral("faturamentoPesquisarFaturamentos.do"),
             [html, m, s, venda](Dados &d, const Req &r) {
                 const QString numero =
                     QString(r.campos.value(QStringLiteral("numeroRegistro"))).remove('/');
                 if (!d.registro(venda, numero))
                     return html(QStringLiteral("<div>Registro não encontrado.</div>"));
                 QString h = QStringLiteral("<h3>%1s do registro %2</h3><form method=\"post\" "
                                            "action=\"#\"><input type=\"hidden\" name=\"fatura\">"
                                            "</form><table id=\"faturas\">")
                                 .arg(s, numero);
                 // Lists only this module's uncancelled bills of the record. Each link passes the
                 // unslashed number to escolhe.
                 for (const Fatura &f : std::as_const(d.faturas))
                     if (f.venda == venda && f.registro == numero && !f.cancelado)
                         h += QStringLiteral(
                                  "<tr><td>%1</td><td>%2</td><td><a href=\"#\" "
                                  "onclick=\"escolhe('%3', 'faturamentoRetificarFatura.do'); "
                                  "return false;\">Retificar</a><a href=\"#\" "
                                  "onclick=\"if (confirm('Confirma o cancelamento do %4?')) "
                                  "escolhe('%3', 'faturamentoCancelarFatura.do'); return false;\">"
                                  "Cancelar</a></td></tr>")
                                  .arg(numeroMostrado(f.numero),
                                       escFaturamento(f.documento),
                                       f.numero,
                                       s);
                 h += QStringLiteral("</table>") + scriptEnvio(m) +
                      QStringLiteral("<script>function escolhe(n, p) { document.forms[0].fatura."
                                     "value = n; envia(p); }</script>");
                 return html(h);
             });
        // The RP with its items; the same list after each item is rectified.
        const auto paginaFatura = [html, m, s](const Fatura &f, bool salvar) {
            QString h = QStringLiteral("<h3>Retificar %1 %2</h3><form method=\"post\" "
                                       "action=\"#\"><input type=\"hidden\" name=\"item\">")
                            .arg(s, numeroMostrado(f.numero));
            h += campoDocumento(f);
            // salvar is false right after a bill is opened and true after each item confirmation.
            // The Retificar button therefore appears only once an item has been sent back.
            if (salvar)
                h += QStringLiteral("<input type=\"button\" id=\"retificar\" value=\"Retificar\" "
                                    "onclick=\"envia('faturamentoSalvarRetificacao.do')\">");
            h += QStringLiteral("</form>") + listaItens(f) + scriptEnvio(m) +
                 QStringLiteral("<script>function abreItem(i) { document.forms[0].item.value = "
                                "i; envia('faturamentoPrepararRetificarItem.do'); }</script>");
            return html(h);
        };
        rota(QStringLiteral("faturamentoRetificarFatura.do"),
             [html, venda, paginaFatura](Dados &d, const Req &r) {
                 // The posted number has no slash, as escolhe sends it; a cancelled bill is still
                 // found here.
                 const int i = d.indiceFatura(venda, r.campos.value(QStringLiteral("fatura")));
                 if (i < 0)
                     return html(QStringLiteral("<div>Fatura não encontrada.</div>"));
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // The draft is a copy, so the stored bill is unchanged until SalvarRetificacao.
                 // itensAbertos is cleared to record only this rectification's openings.
                 ra.fatura = d.faturas.at(i);
                 ra.fatura.itensAbertos.clear();
                 return paginaFatura(ra.fatura, false);
             });
        rota(QStringLiteral("faturamentoPrepararRetificarItem.do"),
             [html, m, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // abreItem posts forms[0], so a document typed on the bill page comes along.
                 anotaDocumento(ra.fatura, r);
                 // A non-number gives 0, which is refused when the bill has no items.
                 ra.item = r.campos.value(QStringLiteral("item")).toInt();
                 if (ra.item < 0 || ra.item >= ra.fatura.itens.size())
                     return html(QStringLiteral("<div>Item não encontrado.</div>"));
                 // Each opening is appended, so opening item 0 twice records [0, 0].
                 ra.fatura.itensAbertos << ra.item;
                 return html(
                     QStringLiteral("<h3>Retificar item</h3>") +
                     formValores(m,
                                 QStringLiteral("faturamentoConfirmarRetificarItemFatura.do"),
                                 QStringLiteral("retificar"),
                                 ra.fatura.itens.at(ra.item)));
             });
        rota(QStringLiteral("faturamentoConfirmarRetificarItemFatura.do"),
             [venda, paginaFatura](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // The index check skips an item that was never opened or is out of range. Invalid
                 // values leave the item unchanged, and the page still offers saving.
                 if (ra.item >= 0 && ra.item < ra.fatura.itens.size()) {
                     Item i = ra.fatura.itens.at(ra.item);
                     if (leValores(i, r))
                         ra.fatura.itens[ra.item] = i;
                 }
                 return paginaFatura(ra.fatura, true);
             });
        rota(QStringLiteral("faturamentoSalvarRetificacao.do"),
             [html, s, p, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 anotaDocumento(ra.fatura, r);
                 // The bill is found again by the draft's number. A draft that opened no bill
                 // finds none and gets the refusal page.
                 const int i = d.indiceFatura(venda, ra.fatura.numero);
                 if (p->ligado(QStringLiteral("faturamentoRecusa")) || i < 0)
                     return html(
                         QStringLiteral("<div>Não foi possível retificar o %1.</div>").arg(s));
                 // The count comes from the stored copy plus one: a bill rectified once before is
                 // saved with 2.
                 ra.fatura.retificacoes = d.faturas.at(i).retificacoes + 1;
                 // The whole draft replaces the stored bill, with its document, items and
                 // itensAbertos.
                 d.faturas[i] = ra.fatura;
                 ra = Dados::Rascunho{};
                 return html(QStringLiteral("<div>O %1 foi retificado com sucesso</div>").arg(s));
             });
        rota(QStringLiteral("faturamentoCancelarFatura.do"),
             [html, s, p, venda](Dados &d, const Req &r) {
                 const int i = d.indiceFatura(venda, r.campos.value(QStringLiteral("fatura")));
                 if (p->ligado(QStringLiteral("faturamentoRecusa")) || i < 0)
                     return html(
                         QStringLiteral("<div>Não foi possível cancelar o %1.</div>").arg(s));
                 // The bill stays in faturas() and fatura() but drops out of the search list. The
                 // draft is left as it was.
                 d.faturas[i].cancelado = true;
                 return html(QStringLiteral("<div>O %1 foi cancelado com sucesso: %2</div>")
                                 .arg(s, numeroMostrado(d.faturas.at(i).numero)));
             });
    }
}

void PortalFaturamento::registro(bool venda, const QString &numero, const QList<Operacao> &ops)
{
    std::lock_guard t(d->mutex);
    // Appended without a duplicate check; lookups find the first record with the same module and
    // number.
    d->registros << Dados::Registro{venda, numero, ops};
}

QString PortalFaturamento::registra(Fatura f)
{
    std::lock_guard t(d->mutex);
    // An empty number gets a "26" number from the shared counter. A given number is kept as it is,
    // even if another bill already has it.
    if (f.numero.isEmpty())
        f.numero = d->novoNumero(false);
    d->faturas << f;
    return f.numero;
}

QList<PortalFaturamento::Fatura> PortalFaturamento::faturas() const
{
    std::lock_guard t(d->mutex);
    return d->faturas;
}

std::optional<PortalFaturamento::Fatura> PortalFaturamento::fatura(const QString &numero) const
{
    std::lock_guard t(d->mutex);
    // Searches both modules and returns the first bill with that number, cancelled ones included.
    for (const Fatura &f : d->faturas)
        if (f.numero == numero)
            return f;
    return std::nullopt;
}
