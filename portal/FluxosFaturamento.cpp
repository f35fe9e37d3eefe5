/*
 * Builds the portal flows that register, rectify or cancel one RP or RF; they are registered for
 * kinds 12, 13 and 20 to 23. Each window keeps an EstadoFaturamento, created on first use, that
 * holds the invoice loaded once from the database, its portal line and the index of the value row
 * being typed. Registration opens each row's operation line, types the row and includes it.
 * Rectification opens the invoice line and then each row's item. Cancellation clicks the line's
 * cancel link. passoConfirmacao checks the kind's success text, gravaDesfecho writes the outcome,
 * and the window closes before the message.
 */
#include "portal/FluxosFaturamento.h"

#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "portal/FaturamentoPortal.h"
#include "portal/PortalFluxos.h"
#include "portal/RegistroPortal.h"
#include "portal/uBrowser10.h"

#include <memory>

// What one window's RP (RF) flow keeps between its pages and timers.
struct EstadoFaturamento
{
    // Set after the first successful load, so faturaDa and podeEnviar never read the database
    // twice for one window.
    bool carregado = false;
    Faturamento fatura;
    // Empty when linhaFaturamento rejects the stored number. podeEnviar stops rectification and
    // cancellation on an empty line.
    QString linha; // the RP (RF) line as the portal lists it (rectification, cancellation)
    // An index into fatura.itens; itemAtual throws for any value outside 0 to size-1.
    int item = 0;  // the value row being typed
};

namespace {

int tipo(const TfrmBrowser10 &j)
{
    return j.pedido().nTipoAcao;
}

const LadoFaturamento &ladoDa(const TfrmBrowser10 &j)
{
    return ladoFaturamento(tipo(j));
}

EstadoFaturamento &estadoDa(TfrmBrowser10 &j)
{
    // Created lazily in the window's state, so every step and timer of the window works on the
    // same object.
    auto &e = j.estado().faturamento;
    if (!e)
        e = std::make_shared<EstadoFaturamento>();
    return *e;
}

// "O RP 1 do RAS R1"
QString nomeFatura(const TfrmBrowser10 &j)
{
    const LadoLote &l = *ladoDa(j).lado;
    return QStringLiteral("O %1 %2 do %3 %4")
        .arg(l.siglaPagamento,
             j.pedido().sID_RP_RF.trimmed(),
             l.sigla,
             j.pedido().sID_Registro.trimmed());
}

// The RP (RF), read by the launch key once per window.
Faturamento &faturaDa(TfrmBrowser10 &j)
{
    EstadoFaturamento &e = estadoDa(j);
    if (!e.carregado) {
        // A missing invoice throws here, while podeEnviar closes the window with a message
        // instead. Both paths set the line from the stored number.
        std::optional<Faturamento> f = carregaFaturamento(
            bancoConectado(), ladoDa(j), j.pedido().sID_Registro, j.pedido().sID_RP_RF);
        if (!f)
            throw Erro(nomeFatura(j) + QStringLiteral(" não foi encontrado."));
        e.fatura = *f;
        e.linha = linhaFaturamento(f->numero);
        e.carregado = true;
    }
    return e.fatura;
}

const ItemFaturamento &itemAtual(TfrmBrowser10 &j)
{
    const EstadoFaturamento &e = estadoDa(j);
    const Faturamento &f = faturaDa(j);
    // Guards against a timer or page that runs after the index has moved past the last row.
    if (e.item < 0 || e.item >= f.itens.size())
        throw Erro(QStringLiteral("Valor fora da lista do %1").arg(ladoDa(j).lado->siglaPagamento));
    return f.itens.at(e.item);
}

void encerraComMensagem(TfrmBrowser10 &j, const QString &texto, bool erro)
{
    // The window closes first and the message follows. A warning is used for the "no values" case
    // and an error for the other cases.
    j.close();
    if (erro)
        mensagens().erro(texto);
    else
        mensagens().aviso(texto);
}

// Before anything is typed: the RP (RF) must exist, have values to type (unless cancelled) and,
// unless registered now, a registry number the portal's list can show.
bool podeEnviar(TfrmBrowser10 &j)
{
    EstadoFaturamento &e = estadoDa(j);
    const QString nome = nomeFatura(j);
    if (!e.carregado) {
        const std::optional<Faturamento> f = carregaFaturamento(
            bancoConectado(), ladoDa(j), j.pedido().sID_Registro, j.pedido().sID_RP_RF);
        if (!f) {
            encerraComMensagem(j, nome + QStringLiteral(" não foi encontrado."), true);
            return false;
        }
        e.fatura = *f;
        e.linha = linhaFaturamento(f->numero);
        e.carregado = true;
    }
    // A cancellation types no values, so only the other kinds need at least one row.
    if (!cancelamentoFaturamento(tipo(j)) && e.fatura.itens.isEmpty()) {
        encerraComMensagem(
            j, nome + QStringLiteral(" não tem valores: nada foi enviado ao portal."), false);
        return false;
    }
    // A registration has no portal line yet. The other kinds must find the invoice's line, and the
    // error shows the stored number that could not be turned into one.
    if (!registroFaturamento(tipo(j)) && e.linha.isEmpty()) {
        encerraComMensagem(j,
                           nome + QStringLiteral(" não tem um número de registro válido (\"%1\"): "
                                                 "nada foi enviado ao portal.")
                                      .arg(e.fatura.numero),
                           true);
        return false;
    }
    return true;
}

QStringList textosDe(const QList<ElementoPagina> &elementos)
{
    QStringList textos;
    for (const ElementoPagina &x : elementos)
        textos << x.texto;
    return textos;
}

void digitaValores(TfrmBrowser10 &j)
{
    const Faturamento &f = faturaDa(j);
    const ItemFaturamento &i = itemAtual(j);
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("dataFaturaServico"), dataPortal(f.data), false);
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("valorFatura"), valorPortal(i.valor), false);
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("valorExterior"),
                 valorPortal(i.valorExterior),
                 false);
}

