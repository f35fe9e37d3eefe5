/*
 * Serves the record pages of the fake portal for two modules: the sale module under /Siscoserv/
 * (RVS) and the other under /SiscoservAqui/ (RAS). Each page is registered once per module. Each
 * module keeps one draft in Dados. The party page fills the draft's party data, and the operation
 * form gathers fields, classifications and DI/RE numbers into the current operation. Including or
 * altering moves that operation into the record, and the confirmation page stores the record under
 * a new number. Every page runs under one mutex, through a wrapper that can hand the request to a
 * hook set with desvia.
 */
#include "tests/portal/fake/PortalRegistro.h"

#include <QDebug>
#include <QRegularExpression>

#include <mutex>

namespace {

using O = PortalFalso::Origem;
using R = PortalFalso::Resposta;
using Req = PortalFalso::Requisicao;

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// Anchors the pattern at both ends so only a full match counts. With the RC pattern, 12/345678
// matches but 12/3456789 does not.
bool casa(const QString &padrao, const QString &valor)
{
    return QRegularExpression(QStringLiteral("^") + padrao + QStringLiteral("$"))
        .match(valor)
        .hasMatch();
}

// The operation form's own fields, kept between its pages.
const QStringList CamposOperacao = {QStringLiteral("dataInicio"),
                                    QStringLiteral("dataConclusao"),
                                    QStringLiteral("codigoNbs"),
                                    QStringLiteral("cdPaisDestino"),
                                    QStringLiteral("cdMoeda"),
                                    QStringLiteral("servicoVO.tpModo"),
                                    QStringLiteral("valorServico"),
                                    QStringLiteral("gastoPessoal"),
                                    QStringLiteral("servicoVO.cnpjGastoPessoal"),
                                    QStringLiteral("respostaVinculacao"),
                                    QStringLiteral("respostaBens")};

// The party form's fields. A POST to the party page merges them into the draft's party data.
const QStringList CamposParte = {QStringLiteral("registroVO.nmAdquirente"),
                                 QStringLiteral("registroVO.edAdquirente"),
                                 QStringLiteral("registroVO.cdPaisAdquirente"),
                                 QStringLiteral("registroVO.nrIdentificacaoFiscal"),
                                 QStringLiteral("registroVO.motivoNif"),
                                 QStringLiteral("registroVO.temVinculacao"),
                                 QStringLiteral("registroVO.tipoVinculacao")};

} // namespace

// State of both modules' record flows. Page callbacks hold it weakly and use it only under mutex.
struct PortalRegistro::Dados
{
    using Rascunho = PortalRegistro::Rascunho;

    PortalFalso *portal = nullptr;
    // Hook set by desvia. When it returns a response, that response replaces the page's own.
    Desvio desvio;
    mutable std::mutex mutex;
    QList<Registro> registros;
    // Keyed by venda: true for the sale module, false for the other. A page of a module with no
    // draft gets a default one through operator[].
    QMap<bool, Rascunho> rascunhos; // per module
    // Fields of the last registration-data post.
    QMap<QString, QString> contato;
    // Shared by both modules: once the contact is saved, neither module shows the
    // registration-data form again.
    bool contatoSalvo = false;
    // Counter behind every record number, shared by inclusions and registra.
    int serie = 0;

    // The counter is padded to at least eight digits after 26, so the first call yields
    // 2600000001.
    QString novoNumero() { return QStringLiteral("26%1").arg(++serie, 8, 10, QLatin1Char('0')); }
};

namespace {

// Wraps a body in a full page. Unlike the RPC pages it adds no script, so pages that post by
// script bring their own.
QString pagina(const QString &corpo)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           corpo + QStringLiteral("</body></html>");
}

// The module path prefix that every page and form action of a module is built on; venda picks the
// sale module.
QString moduloDe(bool venda)
{
    return venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
}

QString sigla(bool venda)
{
    return venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
}

// The escaped value of a field of the operation; empty when the field was never posted.
QString valorDe(const PortalRegistro::Operacao &op, const char *campo)
{
    return esc(op.campos.value(QLatin1String(campo)));
}

