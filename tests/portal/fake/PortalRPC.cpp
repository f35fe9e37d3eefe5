/*
 * Serves the RPC pages of the fake portal and records what the automation types into them. The
 * constructor registers every page on the PortalFalso. All pages but the certificate start page go
 * through a wrapper that locks Dados, and that answers a plain closing page once the PortalRPC is
 * gone. Posts go from the include page to the new-RPC page, which clears the record, then to the
 * presence page and the data page. The data page's fields are merged into the typed record and the
 * operation in progress, and including an operation moves it into the list. digitado() hands the
 * test a copy taken under the same lock.
 */
#include "tests/portal/fake/PortalRPC.h"

#include <mutex>

namespace {

using O = PortalFalso::Origem;
using R = PortalFalso::Resposta;
using Q = PortalFalso::Requisicao;

// Wraps a body in a full page and adds envia(a), which points the first form at a and submits it.
// The operation form's images and include buttons post to other pages through it.
QString paginaRPC(const QString &corpo)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           corpo +
           QStringLiteral("<script>function envia(a){var f=document.forms[0];f.action=a;"
                          "f.submit();}</script></body></html>");
}

// Escapes a value for a double-quoted attribute. The ampersand goes first so the entities added
// after it are not escaped again: a"b becomes a&quot;b, not a&amp;quot;b.
QString escapa(QString t)
{
    return t.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

} // namespace

// State shared by every page of the RPC flow. The page callbacks hold it only weakly and touch it
// only under mutex.
struct PortalRPC::Dados
{
    PortalFalso *portal = nullptr;
    mutable std::mutex mutex;
    // What has been typed into the RPC so far; the new-RPC page clears it.
    Digitado digitado;
    // The operation being typed on the data page. Including it moves it into digitado.operacoes
    // and clears it.
    Operacao emCurso;

    // The data page and every page after it: year and revenue, the classification answer and
    // the operation form with its four images and its two "incluir" buttons.
    QString paginaOperacao(const QString &titulo) const
    {
        // The four images share one source on the logon host, so %7 appears four times and the
        // multi-argument arg() fills each of them.
        const QString img = portal->hostLogon() + QStringLiteral("/g33159SCS/images/p.gif");
        // Year and revenue come from digitado and the NBS fields from emCurso, so the form shows
        // back, escaped, what earlier posts left. The select's onchange copies the hidden
        // classification code into mudou. Each include button writes 0 or 1 into botao before
        // posting.
        return paginaRPC(
            QStringLiteral(
                "<h3>%1</h3><form method=\"post\" action=\"rpcIncluirOperacao.do\">"
                "<input type=\"hidden\" id=\"rpcVO.anoOperacao\" name=\"rpcVO.anoOperacao\" "
                "value=\"%2\">"
                "<input name=\"rpcVO.receitaTotalFormatada\" value=\"%3\">"
                "<input type=\"radio\" id=\"idRespostaEnquadramentoSim\" name=\"resposta\" "
                "value=\"S\" onclick=\"envia('rpcMudarRespostaEnquadramento.do')\">"
                "<input name=\"posicaoNbsVO.posicaoNbsFormatado\" id=\"idCodigoPosicaoNbs\" "
                "value=\"%4\" onblur=\"void 0\">"
                "<input name=\"operacaoVO.cdNbsFormatado\" id=\"idCodigoNbs\" value=\"%5\" "
                "onblur=\"void 0\">"
                "<input name=\"operacaoVO.valorFaturadoFormatado\" id=\"idValorFaturado\" "
                "value=\"%6\" onblur=\"void 0\">"
                "<input type=\"hidden\" id=\"operacaoEnquadVO.cdEnquadramento\" "
                "name=\"operacaoEnquadVO.cdEnquadramento\" value=\"\">"
                "<select id=\"idSelectEnquadramento\" name=\"selecao\" onchange=\"this.form."
                "elements['mudou'].value=document.getElementById('operacaoEnquadVO."
                "cdEnquadramento').value\"><option value=\"\"></option></select>"
                "<input type=\"hidden\" name=\"mudou\" value=\"\">"
                "<input name=\"operacaoEnquadVO.nrRcFormatado\" value=\"\">"
                "<input type=\"hidden\" name=\"botao\" value=\"\">"
                "<img src=\"%7\"><img src=\"%7\"><img src=\"%7\">"
                "<img src=\"%7\" onclick=\"envia('rpcAdicionarOpEnquadramento.do')\">"
                "<input type=\"button\" name=\"incluir\" value=\"Incluir\" onclick=\"this.form."
                "elements['botao'].value='0';envia('rpcIncluirOperacao.do')\">"
                "<input type=\"button\" name=\"incluir\" value=\"Incluir\" onclick=\"this.form."
                "elements['botao'].value='1';envia('rpcIncluirOperacao.do')\">"
                "</form>")
                .arg(titulo,
                     escapa(digitado.ano),
                     escapa(digitado.receita),
                     escapa(emCurso.posicaoNbs),
                     escapa(emCurso.nbs),
                     escapa(emCurso.valor),
                     img));
    }