void digitaDocumento(TfrmBrowser10 &j)
{
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("faturaVO.nrFaturaExterior"),
                 faturaDa(j).documento,
                 false);
}

// ---- the steps every kind shares ----

void passoPesquisa(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    if (!podeEnviar(j))
        return;
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("numeroRegistro"),
                 numeroRegistroPortal(j.pedido().sNr_Registro),
                 false);
    // The registration search page advances, while the rectification and cancellation list is
    // searched with "Pesquisar".
    j.ElementClick(
        registroFaturamento(tipo(j)) ? QStringLiteral("avancar") : QStringLiteral("Pesquisar"), -1);
}

// ---- registration ----

void passoRegistroConsultado(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    if (!podeEnviar(j))
        return;
    // Starts at the first value row; TimerTag then runs timerLinhaOperacao for that row.
    estadoDa(j).item = 0;
    j.armaTimer(TimerPortal::TimerTag);
}

// Opens the item form of the current value row's operation through its line's link.
void timerLinhaOperacao(TfrmBrowser10 &j)
{
    // The row is copied into the callback, which runs after this function returns. The side, l, is
    // captured by reference.
    const ItemFaturamento item = itemAtual(j);
    const LadoFaturamento &l = ladoDa(j);
    j.LeElementos([&j, &l, item](const QList<ElementoPagina> &elementos) {
        // A negative position means no line matched this row, so the timer waits for the page
        // instead of clicking.
        const int i = posicaoItemOperacao(l, textosDe(elementos), item);
        if (i >= 0)
            j.ClicaPosicao(i);
        else
            j.aguardaPagina(); // e.g. a start date that is not the registered one
    });
}

void passoPreparaItem(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    digitaValores(j);
    j.ElementClick(QStringLiteral("incluir"), -1);
}

void passoItemIncluido(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    // The document number is typed on each included-item page, before the index moves on.
    digitaDocumento(j);
    EstadoFaturamento &e = estadoDa(j);
    ++e.item;
    // With two rows, index 0 becomes 1 and arms the timer for the second row, and then 1 becomes 2
    // and advances. One row advances at once.
    if (e.item >= faturaDa(j).itens.size())
        j.ElementClick(QStringLiteral("avancar"), -1);
    else
        j.armaTimer(TimerPortal::TimerTag);
}

void passoBensTemporarios(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        // pedeVinculacaoBens decides from the page texts whether there is a goods-linking page to
        // advance to or whether the batch can be sent now.
        j.ElementClick(pedeVinculacaoBens(textosDe(elementos)) ? QStringLiteral("avancar")
                                                               : QStringLiteral("enviar"),
                       -1);
    });
}