// The operation form: fields, classifications, DI/RE numbers; every list item carries its
// removal behind confirm().
QString formOperacao(bool venda,
                     bool retificacao,
                     bool primeira,
                     const PortalRegistro::Operacao &op,
                     const QString &erro)
{
    QString h;
    h += QStringLiteral("<h3>Dados da Operação</h3>");
    if (!erro.isEmpty())
        h += QStringLiteral("<div class=\"erro\">%1</div>").arg(esc(erro));
    h += QStringLiteral("<form name=\"op\" method=\"post\" action=\"#\">");
    h += QStringLiteral("Início <input name=\"dataInicio\" id=\"idDataInicio\" value=\"%1\" "
                        "onblur=\"this.title='ok'\">")
             .arg(valorDe(op, "dataInicio"));
    h += QStringLiteral(
             "Conclusão <input name=\"dataConclusao\" id=\"idDataConclusao\" value=\"%1\">")
             .arg(valorDe(op, "dataConclusao"));
    h += QStringLiteral("NBS <input name=\"codigoNbs\" id=\"idCodigoNbs\" value=\"%1\" "
                        "onblur=\"this.title='ok'\">")
             .arg(valorDe(op, "codigoNbs"));
    h += QStringLiteral("País <input name=\"cdPaisDestino\" id=\"idCdPaisDestino\" value=\"%1\" "
                        "onblur=\"this.title='ok'\">")
             .arg(valorDe(op, "cdPaisDestino"));
    // The currency field appears only on the form for the record's first operation, and
    // validaOperacao requires it only there.
    if (primeira)
        h += QStringLiteral("Moeda <input name=\"cdMoeda\" id=\"idCdMoeda\" value=\"%1\" "
                            "onblur=\"this.title='ok'\">")
                 .arg(valorDe(op, "cdMoeda"));
    h += QStringLiteral("<input type=\"hidden\" name=\"servicoVO.tpModo\" id=\"servicoVO.tpModo\" "
                        "value=\"%1\">")
             .arg(valorDe(op, "servicoVO.tpModo"));
    h += QStringLiteral("Valor <input name=\"valorServico\" value=\"%1\">")
             .arg(valorDe(op, "valorServico"));
    // Only the RAS module asks for staff costs.
    if (!venda)
        h += QStringLiteral(
                 "<p>Gasto com pessoal? <input type=\"radio\" id=\"idRespostaGastoPessoal\" "
                 "name=\"gastoPessoal\" value=\"S\"><span>Sim</span>"
                 "<input type=\"radio\" id=\"idRespostaGastoPessoal\" name=\"gastoPessoal\" "
                 "value=\"N\"><span>Não</span> CNPJ <input name=\"servicoVO.cnpjGastoPessoal\" "
                 "value=\"%1\"></p>")
                 .arg(valorDe(op, "servicoVO.cnpjGastoPessoal"));
    // The visible radios carry another name and only copy their answer into the hidden
    // respostaVinculacao, which is what the server reads. The copy goes through the value setter,
    // so camposDigitados notes it too.
    h += QStringLiteral("<p>Enquadramento? <input type=\"radio\" name=\"IDRESPOSTAVINCULACAO\" "
                        "value=\"S\" onclick=\"this.form.respostaVinculacao.value='S'\">Sim "
                        "<input type=\"radio\" name=\"IDRESPOSTAVINCULACAO\" value=\"N\" "
                        "onclick=\"this.form.respostaVinculacao.value='N'\">Não "
                        "<input type=\"hidden\" name=\"respostaVinculacao\" value=\"%1\"></p>")
             .arg(valorDe(op, "respostaVinculacao"));
    // The classification select is a hidden input here. Its onchange copies the value into
    // enquadramentoEscolhido, the field the add page reads.
    h += QStringLiteral("<input type=\"hidden\" id=\"idSelectEnquadramento\" "
                        "name=\"idSelectEnquadramento\" "
                        "onchange=\"this.form.enquadramentoEscolhido.value = this.value\">"
                        "<input type=\"hidden\" name=\"enquadramentoEscolhido\" value=\"\">");
    // Only the sale module has an RC field, and only the sale module's add page validates an RC.
    if (venda)
        h += QStringLiteral("RC <input name=\"numeroRC\">");
    h +=
        QStringLiteral("<img id=\"idImagemAdicionar\" alt=\"Adicionar\" width=\"20\" height=\"20\" "
                       "onclick=\"envia('registroIncluirEnquadramento.do')\">");
    h += QStringLiteral("<table id=\"enquadramentos\">");
    // rcs is read with value(), so a missing RC shows empty. The code fills both %1 places, so the
    // removal link sends the code, not the row index.
    for (int i = 0; i < op.enquadramentos.size(); ++i)
        h += QStringLiteral("<tr><td>Enquadramento %1 %2</td><td><a href=\"#\" title=\"Excluir\" "
                            "onclick=\"return ExcluirEnquadramento(%1);\">Excluir</a></td></tr>")
                 .arg(esc(op.enquadramentos.at(i)), esc(op.rcs.value(i)));
    h += QStringLiteral("</table>");
    h += QStringLiteral(
             "<p>DI/RE? <input type=\"radio\" name=\"IDRESPOSTAVINCULACAOBENSSIM\" value=\"S\" "
             "onclick=\"this.form.respostaBens.value='S'\">Sim "
             "<input type=\"radio\" name=\"IDRESPOSTAVINCULACAOBENSNAO\" value=\"N\" "
             "onclick=\"this.form.respostaBens.value='N'\">Não "
             "<input type=\"hidden\" name=\"respostaBens\" value=\"%1\"></p>")
             .arg(valorDe(op, "respostaBens"));
    h += QStringLiteral("DI <input name=\"novoNumeroDI\"><img title=\"Incluir DI\" width=\"20\" "
                        "height=\"20\" onclick=\"envia('registroIncluirNovoNumeroDI.do')\">"
                        "RE <input name=\"novoNumeroRE\"><img title=\"Incluir RE\" width=\"20\" "
                        "height=\"20\" onclick=\"envia('registroIncluirNovoNumeroRE.do')\">");
    h += QStringLiteral("<table id=\"numeros\">");
    // The removal link of each DI and RE row sends the number itself as item.
    for (const QString &n : op.dis)
        h += QStringLiteral(
                 "<tr><td>DI %1</td><td><a href=\"#\" title=\"Excluir\" "
                 "onclick=\"return ExcluirItem('registroExcluirNovoNumeroDI.do', '%1');\">"
                 "Excluir</a></td></tr>")
                 .arg(esc(n));
    for (const QString &n : op.res)
        h += QStringLiteral(
                 "<tr><td>RE %1</td><td><a href=\"#\" title=\"Excluir\" "
                 "onclick=\"return ExcluirItem('registroExcluirNovoNumeroRE.do', '%1');\">"
                 "Excluir</a></td></tr>")
                 .arg(esc(n));
    h += QStringLiteral("</table>");
    // A retification edits an operation in place through Alterar; an inclusion appends one through
    // Incluir.
    if (retificacao)
        h += QStringLiteral("<input type=\"button\" id=\"Alterar\" value=\"Alterar\" "
                            "onclick=\"envia('registroAlterarServico.do')\">");
    else
        h += QStringLiteral("<input type=\"button\" id=\"incluir\" value=\"Incluir\" "
                            "onclick=\"envia('registroIncluirServico.do')\">");
    // Removals post this second form, which carries only item. Operation fields typed but not yet
    // sent are therefore not merged by a removal.
    h += QStringLiteral("</form><form name=\"fx\" method=\"post\" action=\"#\">"
                        "<input type=\"hidden\" name=\"item\"></form>");
    // M puts the module path after the {A} marker, and html passes the marker through the portal's
    // preenche. envia posts the first form; ExcluirItem posts the second only after confirm().
    // Values that come from the markup's value attributes never pass the setter, so prefilled
    // fields the automation leaves alone are not noted.
    h += QStringLiteral(
             "<script>var M = '{A}%1';"
             "function envia(p) { var f = document.forms[0]; f.action = M + p; f.submit(); }"
             "function ExcluirItem(p, item) { if (confirm('Confirma a exclusão?')) {"
             " var f = document.forms[1]; f.item.value = item; f.action = M + p; f.submit(); }"
             " return false; }"
             "function ExcluirEnquadramento(c) {"
             " return ExcluirItem('registroExcluirEnquadramento.do', String(c)); }"
             // What the automation types: every value set on a named field of the form is
             // noted in camposDigitados, sent with the form.
             "(function () { var f = document.forms[0], n = document.createElement('input');"
             " n.type = 'hidden'; n.name = 'camposDigitados'; f.appendChild(n);"
             " var p = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');"
             " var l = f.querySelectorAll('input[name]');"
             " for (var i = 0; i < l.length; i++) (function (el) { if (el === n) return;"
             "  Object.defineProperty(el, 'value', { configurable: true,"
             "   get: function () { return p.get.call(el); },"
             "   set: function (v) { p.set.call(n, (p.get.call(n) ? p.get.call(n) + ',' : '') + "
             "el.name);"
             "    p.set.call(el, v); } }); })(l[i]); })();"
             "</script>")
             .arg(moduloDe(venda));
    return pagina(h);
}

