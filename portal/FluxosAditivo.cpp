/*
 * Builds the portal flow for one amendment operation, for registration or for rectification
 * depending on the kind. fluxoAditivo maps page numbers to step functions and timer tags to timer
 * handlers, and the window calls each one as its page loads or its timer fires. The steps share
 * the window's EstadoRegistroWeb through estadoDa. achaAditivo must find the operation before
 * anything is typed, and iniciaAditivo rewinds the operation counter before the operation pages
 * run. On the confirmation page concluiAditivo decides the outcome, saves it or logs the failure,
 * and closes the window before any message is shown.
 */
#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "portal/PassosRegistroWeb.h"
#include "portal/uBrowser10.h"

#include <memory>

// The amendment flows: one amendment operation of a registered RAS or RVS typed into the
// portal's amendment pages (registration) or changed there (rectification).
namespace PassosRegistroWeb {

namespace {

// The operation of the launch key; without it the flow stops on the page, window open.
bool achaAditivo(TfrmBrowser10 &j)
{
    // registroDa runs first, and the flag is read only after that call; any value it returns is
    // not used here.
    registroDa(j);
    return estadoDa(j).aditivoAchado;
}

void iniciaAditivo(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    j.guardaDocumento();
    // Marks the window as filling an operation and rewinds to operation 0 before comecaOperacao. A
    // second pass through this step therefore starts again from the first operation.
    j.estado().lPreencheOperacao = true;
    e.iniciado = true;
    e.operacao = 0;
    comecaOperacao(e);
}

// The search form: the registered record by its declarant and registry number, and for a
// rectification the amendment by its number.
void passoBuscaAditivo(TfrmBrowser10 &j)
{
    // The amendment number typed below comes from the state that achaAditivo fills, so a
    // rectification stops here when the amendment is not found. A registration searches without
    // that number.
    if (retificacao(j) && !achaAditivo(j))
        return;
    j.guardaDocumento();
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("cpfcnpj"), declarante(j).trimmed(), false);
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("numeroRegistro"),
                 numeroRegistroPortal(j.pedido().sNr_Registro),
                 false);
    if (retificacao(j))
        j.InputValue(QStringLiteral("input"),
                     QStringLiteral("numeroTermoAditivo"),
                     estadoDa(j).numeroAditivo,
                     false);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

// Registration: the record's business page offers to add an operation.
void passoNegocioAditivo(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    // Only a page showing the exact trimmed text "2. Dados do Negócio" gets "adicionar". Any other
    // page advances. The return stops the search at the first match, so at most one click happens.
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        for (const ElementoPagina &x : elementos)
            if (x.texto.trimmed() == QStringLiteral("2. Dados do Negócio")) {
                j.ElementClick(QStringLiteral("adicionar"), -1);
                return;
            }
        j.ElementClick(QStringLiteral("avancar"), -1);
    });
}

// Registration: the empty operation form.
void passoInclusaoAditivo(TfrmBrowser10 &j)
{
    if (!achaAditivo(j))
        return;
    iniciaAditivo(j);
    // Registration arms TimerTag, while rectification below arms Timer8, whose handler is
    // timerAlteraAditivo.
    j.armaTimer(TimerPortal::TimerTag);
}

// Rectification: the amendment's operation, opened by its "Alterar" link.
void passoAbreAditivo(TfrmBrowser10 &j)
{
    if (!achaAditivo(j))
        return;
    iniciaAditivo(j);
    j.armaTimer(TimerPortal::Timer8);
}

void timerAlteraAditivo(TfrmBrowser10 &j)
{
    // Clicks the first element whose trimmed, upper-cased title is ALTERAR, so "alterar " also
    // matches. When there is none, it waits for the next page load.
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        for (int i = 0; i < elementos.size(); ++i)
            if (elementos.at(i).titulo.trimmed().toUpper() == QLatin1String("ALTERAR")) {
                j.ClicaPosicao(i);
                return;
            }
        j.aguardaPagina();
    });
}

void passoResumoAditivo(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    // Sends only when a <b> tag holds the kind's rectification summary text. An empty result means
    // the summary has not appeared yet, so it waits.
    j.GetTagValue(QStringLiteral("b"),
                  ladoAditivoWeb(j.pedido().nTipoAcao).resumoRetificacao,
                  0,
                  [&j](const QString &s) {
                      if (!s.isEmpty())
                          j.ElementClick(QStringLiteral("enviar"), -1);
                      else
                          j.aguardaPagina();
                  });
}