// ---- rectification and cancellation ----

void passoPesquisado(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    if (!podeEnviar(j))
        return;
    estadoDa(j).item = 0;
    // Arms Timer, which runs timerLinhaFatura, rather than TimerTag, which opens items.
    j.armaTimer(TimerPortal::Timer);
}

// The RP (RF) line: its rectify link three elements on, its cancel link four on. The
// cancellation's question is answered with OK.
void timerLinhaFatura(TfrmBrowser10 &j)
{
    // Called for its load, so the line is filled before it is copied into the callback.
    faturaDa(j);
    const QString linha = estadoDa(j).linha;
    const bool cancela = cancelamentoFaturamento(tipo(j));
    j.LeElementos([&j, linha, cancela](const QList<ElementoPagina> &elementos) {
        const int i = posicaoLinhaFaturamento(textosDe(elementos), linha);
        // For a line found at element 10, a rectification clicks element 13 and a cancellation
        // clicks element 14. A target past the end of the list waits for the page instead.
        const int alvo = i + (cancela ? 4 : 3);
        if (i < 0 || alvo >= elementos.size()) {
            j.aguardaPagina();
            return;
        }
        if (cancela)
            j.estado().lAguardaMsgWeb = true;
        j.ClicaPosicao(alvo);
    });
}

void passoFaturaAberta(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    digitaDocumento(j);
    // After the document number, TimerTag runs timerItemRetificacao for the current row.
    j.armaTimer(TimerPortal::TimerTag);
}

// Opens the portal's item of the current value row: the n-th value row with an NBS code opens
// the n-th item with that code.
void timerItemRetificacao(TfrmBrowser10 &j)
{
    const Faturamento &f = faturaDa(j);
    const int indice = estadoDa(j).item;
    const QString nbs = itemAtual(j).nbs;
    // For rows with NBS codes A, B and A, row 2 is the second row with A, so the second portal
    // item with A is opened.
    const int ocorrencia = ocorrenciaNbs(f.itens, indice);
    j.LeElementos([&j, nbs, ocorrencia](const QList<ElementoPagina> &elementos) {
        const int i = posicaoItemRetificacao(textosDe(elementos), nbs, ocorrencia);
        if (i >= 0)
            j.ClicaPosicao(i);
        else
            j.aguardaPagina();
    });
}

void passoPreparaRetificacaoItem(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    digitaValores(j);
    j.ElementClick(QStringLiteral("retificar"), -1);
}

void passoItemRetificado(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    EstadoFaturamento &e = estadoDa(j);
    // Counts rows the same way as registration. After the last row the same "retificar" button
    // submits the whole rectification.
    ++e.item;
    if (e.item >= faturaDa(j).itens.size())
        j.ElementClick(QStringLiteral("retificar"), -1);
    else
        j.armaTimer(TimerPortal::TimerTag);
}

// ---- confirmation ----

struct Desfecho
{
    bool sucesso = false;
    QString motivo;   // of a failure, shown under the failure's message
    QString mostrado; // the registration's number as the page shows it
};

Desfecho gravaDesfecho(TfrmBrowser10 &j, bool textoSucesso, const QStringList &textos)
{
    const int k = tipo(j);
    const LadoFaturamento &l = ladoDa(j);
    const QString idRegistro = j.pedido().sID_Registro;
    const QString id = j.pedido().sID_RP_RF;
    const QDateTime momento = agora();
    const QString sumiu = nomeFatura(j) + QStringLiteral(" não existe mais no banco de dados.");
    Desfecho d;
    // A refusal leaves sucesso false and motivo empty, and nothing is written to the database.
    if (!textoSucesso) {
        // Refused by the portal: the failure's message as it is.
    } else if (registroFaturamento(k)) {
        const ConfirmacaoRegistro c = confirmacaoRegistro(textos);
        d.mostrado = c.mostrado;
        // Success needs a number that linhaFaturamento accepts. Without one, nothing is saved and
        // the reason names the missing number.
        if (!c.linha || linhaFaturamento(c.numero).isEmpty())
            d.motivo = QStringLiteral("A página de confirmação não trouxe o número do %1.")
                           .arg(l.lado->siglaPagamento);
        else if (c.zerado())
            d.motivo.clear(); // the portal's own refusal: its message as it is
        else if (gravaRegistroFaturamento(bancoConectado(), l, idRegistro, id, c.numero, momento))
            d.sucesso = true;
        else
            d.motivo = sumiu;
    } else if (retificacaoFaturamento(k)
                   ? gravaRetificacaoFaturamento(bancoConectado(), l, idRegistro, id, momento)
                   : gravaCancelamentoFaturamento(bancoConectado(), l, idRegistro, id, momento)) {
        d.sucesso = true;
    } else {
        d.motivo = sumiu;
    }
    // A registration the portal refused leaves no audit row; every other failure does.
    if (!d.sucesso && (textoSucesso || !registroFaturamento(k)))
        gravaFalhaFaturamento(k, idRegistro, momento);
    return d;
}

