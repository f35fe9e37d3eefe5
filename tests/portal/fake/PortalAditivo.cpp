/*
 * Adds amendment pages to the fake registry portal for both modules. The constructor adds, per
 * module, entry pages for including and rectifying an amendment and a page that starts a new
 * service, then installs a diverter that takes registry pages only while that module's mode is
 * Inclusao or Retificacao. An entry page sets the mode and clears the draft; the vendor step finds
 * the record, or the amendment to rectify; confirmation stores the amendment numbered one above
 * the highest for that record and module, writes the draft record back and ends the mode. Shared
 * state lives in Dados, which the closures reach through a weak pointer. registra seeds amendments
 * directly and aditivos lists them with their operations.
 */
#include "tests/portal/fake/PortalAditivo.h"

#include <QMap>

#include <mutex>

namespace {

using R = PortalFalso::Resposta;
using Req = PortalFalso::Requisicao;
using Ctx = PortalRegistro::Contexto;

QString escAditivo(const QString &s)
{
    return s.toHtmlEscaped();
}

QString paginaAditivo(const QString &corpo)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           corpo + QStringLiteral("</body></html>");
}

// true (sale) gives "/Siscoserv/", false gives "/SiscoservAqui/"; the result is used as the path
// part of form actions.
QString moduloDeAditivo(bool venda)
{
    return venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
}

QString siglaAditivo(bool venda)
{
    return venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
}

} // namespace

// State shared between the page closures and the public methods, guarded by its mutex.
struct PortalAditivo::Dados
{
    // One stored amendment: its module, record number, its number within that record, and how many
    // rectifications were confirmed.
    struct Guardado
    {
        bool venda = false;
        QString numeroRegistro;
        int numero = 0;
        int indice = 0; // the amendment's operation in the registered record
        int retificacoes = 0;
    };
    // Nenhum lets every page through to the registry; the other two make the diverter take the
    // amendment steps.
    enum class Modo { Nenhum, Inclusao, Retificacao };

    PortalFalso *portal = nullptr;
    mutable std::mutex mutex; // taken after the record pages' lock, never before it
    QList<Guardado> aditivos;
    // Keyed by module; a module never set reads as Nenhum.
    QMap<bool, Modo> modo;      // per module
    // The index into aditivos chosen at the vendor step, used when the rectification is confirmed.
    QMap<bool, int> retificado; // per module: the amendment being rectified

    // Every page here goes through the portal's preenche before it is answered.
    R html(const QString &texto) const { return R::html(portal->preenche(texto)); }
};