// The operations of the record: NBS, country, dates, value and, seven elements after the NBS
// cell, the link that opens the operation.
QString listaOperacoes(const PortalRegistro::Registro &r)
{
    // Each row's link passes the row index to abreOperacao from scriptLista, which posts it as op.
    QString h = QStringLiteral("<table id=\"operacoes\">");
    for (int i = 0; i < r.operacoes.size(); ++i) {
        const PortalRegistro::Operacao &op = r.operacoes.at(i);
        // The first arg fills %1 to %5 in one pass. The second then fills %6, the lowest
        // placeholder left, with the index.
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td><span>%5</span>"
                            "</td><td><a href=\"#\" onclick=\"abreOperacao(%6); return false;\">"
                            "Alterar</a></td></tr>")
                 .arg(valorDe(op, "codigoNbs"),
                      valorDe(op, "cdPaisDestino"),
                      valorDe(op, "dataInicio"),
                      valorDe(op, "dataConclusao"),
                      valorDe(op, "valorServico"))
                 .arg(i);
    }
    h += QStringLiteral("</table>");
    return h;
}

QString scriptLista(bool venda)
{
    // Posts the index chosen in the list to the module's prepare-alteration page through the form
    // fa. Any page that shows the list with working links must add it.
    return QStringLiteral("<form name=\"fa\" method=\"post\" "
                          "action=\"{A}%1registroPrepararAlteracaoServico.do\">"
                          "<input type=\"hidden\" name=\"op\"></form>"
                          "<script>function abreOperacao(i) { var f = document.forms['fa'];"
                          " f.op.value = i; f.submit(); }</script>")
        .arg(moduloDe(venda));
}

// Runs the checks in a fixed order and returns the first failure's message, or an empty string
// when the operation passes. Dates are checked by shape only, so 99/99/9999 passes. The value
// needs thousands dots: 1.234,56 passes and 1234,56 fails.
QString validaOperacao(const PortalRegistro::Operacao &op, bool primeira, bool venda)
{
    const auto c = [&op](const char *n) {
        return op.campos.value(QLatin1String(n));
    };
    if (!casa(QStringLiteral("\\d{2}/\\d{2}/\\d{4}"), c("dataInicio")) ||
        !casa(QStringLiteral("\\d{2}/\\d{2}/\\d{4}"), c("dataConclusao")))
        return QStringLiteral("Datas inválidas");
    if (!casa(QStringLiteral("\\d\\.\\d{4}\\.\\d{2}\\.\\d{2}"), c("codigoNbs")))
        return QStringLiteral("NBS inválida");
    // The currency is required only for the first operation, matching the form that shows the
    // field only then.
    if (c("cdPaisDestino").isEmpty() || (primeira && c("cdMoeda").isEmpty()))
        return QStringLiteral("País e moeda obrigatórios");
    if (!casa(QStringLiteral("\\d{1,3}(\\.\\d{3})*,\\d{2}"), c("valorServico")))
        return QStringLiteral("Valor inválido");
    if (c("servicoVO.tpModo").isEmpty())
        return QStringLiteral("Modo obrigatório");
    // Staff costs are asked for only in the RAS module.
    if (!venda && c("gastoPessoal").isEmpty())
        return QStringLiteral("Informe o gasto com pessoal");
    // The classification and DI/RE questions each pass on either an answer or at least one listed
    // item.
    if (c("respostaVinculacao").isEmpty() && op.enquadramentos.isEmpty())
        return QStringLiteral("Informe o enquadramento");
    if (c("respostaBens").isEmpty() && op.dis.isEmpty() && op.res.isEmpty())
        return QStringLiteral("Informe a vinculação a bens");
    return {};
}

} // namespace