void passoConfirmacao(TfrmBrowser10 &j)
{
    const int k = tipo(j);
    const LadoFaturamento &l = ladoDa(j);
    // Each kind waits for its own success text: included, rectified or cancelled.
    const QString texto = registroFaturamento(k)      ? l.textoIncluido
                          : retificacaoFaturamento(k) ? l.textoRetificado
                                                      : l.textoCancelado;
    // The shared flag carries the tag result into the elements callback, which must run after it
    // to see the result.
    auto sucesso = std::make_shared<bool>(false);
    j.GetTagValue(
        QStringLiteral("div"), texto, 0, [sucesso](const QString &s) { *sucesso = !s.isEmpty(); });
    j.LeElementos([&j, k, sucesso](const QList<ElementoPagina> &elementos) {
        // lMsg is read before close. A failure always shows an error, and a success shows its
        // message only when the request asked for one.
        const bool lMsg = j.pedido().lMsg;
        const Desfecho d = gravaDesfecho(j, *sucesso, textosDe(elementos));
        j.close();
        if (!d.sucesso)
            mensagens().erro(mensagemFalhaFaturamento(k, d.motivo));
        else if (lMsg)
            mensagens().informacao(mensagemFaturamento(k, d.mostrado));
    });
}

FluxoPortal fluxoFaturamentoDo(int nTipoAcao)
{
    FluxoPortal f;
    f.paginas = [nTipoAcao](const PedidoPortal &) {
        return paginasFaturamento(nTipoAcao);
    };
    const auto paraInicio = [nTipoAcao](TfrmBrowser10 &j) {
        j.navega(inicioFaturamento(nTipoAcao));
    };
    f.passos[1] = paraInicio;
    f.passos[2] = passoPesquisa;
    if (registroFaturamento(nTipoAcao)) {
        f.passos[3] = passoRegistroConsultado;
        f.passos[4] = passoPreparaItem;
        f.passos[5] = passoItemIncluido;
        f.passos[6] = passoBensTemporarios;
        f.passos[7] = passoConfirmacao;
        f.passos[8] = paraInicio;
        // Step 9 sends the page without typing anything.
        f.passos[9] = [](TfrmBrowser10 &j) {
            j.guardaDocumento();
            j.ElementClick(QStringLiteral("enviar"), -1);
        };
        f.timers[TimerPortal::TimerTag] = timerLinhaOperacao;
    } else if (retificacaoFaturamento(nTipoAcao)) {
        f.passos[3] = passoPesquisado;
        f.passos[4] = passoFaturaAberta;
        f.passos[5] = passoPreparaRetificacaoItem;
        f.passos[6] = passoItemRetificado;
        f.passos[7] = passoConfirmacao;
        f.passos[8] = paraInicio;
        f.timers[TimerPortal::Timer] = timerLinhaFatura;
        f.timers[TimerPortal::TimerTag] = timerItemRetificacao;
    } else {
        f.passos[3] = passoPesquisado;
        f.passos[4] = passoConfirmacao;
        f.passos[5] = paraInicio;
        f.timers[TimerPortal::Timer] = timerLinhaFatura;
    }
    return f;
}

} // namespace

void registraFluxosFaturamento()
{
    // Six kinds: two each for registration, rectification and cancellation.
    for (int k : {12, 13, 20, 21, 22, 23})
        registraFluxo(k, fluxoFaturamentoDo(k));
}