    // What every post of the operation form carries.
    void guardaOperacao(const Q &r)
    {
        // Looks up one posted field; a missing field reads as an empty string.
        const auto campo = [&r](const char *nome) {
            return r.campos.value(QLatin1String(nome));
        };
        // A field replaces the stored value only when it arrives non-empty, so a post that leaves
        // a field blank or omits it keeps what an earlier post typed.
        if (!campo("rpcVO.anoOperacao").isEmpty())
            digitado.ano = campo("rpcVO.anoOperacao");
        if (!campo("rpcVO.receitaTotalFormatada").isEmpty())
            digitado.receita = campo("rpcVO.receitaTotalFormatada");
        if (!campo("posicaoNbsVO.posicaoNbsFormatado").isEmpty())
            emCurso.posicaoNbs = campo("posicaoNbsVO.posicaoNbsFormatado");
        if (!campo("operacaoVO.cdNbsFormatado").isEmpty())
            emCurso.nbs = campo("operacaoVO.cdNbsFormatado");
        if (!campo("operacaoVO.valorFaturadoFormatado").isEmpty())
            emCurso.valor = campo("operacaoVO.valorFaturadoFormatado");
    }
};

PortalRPC::PortalRPC(PortalFalso &portal)
    : d(std::make_shared<Dados>())
{
    // The callbacks capture a weak pointer so the portal, which keeps them, does not keep Dados
    // alive. Once the PortalRPC is destroyed they answer the closing page.
    d->portal = &portal;
    std::weak_ptr<Dados> fraco = d;
    PortalFalso *p = &portal;
    // rota turns a page body that takes Dados into a portal callback. It holds the mutex for the
    // whole body, so pages and digitado() never interleave.
    const auto rota = [fraco](std::function<R(Dados &, const Q &)> f) {
        return [fraco, f](const Q &r) {
            const std::shared_ptr<Dados> d = fraco.lock();
            if (!d)
                return R::html(QStringLiteral("<html><body>fim</body></html>"));
            std::lock_guard trava(d->mutex);
            return f(*d, r);
        };
    };

    // The certificate start page: logs on to the sale module at once, or by script after the
    // page has been shown.
    const auto inicio = [p](const Q &) {
        // The start page touches no Dados, so it is registered without rota and takes no lock.
        const QString entrada = p->entradaModulo(QStringLiteral("venda"));
        if (!p->ligado(QStringLiteral("inicioPorScript")))
            return R::redireciona(entrada);
        return R::html(paginaRPC(QStringLiteral("<div>Aguarde...</div><script>setTimeout("
                                                "function(){location.href='%1';},400);</script>")
                                     .arg(entrada)));
    };
    const QString caminhoInicio = QStringLiteral("/g33159SCS/jsp/LogonCertificado.jsp");
    portal.pagina(O::Logon, caminhoInicio, inicio, false);
    portal.pagina(O::Aplicacao, caminhoInicio, inicio, false);

    portal.pagina(
        O::Aplicacao, QStringLiteral("/Siscoserv/rpcIncluir.do"), rota([](Dados &, const Q &) {
            return R::html(
                paginaRPC(QStringLiteral("<form method=\"post\" action=\"rpcCriaNovoRPC.do\">"
                                         "<input name=\"cnpjDomiciliada\" value=\"\">"
                                         "<input type=\"button\" id=\"avancar\" value=\"Avançar\" "
                                         "onclick=\"this.form.submit()\"></form>")));
        }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcCriaNovoRPC.do"),
                  rota([](Dados &d, const Q &r) {
                      // Starting a new RPC drops everything typed before, including operations
                      // already included, and keeps only the CNPJ posted here.
                      d.digitado = Digitado{};
                      d.emCurso = Operacao{};
                      d.digitado.cnpj = r.campos.value(QStringLiteral("cnpjDomiciliada"));
                      return R::html(paginaRPC(
                          QStringLiteral("<div>Novo RPC</div><form method=\"post\" "
                                         "action=\"rpcInformarAtendimentoNormativo.do\">"
                                         "<input type=\"button\" id=\"avancar\" value=\"Avançar\" "
                                         "onclick=\"this.form.submit()\"></form>")));
                  }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcInformarAtendimentoNormativo.do"),
                  rota([](Dados &, const Q &) {
                      return R::html(paginaRPC(QStringLiteral(
                          "<form method=\"post\" action=\"rpcInformarDadosRPC.do\">"
                          "<input name=\"rpcVO.nmPresencaComercial\" value=\"\">"
                          "<input name=\"rpcVO.edPresencaComercial\" value=\"\">"
                          "<input id=\"idCdPaisPresComercial\" name=\"paisTexto\" value=\"\">"
                          "<input type=\"hidden\" id=\"rpcVO.cdPaisPresenca\" "
                          "name=\"rpcVO.cdPaisPresenca\" value=\"\">"
                          "<input name=\"rpcVO.nrNif\" value=\"\">"
                          "<input type=\"radio\" id=\"motivoNif1\" name=\"motivoNif\" value=\"1\">"
                          "<input type=\"radio\" id=\"motivoNif2\" name=\"motivoNif\" value=\"2\">"
                          "<input type=\"hidden\" id=\"rpcVO.tpEmpresa\" name=\"rpcVO.tpEmpresa\" "
                          "value=\"\">"
                          "<input type=\"button\" id=\"avancar\" value=\"Avançar\" "
                          "onclick=\"this.form.submit()\"></form>")));
                  }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcInformarDadosRPC.do"),
                  rota([](Dados &d, const Q &r) {
                      const auto c = [&r](const char *nome) {
                          return r.campos.value(QLatin1String(nome));
                      };
                      // Presence fields overwrite the record even when they are empty, unlike the
                      // data page's fields, which guardaOperacao keeps when blank.
                      Digitado &g = d.digitado;
                      g.nome = c("rpcVO.nmPresencaComercial");
                      g.endereco = c("rpcVO.edPresencaComercial");
                      g.paisTexto = c("paisTexto");
                      g.paisCodigo = c("rpcVO.cdPaisPresenca");
                      g.nif = c("rpcVO.nrNif");
                      g.motivoNif = c("motivoNif");
                      g.tipoEmpresa = c("rpcVO.tpEmpresa");
                      return R::html(d.paginaOperacao(QStringLiteral("Dados do RPC")));
                  }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcMudarRespostaEnquadramento.do"),
                  rota([](Dados &d, const Q &r) {
                      d.guardaOperacao(r);
                      return R::html(d.paginaOperacao(QStringLiteral("Enquadramentos")));
                  }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcAdicionarOpEnquadramento.do"),
                  rota([](Dados &d, const Q &r) {
                      d.guardaOperacao(r);
                      // The pair is the hidden code and the RC as posted. A classification is
                      // added even when both are empty.
                      d.emCurso.enquadramentos << qMakePair(
                          r.campos.value(QStringLiteral("operacaoEnquadVO.cdEnquadramento")),
                          r.campos.value(QStringLiteral("operacaoEnquadVO.nrRcFormatado")));
                      // Each added classification adds one entry, across all operations in order
                      // of adding. The entry is an empty string when the select was not changed on
                      // that page.
                      d.digitado.mudancas << r.campos.value(QStringLiteral("mudou"));
                      return R::html(d.paginaOperacao(QStringLiteral("Enquadramento incluído")));
                  }));
    // Not in the flow's pages: the flow goes on by its own timer.
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/rpcIncluirOperacao.do"),
                  rota([](Dados &d, const Q &r) {
                      d.guardaOperacao(r);
                      // botao tells which of the two include buttons posted: 0 or 1, or empty when
                      // the post carried no botao.
                      d.emCurso.incluir = r.campos.value(QStringLiteral("botao"));
                      // The operation is stored and then cleared, while year and revenue stay in
                      // digitado for the next operation.
                      d.digitado.operacoes << d.emCurso;
                      d.emCurso = Operacao{};
                      return R::html(d.paginaOperacao(QStringLiteral("Operação incluída")));
                  }));
    portal.pagina(O::Aplicacao,
                  QStringLiteral("/Siscoserv/salvarResponsavel.do"),
                  rota([](Dados &, const Q &) {
                      return R::html(paginaRPC(QStringLiteral("<div>Responsável salvo</div>")));
                  }));
}

PortalRPC::Digitado PortalRPC::digitado() const
{
    // Returns a copy taken under the lock, so the test reads a consistent snapshot while pages may
    // still be posting.
    std::lock_guard trava(d->mutex);
    return d->digitado;
}