void concluiAditivo(TfrmBrowser10 &j, bool temAviso, const QList<ElementoPagina> &elementos)
{
    const LadoAditivoWeb &l = ladoAditivoWeb(j.pedido().nTipoAcao);
    const LadoLote &lado = *l.registro->lado;
    const bool ret = retificacao(j);
    const bool lMsg = j.pedido().lMsg;
    const QString id = j.pedido().sID_Registro.trimmed();
    const QDateTime momento = agora();
    EstadoRegistroWeb &e = estadoDa(j);
    // An envio id that is already set is kept; only an empty one takes the launch key's record id.
    if (e.envio.id.isEmpty())
        e.envio.id = id;
    QStringList textos;
    for (const ElementoPagina &x : elementos)
        textos << x.texto;
    ConfirmacaoAditivo c = confirmacaoAditivo(ret, temAviso, textos);
    if (c.sucesso) {
        bool ok = false;
        // A non-numeric operation id throws inside the try block. The catch then turns the
        // confirmed result into a failure that carries this text.
        const int operacao = j.pedido().sID_Operacao.trimmed().toInt(&ok);
        try {
            if (!ok)
                throw Erro(QStringLiteral("Operação do aditivo inválida"));
            if (ret)
                gravaRetificacaoAditivoWeb(bancoConectado(), l, e.envio, operacao, momento);
            else
                gravaAditivoWeb(bancoConectado(), l, e.envio, operacao, c.numero, momento);
        } catch (const std::exception &x) {
            // Nothing was kept: the registry took it, the record does not say so.
            c.sucesso = false;
            c.motivo = textoErro(x);
        }
    }
    // Each failure leaves a table log entry: the kind's failure action text followed by the day in
    // dd/MM/yyyy form.
    if (!c.sucesso)
        GravaLogTabela(lado.sigla,
                       id,
                       (ret ? l.acaoRetificacaoFalha : l.acaoRegistroFalha) +
                           momento.date().toString(QStringLiteral("dd/MM/yyyy")));
    // The window closes before any message, so the message never covers the portal page.
    j.close();
    if (c.sucesso) {
        if (lMsg)
            mensagens().informacao(ret ? l.mensagemRetificacao : l.mensagemRegistro + c.numero);
    } else if (!ret || l.falhaRetificacaoSempre || lMsg) {
        mensagens().erro(textoFalhaAditivo(l, ret, c.motivo));
    }
}

void passoConfirmacaoAditivo(TfrmBrowser10 &j)
{
    // The flag is shared so the tag callback can pass the notice to the elements callback.
    // concluiAditivo sees the notice only if the tag callback has already run.
    auto temAviso = std::make_shared<bool>(false);
    j.GetTagValue(QStringLiteral("div"),
                  QStringLiteral("O Aditivo n"),
                  0,
                  [temAviso](const QString &s) { *temAviso = !s.isEmpty(); });
    j.LeElementos([&j, temAviso](const QList<ElementoPagina> &elementos) {
        concluiAditivo(j, *temAviso, elementos);
    });
}

} // namespace

FluxoPortal fluxoAditivo(int nTipoAcao)
{
    // Step numbers index the kind's page list. Rectification fills steps 1 to 18 and registration
    // fills steps 1 to 12.
    const bool ret = retificacaoAditivoWeb(nTipoAcao);
    FluxoPortal f;
    f.paginas = [nTipoAcao](const PedidoPortal &) {
        return paginasAditivoWeb(nTipoAcao);
    };
    const auto paraInicio = [](TfrmBrowser10 &j) {
        j.navega(inicio(j));
    };
    f.passos[1] = paraInicio;
    f.passos[2] = passoBuscaAditivo;
    if (ret) {
        f.passos[3] = passoAbreAditivo;
        f.passos[4] = passoOperacaoAberta;
        f.passos[5] = passoServicoAlterado;
        f.passos[6] = passoNegocio;
        f.passos[7] = passoResumoAditivo;
        f.passos[8] = passoConfirmacaoAditivo;
        f.passos[9] = passoVoltar;
        f.passos[10] = paraInicio;
        // Steps 11 to 14 all run the same deleted-item step.
        for (int p : {11, 12, 13, 14})
            f.passos[p] = passoItemExcluido;
        f.passos[15] = passoTelaNegocio;
        f.passos[16] = passoEnquadramento;
        f.passos[17] = passoNumero;
        f.passos[18] = passoNumero;
        f.timers[TimerPortal::Timer8] = timerAlteraAditivo;
        f.timers[TimerPortal::TimerExcl] = timerExclui;
    } else {
        f.passos[3] = passoNegocioAditivo;
        f.passos[4] = passoInclusaoAditivo;
        f.passos[5] = passoServicoIncluido;
        f.passos[6] = passoNegocio;
        f.passos[7] = passoResumo;
        f.passos[8] = passoConfirmacaoAditivo;
        f.passos[9] = paraInicio;
        f.passos[10] = passoEnquadramento;
        f.passos[11] = passoNumero;
        f.passos[12] = passoNumero;
    }
    // The operation timers are attached last in both branches, after the kind-specific timers.
    ligaTimersOperacao(f);
    return f;
}

} // namespace PassosRegistroWeb