PortalRegistro::PortalRegistro(PortalFalso &portal)
    : d(std::make_shared<Dados>())
{
    d->portal = &portal;
    // Callbacks keep a weak pointer so the portal does not keep Dados alive. After destruction
    // they answer a bare closing page.
    std::weak_ptr<Dados> fraco = d;
    PortalFalso *p = &portal;
    // Every page text goes through the portal's preenche before it is sent.
    const auto html = [p](const QString &texto) {
        return R::html(p->preenche(texto));
    };

    // Each page is registered once per module. The captured venda picks the draft and the module
    // path.
    for (const bool venda : {false, true}) {
        const QString m = moduloDe(venda);
        const QString s = sigla(venda);
        // Every page runs under the fake's lock through this wrapper.
        const auto rota = [p, fraco, m, venda](const QString &nome, auto corpo) {
            p->pagina(O::Aplicacao, m + nome, [fraco, corpo, nome, venda](const Req &r) {
                auto d = fraco.lock();
                if (!d)
                    return R::html(QStringLiteral("<p>fim</p>"));
                std::lock_guard t(d->mutex);
                std::optional<R> desviada;
                // With a hook set, the hook sees every page first, together with the module's
                // draft and the stored records. A response from it is sent instead, and the page
                // body does not run.
                if (d->desvio) {
                    Contexto c{venda, d->rascunhos[venda], d->registros};
                    desviada = d->desvio(nome, c, r);
                }
                R resposta = desviada ? *desviada : corpo(*d, r);
                // Setting PORTAL_FALSO_PAGINAS logs each request's path and fields with the page
                // sent back.
                if (qEnvironmentVariableIsSet("PORTAL_FALSO_PAGINAS"))
                    qWarning().noquote()
                        << r.caminho << r.campos << QString::fromUtf8(resposta.corpo);
                return resposta;
            });
        };
        const auto formOp = [html, venda](Dados::Rascunho &ra, const QString &erro) {
            // primeira decides whether the currency field is shown. In a retification it means the
            // record's first operation is being edited; in an inclusion it means the record still
            // has no operations.
            const bool primeira = ra.retificacao ? ra.indice == 0 : ra.reg.operacoes.isEmpty();
            return html(formOperacao(venda, ra.retificacao, primeira, ra.atual, erro));
        };
        // The operation form's fields merged into the draft.
        const auto junta = [](Dados::Rascunho &ra, const Req &r) {
            // Only fields present in the post overwrite the current operation. A post carrying a
            // field empty clears it, while a post without the field keeps it.
            for (const QString &c : CamposOperacao)
                if (r.campos.contains(c))
                    ra.atual.campos.insert(c, r.campos.value(c));
        };

        rota(QStringLiteral("registroIncluir.do"), [html, m, venda](Dados &d, const Req &) {
            // Opening inclusion drops any draft of this module, retification mode included.
            d.rascunhos[venda] = Dados::Rascunho{};
            return html(
                pagina(QStringLiteral("<h3>Incluir registro</h3><form method=\"post\" "
                                      "action=\"{A}%1registroInformarVendedor.do\">"
                                      "CPF/CNPJ <input name=\"cpfcnpj\">"
                                      "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                      "</form>")
                           .arg(m)));
        });
        rota(QStringLiteral("registroRetificar.do"), [html, m, venda](Dados &d, const Req &) {
            d.rascunhos[venda] = Dados::Rascunho{};
            // The retification draft starts empty. The next page loads the record itself from the
            // number typed.
            d.rascunhos[venda].retificacao = true;
            return html(
                pagina(QStringLiteral("<h3>Retificar registro</h3><form method=\"post\" "
                                      "action=\"{A}%1registroInformarVendedor.do\">"
                                      "CPF/CNPJ <input name=\"cpfcnpj\"> Número "
                                      "<input name=\"numeroRegistro\">"
                                      "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                      "</form>")
                           .arg(m)));
        });
        rota(QStringLiteral("registroInformarVendedor.do"),
             [html, m, s, venda, p](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 ra.reg.venda = venda;
                 ra.reg.declarante = r.campos.value(QStringLiteral("cpfcnpj"));
                 if (ra.retificacao) {
                     // Only slashes are removed from the typed number before it is compared, so
                     // 26/00000001 matches 2600000001.
                     const QString numero =
                         QString(r.campos.value(QStringLiteral("numeroRegistro")))
                             .remove(QLatin1Char('/'));
                     bool achou = false;
                     // A stored record matches only on number, module and the declarant just
                     // posted. Its copy replaces the draft and brings its party data, operations
                     // and number.
                     for (const Registro &x : std::as_const(d.registros))
                         if (x.numero == numero && x.venda == venda &&
                             x.declarante == ra.reg.declarante) {
                             ra.reg = x;
                             achou = true;
                         }
                     // On no match, the draft keeps retificacao set, with only module and
                     // declarant filled.
                     if (!achou)
                         return html(pagina(QStringLiteral("<div>Registro não encontrado.</div>")));
                 } else if (p->ligado(QStringLiteral("contatoRegistro")) && !d.contatoSalvo) {
                     // In an inclusion with contatoRegistro on, the registration-data form comes
                     // before the party form until salvarResponsavel has been posted once in
                     // either module. The posted declarant is already in the draft.
                     return html(pagina(
                         QStringLiteral(
                             "<div><span>Incluir %1 (Incluir Informações Cadastrais)</span></div>"
                             "<form method=\"post\" action=\"{A}%2salvarResponsavel.do\">"
                             "<input name=\"telefoneUsuario\"><input name=\"emailUsuario\">"
                             "<input name=\"enderecoUsuario\">"
                             "<input type=\"submit\" title=\"Salvar\" value=\"Salvar\"></form>")
                             .arg(s, m)));
                 }
                 // With semParte the party form has no fields, so the party page receives no party
                 // data.
                 if (p->ligado(QStringLiteral("semParte")))
                     return html(pagina(
                         QStringLiteral(
                             "<form method=\"post\" action=\"{A}%1registroInformarAdquirente.do\">"
                             "<input type=\"submit\" id=\"avancar\" value=\"Avançar\"></form>")
                             .arg(m)));
                 // The party form is prefilled from the draft, so a retification shows the stored
                 // values. The first arg fills %1 and %2 with title and module, and the four
                 // values then fill %3 to %6.
                 const auto v = [&ra](const char *c) {
                     return esc(ra.reg.parte.value(QLatin1String(c)));
                 };
                 return html(pagina(
                     QStringLiteral(
                         "<h3>%1</h3><form method=\"post\" "
                         "action=\"{A}%2registroInformarAdquirente.do\">"
                         "Nome <input name=\"registroVO.nmAdquirente\" value=\"%3\">"
                         "Endereço <input name=\"registroVO.edAdquirente\" value=\"%4\">"
                         "País <input id=\"idCdPaisAdquirente\" "
                         "name=\"registroVO.cdPaisAdquirente\" value=\"%5\" "
                         "onblur=\"this.title='ok'\">"
                         "NIF <input name=\"registroVO.nrIdentificacaoFiscal\" value=\"%6\">"
                         "<span id=\"idNumeroIdentFiscal\" "
                         "onmouseout=\"document.getElementById('motivos').style.display='block'\">?"
                         "</span>"
                         "<div id=\"motivos\" style=\"display:none\">"
                         "<input type=\"radio\" id=\"motivoNif1\" name=\"registroVO.motivoNif\" "
                         "value=\"1\">Dispensado "
                         "<input type=\"radio\" id=\"motivoNif2\" name=\"registroVO.motivoNif\" "
                         "value=\"2\">Não exigido</div>"
                         "<p>Vinculação: <input type=\"radio\" id=\"idTemVinculacao\" "
                         "name=\"registroVO.temVinculacao\" value=\"S\"><span>Sim</span>"
                         "<input type=\"radio\" id=\"idTemVinculacao\" "
                         "name=\"registroVO.temVinculacao\" value=\"N\"><span>Não</span></p>"
                         "<label id=\"idLabelTipoVinculacao\" style=\"display:none\">Tipo</label>"
                         "<table id=\"idTabelaTipoVinculacao\" style=\"display:none\"><tr><td "
                         "id=\"idComboTipoVinculacao\">"
                         "<input type=\"hidden\" id=\"registroVO.tipoVinculacao\" "
                         "name=\"registroVO.tipoVinculacao\" value=\"\">"
                         "</td></tr></table>"
                         "<input type=\"submit\" id=\"avancar\" value=\"Avançar\"></form>")
                         .arg(venda ? QStringLiteral("1. Dados do Adquirente")
                                    : QStringLiteral("1. Dados do Vendedor"),
                              m)
                         .arg(v("registroVO.nmAdquirente"),
                              v("registroVO.edAdquirente"),
                              v("registroVO.cdPaisAdquirente"),
                              v("registroVO.nrIdentificacaoFiscal"))));
             });
        rota(QStringLiteral("salvarResponsavel.do"), [html](Dados &d, const Req &r) {
            // The whole post is kept, replacing any earlier contact. From then on, inclusions go
            // straight to the party form.
            d.contato = r.campos;
            d.contatoSalvo = true;
            return html(pagina(QStringLiteral("<p>Dados salvos.</p>")));
        });
        rota(QStringLiteral("registroInformarAdquirente.do"),
             [html, formOp, m, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // Only a POST merges party fields. The Adicionar and Voltar buttons reach this
                 // page by GET and leave the party data as it is.
                 if (r.metodo == QLatin1String("POST"))
                     for (const QString &c : CamposParte)
                         if (r.campos.contains(c))
                             ra.reg.parte.insert(c, r.campos.value(c));
                 // A retification skips to the list of stored operations, where scriptLista lets
                 // each one be opened for editing.
                 if (ra.retificacao)
                     return html(pagina(
                         QStringLiteral(
                             "<form method=\"post\" action=\"{A}%1registroFinalizarNegocio.do\">"
                             "<input type=\"submit\" id=\"avancar\" value=\"Avançar\"></form>")
                             .arg(m) +
                         QStringLiteral("<h3>Operações</h3>") + listaOperacoes(ra.reg) +
                         scriptLista(venda)));
                 // In an inclusion every visit starts a blank operation, so Adicionar after an
                 // include opens an empty form. An indice of -1 marks that no stored operation is
                 // being edited.
                 ra.atual = Operacao{};
                 ra.indice = -1;
                 return formOp(ra, QString());
             });
        rota(QStringLiteral("registroIncluirEnquadramento.do"),
             [formOp, junta, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // The form's fields are merged first, so a rejected add shows back what was
                 // typed.
                 junta(ra, r);
                 const QString codigo = r.campos.value(QStringLiteral("enquadramentoEscolhido"));
                 const QString rc = r.campos.value(QStringLiteral("numeroRC"));
                 // The code must be 1 to 999 without a leading zero: 42 passes, 042 and 1000 fail.
                 // The RC is checked only in the sale module, and only when one is typed.
                 if (!casa(QStringLiteral("[1-9]\\d{0,2}"), codigo))
                     return formOp(ra, QStringLiteral("Selecione o enquadramento"));
                 if (venda && !rc.isEmpty() && !casa(QStringLiteral("\\d{2}/\\d{6}"), rc))
                     return formOp(ra, QStringLiteral("RC inválido"));
                 // A repeated code is ignored. This keeps enquadramentos and rcs the same length,
                 // with each RC at its code's index.
                 if (!ra.atual.enquadramentos.contains(codigo)) {
                     ra.atual.enquadramentos << codigo;
                     ra.atual.rcs << rc;
                 }
                 return formOp(ra, QString());
             });
        for (const bool di : {true, false}) {
            rota(di ? QStringLiteral("registroIncluirNovoNumeroDI.do")
                    : QStringLiteral("registroIncluirNovoNumeroRE.do"),
                 [formOp, junta, venda, di](Dados &d, const Req &r) {
                     Dados::Rascunho &ra = d.rascunhos[venda];
                     junta(ra, r);
                     const QString n = r.campos.value(di ? QStringLiteral("novoNumeroDI")
                                                         : QStringLiteral("novoNumeroRE"));
                     // A DI number has the shape 12/3456789-0 and an RE number 12/3456789012. A
                     // number already listed is not added again.
                     if (!casa(di ? QStringLiteral("\\d{2}/\\d{7}-\\d")
                                  : QStringLiteral("\\d{2}/\\d{10}"),
                               n))
                         return formOp(ra, QStringLiteral("Número inválido"));
                     QStringList &lista = di ? ra.atual.dis : ra.atual.res;
                     if (!lista.contains(n))
                         lista << n;
                     return formOp(ra, QString());
                 });
            rota(di ? QStringLiteral("registroExcluirNovoNumeroDI.do")
                    : QStringLiteral("registroExcluirNovoNumeroRE.do"),
                 [formOp, venda, di](Dados &d, const Req &r) {
                     // Removes every equal entry; an unknown item changes nothing. No merge
                     // happens, since the removal form carries only item.
                     Dados::Rascunho &ra = d.rascunhos[venda];
                     (di ? ra.atual.dis : ra.atual.res)
                         .removeAll(r.campos.value(QStringLiteral("item")));
                     return formOp(ra, QString());
                 });
        }
        rota(QStringLiteral("registroExcluirEnquadramento.do"),
             [formOp, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // Code and RC are removed at the same index to keep the two lists aligned; an
                 // unknown code changes nothing.
                 const int i =
                     ra.atual.enquadramentos.indexOf(r.campos.value(QStringLiteral("item")));
                 if (i >= 0) {
                     ra.atual.enquadramentos.removeAt(i);
                     ra.atual.rcs.removeAt(i);
                 }
                 return formOp(ra, QString());
             });
        rota(QStringLiteral("registroIncluirServico.do"),
             [html, formOp, junta, m, venda, p](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 junta(ra, r);
                 // With recusaServico, the first include or alter of a draft is refused once.
                 // recusou is cleared only by a new draft or by opening a stored operation.
                 if (p->ligado(QStringLiteral("recusaServico")) && !ra.recusou) {
                     ra.recusou = true;
                     return formOp(ra, QStringLiteral("Serviço indisponível, tente novamente"));
                 }
                 // In an inclusion, only the record's first operation must carry a currency.
                 if (const QString erro =
                         validaOperacao(ra.atual, ra.reg.operacoes.isEmpty(), venda);
                     !erro.isEmpty())
                     return formOp(ra, erro);
                 // The operation joins the record and a blank one takes its place. Adicionar then
                 // reaches the party page by GET, which starts another blank operation.
                 ra.reg.operacoes << ra.atual;
                 ra.atual = Operacao{};
                 return html(pagina(
                     QStringLiteral("<h3>Operações incluídas</h3>") + listaOperacoes(ra.reg) +
                     QStringLiteral(
                         "<input type=\"button\" id=\"adicionar\" value=\"Adicionar\" "
                         "onclick=\"location.href='{A}%1registroInformarAdquirente.do'\">"
                         "<form method=\"post\" action=\"{A}%1registroFinalizarNegocio.do\">"
                         "<input type=\"submit\" name=\"avancar\" id=\"avancar\" "
                         "value=\"Avançar\"></form>")
                         .arg(m)));
             });
        rota(QStringLiteral("registroPrepararAlteracaoServico.do"),
             [html, formOp, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 bool ok = false;
                 // The index comes from the list's form. A non-number, a negative index or one
                 // past the last operation gets the missing-operation page and leaves the draft as
                 // it was.
                 const int i = r.campos.value(QStringLiteral("op")).toInt(&ok);
                 if (!ok || i < 0 || i >= ra.reg.operacoes.size())
                     return html(pagina(QStringLiteral("<div>Operação inexistente.</div>")));
                 ra.indice = i;
                 // The stored operation is copied, so edits stay in the draft until Alterar
                 // validates them and writes them back.
                 ra.atual = ra.reg.operacoes.at(i);
                 ra.recusou = false;
                 return formOp(ra, QString());
             });
        const auto listaNegocio = [html, m, venda](Dados::Rascunho &ra, bool telaNegocio) {
            // With telaNegocio, Avançar is a plain button without the avancar id that submits by
            // script. Otherwise it is a submit button with that id.
            const QString avancar =
                telaNegocio
                    ? QStringLiteral(
                          "<form method=\"post\" action=\"{A}%1registroFinalizarNegocio.do\">"
                          "<input type=\"button\" value=\"Avançar\" "
                          "onclick=\"this.form.submit()\"></form>")
                          .arg(m)
                    : QStringLiteral(
                          "<form method=\"post\" action=\"{A}%1registroFinalizarNegocio.do\">"
                          "<input type=\"submit\" id=\"avancar\" value=\"Avançar\"></form>")
                          .arg(m);
            return html(pagina(avancar + QStringLiteral("<h3>2. Dados do Negócio</h3>") +
                               listaOperacoes(ra.reg) + scriptLista(venda)));
        };
        rota(QStringLiteral("registroAlterarServico.do"),
             [formOp, junta, listaNegocio, m, venda, p](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 junta(ra, r);
                 if (p->ligado(QStringLiteral("recusaServico")) && !ra.recusou) {
                     ra.recusou = true;
                     return formOp(ra, QStringLiteral("Serviço indisponível, tente novamente"));
                 }
                 // indice stays -1 unless an operation was opened, so an Alterar posted without
                 // opening one gets the error on the form.
                 if (ra.indice < 0 || ra.indice >= ra.reg.operacoes.size())
                     return formOp(ra, QStringLiteral("Operação inexistente"));
                 // In a retification, the currency is required only on the record's first
                 // operation.
                 if (const QString erro = validaOperacao(ra.atual, ra.indice == 0, venda);
                     !erro.isEmpty())
                     return formOp(ra, erro);
                 ra.reg.operacoes[ra.indice] = ra.atual;
                 // With telaNegocio, the list comes through a redirect to its own page instead of
                 // in this answer.
                 if (p->ligado(QStringLiteral("telaNegocio")))
                     return R::redireciona(p->hostAplicacao() + m +
                                           QStringLiteral("registroExibirTelaNegocio.do"));
                 return listaNegocio(ra, false);
             });
        rota(QStringLiteral("registroExibirTelaNegocio.do"),
             [listaNegocio, venda](Dados &d, const Req &) {
                 return listaNegocio(d.rascunhos[venda], true);
             });
        rota(QStringLiteral("registroVisualizarServico.do"), [html, m](Dados &, const Req &) {
            // Voltar reaches the party page by GET. In an inclusion, that page then starts a blank
            // operation.
            return html(
                pagina(QStringLiteral(
                           "<h3>Operação</h3><input type=\"button\" id=\"voltar\" value=\"Voltar\" "
                           "onclick=\"location.href='{A}%1registroInformarAdquirente.do'\">")
                           .arg(m)));
        });
        rota(QStringLiteral("registroFinalizarNegocio.do"),
             [html, m, venda](Dados &d, const Req &) {
                 const Dados::Rascunho &ra = d.rascunhos[venda];
                 // The text area is prefilled with the draft's observations, so a retification
                 // shows the stored text.
                 return html(pagina(
                     QStringLiteral(
                         "<h3>Informações complementares</h3><form method=\"post\" "
                         "action=\"{A}%1registroFinalizarInformacoes.do\">"
                         "<textarea name=\"registroVO.txInfoComplemen\" id=\"idInfoComplementar\" "
                         "onblur=\"this.title='ok'\">%2</textarea>"
                         "<input type=\"submit\" id=\"incluir\" value=\"Incluir\"></form>")
                         .arg(m, esc(ra.reg.observacoes))));
             });
        rota(QStringLiteral("registroFinalizarInformacoes.do"),
             [html, m, venda](Dados &d, const Req &r) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // The posted text replaces the observations; a missing field leaves them empty.
                 ra.reg.observacoes = r.campos.value(QStringLiteral("registroVO.txInfoComplemen"));
                 return html(pagina(
                     QStringLiteral("<h2>Operações Registradas</h2>") + listaOperacoes(ra.reg) +
                     QStringLiteral(
                         "<form method=\"post\" action=\"{A}%1registroConfirmarInclusao.do\">"
                         "<input type=\"submit\" id=\"enviar\" value=\"Enviar\"></form>")
                         .arg(m)));
             });
        rota(QStringLiteral("registroConfirmarInclusao.do"),
             [html, s, venda, p](Dados &d, const Req &) {
                 Dados::Rascunho &ra = d.rascunhos[venda];
                 // With confirmacaoRecusa nothing is stored, and the draft stays as it was.
                 if (p->ligado(QStringLiteral("confirmacaoRecusa")))
                     return html(
                         pagina(QStringLiteral("<div>Erro: o %1 não foi gravado.</div>").arg(s)));
                 if (ra.retificacao) {
                     // The stored record with the same number and module is replaced by the draft,
                     // whose retification count goes up by one.
                     ra.reg.retificacoes++;
                     for (Registro &x : d.registros)
                         if (x.numero == ra.reg.numero && x.venda == venda)
                             x = ra.reg;
                     return html(pagina(
                         QStringLiteral("<div>O %1 foi retificado com sucesso</div>").arg(s)));
                 }
                 // With confirmacaoSemNumero the page announces success, but the record is not
                 // stored and no number is drawn.
                 if (p->ligado(QStringLiteral("confirmacaoSemNumero")))
                     return html(
                         pagina(QStringLiteral("<div>O %1 foi incluído com sucesso</div>").arg(s)));
                 QString numero = QStringLiteral("0000000000");
                 // With confirmacaoZero the page shows 00/0000000-0, nothing is stored and the
                 // counter does not move. Otherwise the record is stored under a new number.
                 if (!p->ligado(QStringLiteral("confirmacaoZero"))) {
                     numero = d.novoNumero();
                     ra.reg.numero = numero;
                     d.registros << ra.reg;
                 }
                 // The ten digits are shown split two, seven and one: 2600012345 appears as
                 // 26/0001234-5.
                 return html(pagina(
                     QStringLiteral(
                         "<div>O %1 foi incluído com sucesso</div><p><span id=\"sucess\">Número "
                         "do registro:</span> <b>%2/%3-%4</b></p>")
                         .arg(s, numero.left(2), numero.mid(2, 7), numero.mid(9))));
             });
    }
}

// Adds a page under the module's path with the same weak-pointer and locking wrapper, but without
// the hook or the page log. The callback gets the module's draft and the stored records. It runs
// with the mutex held, so it must not call methods that lock it.
void PortalRegistro::paginaExtra(bool venda, const QString &nome, const PaginaExtra &pagina)
{
    std::weak_ptr<Dados> fraco = d;
    d->portal->pagina(O::Aplicacao, moduloDe(venda) + nome, [fraco, pagina, venda](const Req &r) {
        auto d = fraco.lock();
        if (!d)
            return R::html(QStringLiteral("<p>fim</p>"));
        std::lock_guard t(d->mutex);
        Contexto c{venda, d->rascunhos[venda], d->registros};
        return pagina(c, r);
    });
}

void PortalRegistro::desvia(const Desvio &desvio)
{
    // The hook is replaced under the lock, so a page running meanwhile sees either the old hook or
    // the new one.
    std::lock_guard t(d->mutex);
    d->desvio = desvio;
}

// Renders the operation form from the context's draft, with the same first-operation rule as the
// pages. It takes no lock, so a hook or extra page, already under the mutex, can call it.
PortalFalso::Resposta PortalRegistro::formularioOperacao(const Contexto &c,
                                                         const QString &erro) const
{
    const Rascunho &ra = c.rascunho;
    const bool primeira = ra.retificacao ? ra.indice == 0 : ra.reg.operacoes.isEmpty();
    return R::html(
        d->portal->preenche(formOperacao(c.venda, ra.retificacao, primeira, ra.atual, erro)));
}

QString PortalRegistro::registra(Registro r)
{
    std::lock_guard t(d->mutex);
    // Any number the record carries is ignored. It takes the next number from the counter that
    // inclusions use, so the two never repeat a number.
    r.numero = d->novoNumero();
    d->registros << r;
    return r.numero;
}

QList<PortalRegistro::Registro> PortalRegistro::registros() const
{
    std::lock_guard t(d->mutex);
    return d->registros;
}

std::optional<PortalRegistro::Registro> PortalRegistro::registro(const QString &numero) const
{
    std::lock_guard t(d->mutex);
    // Returns the first record with the number, from either module.
    for (const Registro &r : d->registros)
        if (r.numero == numero)
            return r;
    return std::nullopt;
}

QStringList PortalRegistro::digitados(const QString &campo) const
{
    QStringList l;
    // Reads the portal's request log rather than Dados, so it takes no lock of its own. Values
    // come back in request order.
    for (const Req &r : d->portal->requisicoes()) {
        // The operation form notes what was typed into it; other forms send only typed fields.
        const bool notado = r.campos.contains(QStringLiteral("camposDigitados"));
        // A request counts when it carries the field and, for the operation form, also lists it in
        // camposDigitados. With camposDigitados set to codigoNbs,valorServico, a prefilled
        // dataInicio sent along is left out.
        if (r.campos.contains(campo) &&
            (!notado || r.campos.value(QStringLiteral("camposDigitados"))
                            .split(QLatin1Char(','))
                            .contains(campo)))
            l << r.campos.value(campo);
    }
    return l;
}

QMap<QString, QString> PortalRegistro::contato() const
{
    std::lock_guard t(d->mutex);
    return d->contato;
}