PortalAditivo::PortalAditivo(PortalFalso &portal, PortalRegistro &registro)
    : d(std::make_shared<Dados>())
    , m_registro(&registro)
{
    d->portal = &portal;
    // Closures hold only a weak pointer, so pages the registry still serves after this object is
    // gone find no state instead of a dangling one.
    std::weak_ptr<Dados> fraco = d;
    PortalFalso *p = &portal;

    for (const bool venda : {false, true}) {
        const QString m = moduloDeAditivo(venda);
        // Each module gets both entry pages; ret picks the rectify page, which also asks for the
        // amendment number.
        for (const bool ret : {false, true})
            registro.paginaExtra(
                venda,
                ret ? QStringLiteral("aditivoRetificar.do") : QStringLiteral("aditivoIncluir.do"),
                [fraco, m, ret](Ctx &c, const Req &) {
                    // With the state gone, the page answers a bare "fim".
                    auto d = fraco.lock();
                    if (!d)
                        return R::html(QStringLiteral("<p>fim</p>"));
                    std::lock_guard t(d->mutex);
                    // A new draft for each entry, marked as rectification or not, and the mode
                    // that routes the following steps here.
                    c.rascunho = PortalRegistro::Rascunho{};
                    c.rascunho.retificacao = ret;
                    d->modo[c.venda] = ret ? Dados::Modo::Retificacao : Dados::Modo::Inclusao;
                    return d->html(paginaAditivo(
                        QStringLiteral("<h3>%1 aditivo</h3><form method=\"post\" "
                                       "action=\"{A}%2registroInformarVendedor.do\">"
                                       "CPF/CNPJ <input name=\"cpfcnpj\"> Número do registro "
                                       "<input name=\"numeroRegistro\">%3"
                                       "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                       "</form>")
                            .arg(ret ? QStringLiteral("Retificar") : QStringLiteral("Incluir"),
                                 m,
                                 ret ? QStringLiteral(
                                           " Número do aditivo <input name=\"numeroTermoAditivo\">")
                                     : QString())));
                });
        registro.paginaExtra(venda,
                             QStringLiteral("registroPrepararInclusaoServico.do"),
                             [&registro](Ctx &c, const Req &) {
                                 // Starts an empty operation with index -1 and the refusal flag
                                 // cleared, then shows the registry's own operation form for it.
                                 c.rascunho.atual = PortalRegistro::Operacao{};
                                 c.rascunho.indice = -1;
                                 c.rascunho.recusou = false;
                                 return registro.formularioOperacao(c, QString());
                             });
    }

    // Returns nothing for pages it does not take, so those are served as usual.
    registro.desvia([fraco, p](const QString &nome, Ctx &c, const Req &r) -> std::optional<R> {
        auto d = fraco.lock();
        if (!d)
            return std::nullopt;
        std::lock_guard t(d->mutex);
        // A record's own registration or rectification starts over.
        if (nome == QLatin1String("registroIncluir.do") ||
            nome == QLatin1String("registroRetificar.do"))
            d->modo[c.venda] = Dados::Modo::Nenhum;
        const Dados::Modo modo = d->modo.value(c.venda, Dados::Modo::Nenhum);
        if (modo == Dados::Modo::Nenhum)
            return std::nullopt;
        const QString m = moduloDeAditivo(c.venda);
        const QString s = siglaAditivo(c.venda);
        PortalRegistro::Rascunho &ra = c.rascunho;

        if (nome == QLatin1String("registroInformarVendedor.do")) {
            const QString numero =
                QString(r.campos.value(QStringLiteral("numeroRegistro"))).remove(QLatin1Char('/'));
            const QString declarante = r.campos.value(QStringLiteral("cpfcnpj"));
            int achado = -1;
            // Number, module and declarant must all match; with several matches the last one wins.
            for (int i = 0; i < c.registros.size(); ++i)
                if (c.registros.at(i).numero == numero && c.registros.at(i).venda == c.venda &&
                    c.registros.at(i).declarante == declarante)
                    achado = i;
            if (achado < 0)
                return d->html(
                    paginaAditivo(QStringLiteral("<div>Registro não encontrado.</div>")));
            // The draft works on a copy of the record, which goes back only on a confirmed step.
            ra.reg = c.registros.at(achado);
            // Inclusion lists the record's operations; Adicionar opens the new service page, and
            // Avançar posts to registroFinalizarNegocio, which the diverter leaves to the
            // registry.
            if (modo == Dados::Modo::Inclusao) {
                QString linhas;
                for (const PortalRegistro::Operacao &op : std::as_const(ra.reg.operacoes))
                    linhas += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                                  .arg(escAditivo(op.campos.value(QStringLiteral("codigoNbs"))),
                                       escAditivo(op.campos.value(QStringLiteral("valorServico"))));
                return d->html(paginaAditivo(
                    QStringLiteral(
                        "<h3>1. Dados do Vendedor</h3><p>%1</p>"
                        "<h3>2. Dados do Negócio</h3><table>%2</table>"
                        "<input type=\"button\" id=\"adicionar\" value=\"Adicionar\" "
                        "onclick=\"location.href='{A}%3registroPrepararInclusaoServico."
                        "do'\"><form method=\"post\" "
                        "action=\"{A}%3registroFinalizarNegocio.do\">"
                        "<input type=\"submit\" id=\"avancar\" value=\"Avançar\"></form>")
                        .arg(escAditivo(
                                 ra.reg.parte.value(QStringLiteral("registroVO.nmAdquirente"))),
                             linhas,
                             m)));
            }
            // Rectification: the amendment by its number on this record.
            bool ok = false;
            // A number that does not parse leaves ok false, so the loop never runs and the
            // amendment is reported as not found.
            const int termo = r.campos.value(QStringLiteral("numeroTermoAditivo")).toInt(&ok);
            int aditivo = -1;
            for (int i = 0; ok && i < d->aditivos.size(); ++i)
                if (d->aditivos.at(i).venda == c.venda &&
                    d->aditivos.at(i).numeroRegistro == numero && d->aditivos.at(i).numero == termo)
                    aditivo = i;
            if (aditivo < 0)
                return d->html(paginaAditivo(QStringLiteral("<div>Aditivo não encontrado.</div>")));
            // Remembered per module for the confirmation step.
            d->retificado[c.venda] = aditivo;
            const int indice = d->aditivos.at(aditivo).indice;
            // The operation is taken at the amendment's stored index; an index outside the list
            // gives an empty operation.
            const PortalRegistro::Operacao &op = ra.reg.operacoes.value(indice);
            return d->html(paginaAditivo(
                QStringLiteral(
                    "<h3>Aditivo nº %1</h3><table><tr><td>%2</td><td>%3</td>"
                    "<td><a href=\"#\" title=\"Visualizar\">Ver</a></td>"
                    "<td><a href=\"#\" title=\" Alterar \" onclick=\"abre(%4); return false;\">"
                    "Alterar</a></td></tr></table>"
                    "<form name=\"fa\" method=\"post\" "
                    "action=\"{A}%5registroPrepararAlteracaoServico.do\">"
                    "<input type=\"hidden\" name=\"op\"></form>"
                    "<script>function abre(i) { var f = document.forms['fa']; f.op.value = i;"
                    " f.submit(); }</script>")
                    .arg(termo)
                    .arg(escAditivo(op.campos.value(QStringLiteral("codigoNbs"))),
                         escAditivo(op.campos.value(QStringLiteral("valorServico"))))
                    .arg(indice)
                    .arg(m)));
        }
        // Only rectification takes this step: it keeps the typed remarks in the draft and goes
        // straight to the summary, while inclusion leaves the step to the registry.
        if (nome == QLatin1String("registroFinalizarInformacoes.do") &&
            modo == Dados::Modo::Retificacao) {
            ra.reg.observacoes = r.campos.value(QStringLiteral("registroVO.txInfoComplemen"));
            return d->html(paginaAditivo(
                QStringLiteral("<h3>Resumo</h3><p><b>1- Aditivo ao %1</b></p>"
                               "<form method=\"post\" action=\"{A}%2registroConfirmarInclusao.do\">"
                               "<input type=\"submit\" id=\"enviar\" value=\"Enviar\"></form>")
                    .arg(s, m)));
        }
        if (nome == QLatin1String("registroConfirmarInclusao.do")) {
            // The mode ends before any answer, so a refused confirmation also closes the amendment
            // flow.
            d->modo[c.venda] = Dados::Modo::Nenhum;
            const QString cabeca = QStringLiteral("<h3>Aditivo ao %1</h3>").arg(s);
            // With confirmacaoRecusa on, an error is shown and nothing is stored.
            if (p->ligado(QStringLiteral("confirmacaoRecusa")))
                return d->html(paginaAditivo(
                    cabeca + QStringLiteral("<div>Erro: o aditivo não foi gravado.</div>")));
            // Copies the draft record back over the stored record with the same number and module.
            const auto guarda = [&c, &ra] {
                for (PortalRegistro::Registro &x : c.registros)
                    if (x.numero == ra.reg.numero && x.venda == c.venda)
                        x = ra.reg;
            };
            if (modo == Dados::Modo::Retificacao) {
                // A rectification only counts up on the chosen amendment and writes the record
                // back; its number does not change.
                Dados::Guardado &a = d->aditivos[d->retificado.value(c.venda)];
                a.retificacoes++;
                guarda();
                return d->html(paginaAditivo(
                    cabeca + QStringLiteral("<div>O Aditivo nº <b>%1</b> foi retificado com "
                                            "sucesso.</div>")
                                 .arg(a.numero)));
            }
            // confirmacaoSemNumero and confirmacaoZero answer success without a usable number and
            // store nothing.
            if (p->ligado(QStringLiteral("confirmacaoSemNumero")))
                return d->html(paginaAditivo(
                    cabeca + QStringLiteral("<div>O Aditivo nº foi incluído com sucesso</div>")));
            QString numero = QStringLiteral("0");
            if (!p->ligado(QStringLiteral("confirmacaoZero"))) {
                // Next number is one above the highest for this record and module: with amendments
                // 1 and 3 stored, the new one is 4.
                int n = 0;
                for (const Dados::Guardado &x : std::as_const(d->aditivos))
                    if (x.venda == c.venda && x.numeroRegistro == ra.reg.numero)
                        n = std::max(n, x.numero);
                Dados::Guardado a;
                a.venda = c.venda;
                a.numeroRegistro = ra.reg.numero;
                a.numero = n + 1;
                // The amendment points at the draft's last operation, the one just added.
                a.indice = ra.reg.operacoes.size() - 1;
                d->aditivos << a;
                guarda();
                // With aditivoZeros on, the number is padded to four digits, so 7 shows as "0007".
                numero = p->ligado(QStringLiteral("aditivoZeros"))
                             ? QStringLiteral("%1").arg(a.numero, 4, 10, QLatin1Char('0'))
                             : QString::number(a.numero);
            }
            return d->html(
                paginaAditivo(cabeca + QStringLiteral("<div>O Aditivo nº <b>%1</b> do %2 "
                                                      "%3 foi incluído com sucesso.</div>")
                                           .arg(numero, s, escAditivo(ra.reg.numero))));
        }
        return std::nullopt;
    });
}

PortalAditivo::~PortalAditivo()
{
    // Removes the diverter, so the registry stops sending pages to a closure of this object.
    m_registro->desvia({});
}

// Stores an amendment without the pages, numbered as a confirmation would, and returns its number;
// the registry's record is not touched.
int PortalAditivo::registra(const QString &numeroRegistro, bool venda, int indice)
{
    std::lock_guard t(d->mutex);
    int n = 0;
    for (const Dados::Guardado &x : std::as_const(d->aditivos))
        if (x.venda == venda && x.numeroRegistro == numeroRegistro)
            n = std::max(n, x.numero);
    Dados::Guardado a;
    a.venda = venda;
    a.numeroRegistro = numeroRegistro;
    a.numero = n + 1;
    a.indice = indice;
    d->aditivos << a;
    return a.numero;
}

QList<PortalAditivo::Aditivo> PortalAditivo::aditivos() const
{
    // Copies the list under the lock and reads the registry only after releasing it, so this lock
    // is never held while the record pages' lock is taken.
    QList<Dados::Guardado> guardados;
    {
        std::lock_guard t(d->mutex);
        guardados = d->aditivos;
    }
    QList<Aditivo> l;
    for (const Dados::Guardado &g : std::as_const(guardados)) {
        Aditivo a;
        a.venda = g.venda;
        a.numeroRegistro = g.numeroRegistro;
        a.numero = g.numero;
        a.retificacoes = g.retificacoes;
        // The operation comes from the registry's current record at the stored index; it stays
        // empty when no such record exists.
        if (const auto r = m_registro->registro(g.numeroRegistro))
            a.operacao = r->operacoes.value(g.indice);
        l << a;
    }
    return l;
}
