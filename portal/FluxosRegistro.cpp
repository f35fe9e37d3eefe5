/*
 * Runs the portal's web registration and rectification of a record in a browser window, one flow
 * per action kind. Each flow maps page step numbers to handlers (`passos`) and timer ids to timer
 * handlers (`timers`); a handler acts on the page and then either arms the next timer or waits for
 * the page that follows a click. All handlers of a window share one lazily created
 * `EstadoRegistroWeb`, which holds the record (loaded once), the current operation, the
 * classification and number indexes, and the `envio` data written at confirmation. The path runs
 * from the start page through the declarant, the foreign party and each operation (fields,
 * classifications, DI/RE numbers, save), then the business page, the summary and the confirmation.
 */
#include "portal/FluxosRegistro.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "portal/LotePortal.h"
#include "portal/PassosRegistroWeb.h"
#include "portal/PortalFluxos.h"
#include "portal/RegistroPortal.h"
#include "portal/uBrowser10.h"

#include <memory>

namespace PassosRegistroWeb {

namespace {

// Limits refusals of one operation: `recusada` throws once the counter passes 3, so the fourth
// refusal ends the flow; `comecaOperacao` resets the counter for each operation.
constexpr int MaximoRecusas = 3;
// Limits item deletions of one opened operation: the 501st click on "Excluir" throws instead of
// deleting. The counter is reset per operation.
constexpr int MaximoExclusoes = 500;

} // namespace

// True for both the registration and the amendment rectification kinds; this flag chooses the
// start page, the save button, the step table and which fields are typed again.
bool retificacao(const TfrmBrowser10 &j)
{
    // `k` is the launch kind of the window's request, the same value the flow was registered
    // under.
    const int k = j.pedido().nTipoAcao;
    return retificacaoRegistroWeb(k) || retificacaoAditivoWeb(k);
}

// Amendment kinds load their record through `carregaAditivoWeb` and have their own start pages.
bool aditivo(const TfrmBrowser10 &j)
{
    return fluxoAditivoWeb(j.pedido().nTipoAcao);
}

// The side descriptor for the kind; it supplies the start pages, page titles, confirmation texts,
// log actions and messages used across the flow.
const LadoRegistroWeb &ladoDa(const TfrmBrowser10 &j)
{
    return ladoRegistroWeb(j.pedido().nTipoAcao);
}

// The declarant: the RAS acquirer or the RVS vendor.
QString declarante(const TfrmBrowser10 &j)
{
    // The sale side declares with the request's vendor id; every other side declares with the
    // acquirer id.
    return ladoDa(j).lado->venda ? j.pedido().sVend_RVS : j.pedido().sAdq_Lote;
}

EstadoRegistroWeb &estadoDa(TfrmBrowser10 &j)
{
    // The state lives in the window's `estado()`, so every step and timer of that window sees the
    // same counters and record.
    auto &e = j.estado().registroWeb;
    // It is created on first use, which means no handler has to run first to set it up.
    if (!e)
        e = std::make_shared<EstadoRegistroWeb>();
    return *e;
}

// The record, read once per window.
RegistroWeb &registroDa(TfrmBrowser10 &j)
{
    // The record is loaded once per window: `carregado` stays true afterwards, even when the
    // amendment was not found.
    EstadoRegistroWeb &e = estadoDa(j);
    if (!e.carregado && aditivo(j)) {
        // The record and its amendment operation by the launch key; nothing else is typed.
        bool ok = false;
        // The operation id must parse as an integer after trimming (" 12 " gives 12). When it does
        // not, nothing is loaded and `aditivoAchado` ends up false.
        const int operacao = j.pedido().sID_Operacao.trimmed().toInt(&ok);
        const std::optional<AditivoWeb> a =
            ok ? carregaAditivoWeb(
                     bancoConectado(), ladoDa(j), j.pedido().sID_Registro, operacao, retificacao(j))
               : std::nullopt;
        // `aditivoAchado` records whether the lookup found the amendment. When it did not,
        // `e.registro` keeps its earlier value and `numeroAditivo` is left unset.
        e.aditivoAchado = a.has_value();
        if (a) {
            e.registro = a->registro;
            e.numeroAditivo = a->numeroAditivo;
        }
        // For amendments the id sent back is the request's trimmed record id. For the plain path
        // it is the id of the loaded record.
        e.envio.id = j.pedido().sID_Registro.trimmed();
        e.carregado = true;
    }
    // Non-amendment kinds, or an amendment whose branch above did not run, load the plain record
    // by the request's id.
    if (!e.carregado) {
        e.registro = carregaRegistroWeb(bancoConectado(), ladoDa(j), j.pedido().sID_Registro);
        e.envio.id = e.registro.id;
        e.carregado = true;
    }
    return e.registro;
}

// Each use of the current operation goes through this range check, so a stale or past-the-end
// index throws `Erro` instead of reading outside the list.
OperacaoWeb &operacaoAtual(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    RegistroWeb &r = registroDa(j);
    if (e.operacao < 0 || e.operacao >= r.operacoes.size())
        throw Erro(QStringLiteral("Operação fora da lista do registro"));
    return r.operacoes[e.operacao];
}

// Picks one of four start pages: amendment inclusion or amendment rectification from the amendment
// side, and record registration or record rectification from the record side.
QString inicio(const TfrmBrowser10 &j)
{
    if (aditivo(j)) {
        const LadoAditivoWeb &a = ladoAditivoWeb(j.pedido().nTipoAcao);
        return retificacao(j) ? a.inicioRetificacao : a.inicioInclusao;
    }
    return retificacao(j) ? ladoDa(j).inicioRetificacao : ladoDa(j).inicioRegistro;
}

// Compares the element's trimmed id with `id`, ignoring case, so "IdTemVinculacao " matches
// "idTemVinculacao".
bool idIgual(const ElementoPagina &e, const char *id)
{
    return e.id.trimmed().compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

// Rectification saves an operation with "Alterar" and registration with "incluir". Both the end of
// the numbers and the end of the operation list come here.
void clicaSalvarOperacao(TfrmBrowser10 &j)
{
    j.ElementClick(retificacao(j) ? QStringLiteral("Alterar") : QStringLiteral("incluir"), -1);
}

// ---- the declarant and the foreign party ----

void passoDeclarante(TfrmBrowser10 &j)
{
    // Each page step first keeps the current document before acting on it.
    j.guardaDocumento();
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("cpfcnpj"), declarante(j).trimmed(), false);
    // Only rectification identifies the registration being changed, using the portal form of the
    // request's registration number.
    if (retificacao(j))
        j.InputValue(QStringLiteral("input"),
                     QStringLiteral("numeroRegistro"),
                     numeroRegistroPortal(j.pedido().sNr_Registro),
                     false);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

void formularioParte(TfrmBrowser10 &j)
{
    const RegistroWeb &r = registroDa(j);
    // The party address is built once, stored on the request and then typed from there.
    j.pedido().sEnderecoParte = enderecoParteExterior(r.parte, Ajustes::semEstadoNoEndereco());
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("registroVO.nmAdquirente"), r.parte.nome, false);
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("registroVO.edAdquirente"),
                 j.pedido().sEnderecoParte.trimmed(),
                 false);
    // Blurring the country field runs the page's handler for that field before the tax id is
    // typed.
    j.InputValue(QStringLiteral("input"), QStringLiteral("idCdPaisAdquirente"), r.parte.pais, true);
    j.ObjBlur(QStringLiteral("IDCDPAISADQUIRENTE"));
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("registroVO.nrIdentificacaoFiscal"),
                 r.parte.nif,
                 false);
    // Looks for the NIF element by id; its position in the list is what `EventoPosicao` needs.
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        for (int i = 0; i < elementos.size(); ++i)
            if (idIgual(elementos.at(i), "idNumeroIdentFiscal")) {
                // A "mouseout" on the NIF field comes first; then TimerExcl3 (`timerMotivoNif`)
                // answers the reason for a missing NIF. Without the element the handler waits for
                // the next page.
                j.EventoPosicao(i, QStringLiteral("mouseout"));
                j.armaTimer(TimerPortal::TimerExcl3);
                return;
            }
        j.aguardaPagina();
    });
}

// The declarant's own contact data, asked once before the first registration. A form that
// comes back after it was saved ends the flow: typing the same data again would only loop.
void formularioCadastro(TfrmBrowser10 &j)
{
    // `nDadosCadastrais` counts the appearances of this form in the window. The first is filled
    // in, and any later one throws with the declarant id.
    if (++j.estado().nDadosCadastrais > 1)
        throw Erro(
            QStringLiteral("O portal pediu novamente os dados cadastrais do declarante "
                           "%1. Verifique o cadastro no portal e envie o registro outra vez.")
                .arg(declarante(j)));
    // Only the first row is read, so a declarant with duplicate rows is filled from the lowest
    // `ID_ADQ_VEND`.
    Consulta c(bancoConectado(),
               QStringLiteral("SELECT ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, UF, "
                              "TELEFONE, EMAIL FROM ADQ_VEND WHERE CNPJ_CPF = :cnpj "
                              "ORDER BY ID_ADQ_VEND"));
    c.bind(QStringLiteral(":cnpj"), declarante(j));
    c.executa();
    if (!c.proximo())
        throw Erro(QStringLiteral("O declarante %1 não está cadastrado.").arg(declarante(j)));
    // `t(i)` reads column `i` as text, in SELECT order: 0–5 are the address parts, 6 the phone and
    // 7 the e-mail.
    const auto t = [&c](int i) {
        return c.valor(i).toString();
    };
    // The address is stored on the request, so `sEnderecoParte` holds the declarant's own address
    // here, not the party's.
    j.pedido().sEnderecoParte = enderecoParte(t(0), t(1), t(2), t(3), t(4), t(5));
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("telefoneUsuario"), telefonePortal(t(6)), false);
    j.InputValue(QStringLiteral("input"), QStringLiteral("emailUsuario"), t(7).trimmed(), false);
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("enderecoUsuario"),
                 j.pedido().sEnderecoParte.trimmed(),
                 false);
    // When no "Salvar" was clicked, the handler only waits for the next page.
    j.ElementClickByTitle(QStringLiteral("Salvar"), 1, [&j](bool clicou) {
        if (!clicou)
            j.aguardaPagina();
    });
}

// Decides which form the page shows by its visible titles and runs that form's step.
void passoParte(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    const LadoRegistroWeb &l = ladoDa(j);
    // Rectification never fills the contact-data form, because this flag keeps its title from
    // matching.
    const bool comCadastro = !retificacao(j);
    j.LeElementos([&j, &l, comCadastro](const QList<ElementoPagina> &elementos) {
        for (const ElementoPagina &e : elementos) {
            // The party title is compared in upper case, while the contact title is compared as it
            // is. The first element matching either title wins, in page order.
            if (e.texto.trimmed().toUpper() == l.tituloParte) {
                formularioParte(j);
                return;
            }
            if (comCadastro && e.texto.trimmed() == l.tituloCadastro) {
                formularioCadastro(j);
                return;
            }
        }
        // A page with neither title is passed through with "avancar".
        j.ElementClick(QStringLiteral("avancar"), -1);
    });
}

void timerMotivoNif(TfrmBrowser10 &j)
{
    // An empty portal reason clicks nothing; either way the flow goes on to the company link.
    const QString motivo = motivoNifPortal(registroDa(j).parte.motivoNif);
    if (!motivo.isEmpty())
        j.ElementClick(motivo, -1);
    // `depois` queues the timer after the page actions queued so far.
    j.depois([&j] { j.armaTimer(TimerPortal::TimerExcl2); });
}

// The company link: "Sim" shows the link type (Timer12, Timer9); "Não" goes on at once.
void timerVinculo(TfrmBrowser10 &j)
{
    // A `vinculo` above zero means "Sim". The same number is later set as the link type value in
    // `timerTipoVinculo`.
    const bool vinculada = registroDa(j).vinculo > 0;
    j.LeElementos([&j, vinculada](const QList<ElementoPagina> &elementos) {
        const QString resposta = vinculada ? QStringLiteral("Sim") : QStringLiteral("Não");
        // The answer label is the element right after the `idTemVinculacao` radio, hence `i + 1`.
        // For example, radio at 4 and "Sim" at 5 clicks position 4.
        for (int i = 0; i + 1 < elementos.size(); ++i)
            if (idIgual(elementos.at(i), "idTemVinculacao") &&
                elementos.at(i + 1).texto.trimmed() == resposta) {
                j.ClicaPosicao(i);
                if (vinculada) {
                    // After "Sim", Timer12 reveals the link type elements and Timer9 then sets the
                    // type.
                    j.depois([&j] { j.armaTimer(TimerPortal::Timer12); });
                    return;
                }
                // "Não" was clicked, so the loop stops and the handler falls through to "avancar".
                break;
            }
        if (vinculada)
            j.aguardaPagina(); // no "Sim" to show the link type with
        else
            j.ElementClick(QStringLiteral("avancar"), -1);
    });
}

// Sets an inline "display: block;" on the label, table and combo of the link type, then arms
// Timer9 to set the type.
void timerMostraTipoVinculo(TfrmBrowser10 &j)
{
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        for (int i = 0; i < elementos.size(); ++i) {
            const ElementoPagina &e = elementos.at(i);
            if (idIgual(e, "idLabelTipoVinculacao") || idIgual(e, "idTabelaTipoVinculacao") ||
                idIgual(e, "idComboTipoVinculacao"))
                j.AtributoPosicao(i, QStringLiteral("style"), QStringLiteral("display: block;"));
        }
        j.depois([&j] { j.armaTimer(TimerPortal::Timer9); });
    });
}

void timerTipoVinculo(TfrmBrowser10 &j)
{
    // The type is written directly as the field's value, from the record's `vinculo` number.
    j.ElementSetAttribute(QStringLiteral("registroVO.tipoVinculacao"),
                          QStringLiteral("value"),
                          QString::number(registroDa(j).vinculo));
    j.ElementClick(QStringLiteral("avancar"), -1);
}

// ---- the operations ----

// The operations page: a record without operations stops here, nothing written.
bool temOperacoes(TfrmBrowser10 &j)
{
    // A record with operations goes on; one without closes the window first and only then shows
    // the warning.
    if (!registroDa(j).operacoes.isEmpty())
        return true;
    const LadoLote &lado = *ladoDa(j).lado;
    const QString texto = QStringLiteral("O %1 %2 não tem operações: nada foi enviado ao portal.")
                              .arg(lado.sigla, j.pedido().sID_Registro.trimmed());
    j.close();
    mensagens().aviso(texto);
    return false;
}

// Resets the per-operation state. `digitaCampos` is turned back on and the refusal, deletion,
// classification and number counters go back to zero, so each operation starts with fresh limits.
void comecaOperacao(EstadoRegistroWeb &e)
{
    e.digitaCampos = true;
    e.recusas = 0;
    e.exclusoes = 0;
    e.enquadramento = 0;
    e.enquadramentoPendente.clear();
    e.numero = 0;
}

// Handles the operations page, which shows up at the start and again for each added operation.
void passoOperacoes(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    // `novaOperacao` is set by `passoServicoIncluido` just before it clicks "adicionar", so this
    // page is the blank form of the next operation.
    if (e.novaOperacao) {
        // The empty form of the next operation, after "adicionar".
        e.novaOperacao = false;
        j.guardaDocumento();
        j.armaTimer(TimerPortal::TimerTag);
        return;
    }
    if (!temOperacoes(j))
        return;
    j.guardaDocumento();
    // `iniciado` keeps a returning list page from sending the flow back to operation 0.
    if (!e.iniciado) {
        e.iniciado = true;
        e.operacao = 0;
        comecaOperacao(e);
    }
    // Rectification must first open the existing operation (Timer8); registration types straight
    // into the form (TimerTag).
    j.armaTimer(retificacao(j) ? TimerPortal::Timer8 : TimerPortal::TimerTag);
}

// Rectification: opens the current operation through its link in the portal's list, seven
// elements after its NBS cell. Two operations of one NBS are told apart by their order.
void timerAbreOperacao(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    const RegistroWeb &r = registroDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    int ocorrencia = 0;
    // Counts earlier operations with the same NBS. For NBS codes A, B, A, operation 2 gets
    // `ocorrencia` 1, which selects the second A on the page.
    for (int i = 0; i < e.operacao; ++i)
        if (r.operacoes.at(i).nbs == op.nbs)
            ++ocorrencia;
    // The callback captures copies of the code and the count, not references into the state.
    const QString nbs = op.nbs;
    j.ScrollToBottom();
    j.LeElementos([&j, nbs, ocorrencia](const QList<ElementoPagina> &elementos) {
        QStringList textos;
        for (const ElementoPagina &x : elementos)
            textos << x.texto;
        const int i = posicaoNbs(textos, nbs, ocorrencia);
        // The operation's link sits seven elements after the matched cell. The bounds check keeps
        // `i + 7` inside the list; otherwise the handler waits.
        if (i >= 0 && i + 7 < elementos.size())
            j.ClicaPosicao(i + 7);
        else
            j.aguardaPagina(); // e.g. an NBS code changed here since the registration
    });
}

// Rectification: the operation is open; its items listed on the portal are removed one by one,
// each removal confirmed in the page's message box.
void contaExclusoes(TfrmBrowser10 &j)
{
    // The flag is cleared while counting and set again by `timerExclui` just before a deletion's
    // message box is expected.
    j.estado().lAguardaMsgWeb = false;
    j.CountElementsByTitle(QStringLiteral("Excluir"), [&j](int n) {
        // With no "Excluir" left, the operation is typed (TimerTag); otherwise TimerExcl deletes
        // one more.
        j.armaTimer(n < 1 ? TimerPortal::TimerTag : TimerPortal::TimerExcl);
    });
}

// Rectification step for the newly opened operation: it starts the deletion loop.
void passoOperacaoAberta(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    contaExclusoes(j);
}

// Page after a deletion: the loop recounts, so it ends only when the portal lists no item to
// delete.
void passoItemExcluido(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    contaExclusoes(j);
}

void timerExclui(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    // The counter is checked before each click, so a page that never drops its items stops at the
    // limit.
    if (++e.exclusoes > MaximoExclusoes)
        throw Erro(QStringLiteral("O portal não excluiu os itens da operação."));
    j.estado().lAguardaMsgWeb = true;
    // When no "Excluir" was clicked, the handler waits for the next page.
    j.ElementClickByTitle(QStringLiteral("Excluir"), 1, [&j](bool clicou) {
        if (!clicou)
            j.aguardaPagina();
    });
}

void timerInicioOperacao(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    // When all operations are done, this timer only saves. That case follows a refusal of the last
    // operation, because `recusada` re-arms TimerTag.
    if (e.operacao >= registroDa(j).operacoes.size()) {
        clicaSalvarOperacao(j);
        return;
    }
    const OperacaoWeb &op = operacaoAtual(j);
    // After a refusal `digitaCampos` is false and the date already on the form is kept.
    if (e.digitaCampos) {
        j.InputValue(
            QStringLiteral("input"), QStringLiteral("dataInicio"), dataPortal(op.inicio), false);
        // Rectification types the start date without the blur that registration fires.
        if (!retificacao(j))
            j.ObjBlur(QStringLiteral("IDDATAINICIO"));
    }
    // Timer11 (sale side) and Timer10 both lead to `timerCamposOperacao`.
    j.depois(
        [&j] { j.armaTimer(ladoDa(j).lado->venda ? TimerPortal::Timer11 : TimerPortal::Timer10); });
}

void digitaCamposOperacao(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    const RegistroWeb &r = registroDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    // `ret` selects between checking and retyping the conclusion date, and feeds `congela`.
    const bool ret = retificacao(j);
    // With RP (RF) rows the registry keeps the NBS code and the currency as registered; an
    // amendment's NBS code is never changed, and its currency is the record's.
    const bool congela = ret && (r.possuiPagamento || aditivo(j));
    const QString conclusao = dataPortal(op.conclusao);
    // Rectification reads the field first and retypes the conclusion date only when it differs.
    // Registration always types it.
    if (ret)
        j.ValorElemento(QStringLiteral("DATACONCLUSAO"), [&j, conclusao](const QString &v) {
            if (v.trimmed() != conclusao)
                j.InputValue(
                    QStringLiteral("input"), QStringLiteral("dataConclusao"), conclusao, false);
        });
    else
        j.InputValue(QStringLiteral("input"), QStringLiteral("dataConclusao"), conclusao, false);
    if (!congela) {
        j.InputValue(
            QStringLiteral("input"), QStringLiteral("codigoNbs"), nbsPortal(op.nbs), false);
        j.ObjBlur(QStringLiteral("IDCODIGONBS"));
    }
    // Country is always typed and blurred, even when the fields are frozen.
    j.InputValue(QStringLiteral("input"), QStringLiteral("idCdPaisDestino"), op.pais, true);
    j.ObjBlur(QStringLiteral("IDCDPAISDESTINO"));
    // The currency is typed only for operation 0, and only when not frozen and not an amendment.
    if (e.operacao == 0 && !congela && !aditivo(j)) {
        j.InputValue(QStringLiteral("input"), QStringLiteral("idCdMoeda"), r.moeda, true);
        j.ObjBlur(QStringLiteral("IDCDMOEDA"));
    }
    // The mode is set as the field's value, with no typing.
    j.ElementSetAttribute(
        QStringLiteral("servicoVO.tpModo"), QStringLiteral("value"), QString::number(op.modo));
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("valorServico"), valorPortal(op.valor), false);
    // The employer question exists only on sides with `digitaEmpregador`.
    if (ladoDa(j).digitaEmpregador) {
        const QString cnpj = op.cnpjEmpregador;
        j.LeElementos([&j, cnpj](const QList<ElementoPagina> &elementos) {
            for (int i = 0; i + 1 < elementos.size(); ++i) {
                if (!idIgual(elementos.at(i), "idRespostaGastoPessoal"))
                    continue;
                const QString resposta = elementos.at(i + 1).texto.trimmed();
                // The answer is chosen from the CNPJ: "Sim" plus the CNPJ when one is known, "Não"
                // when it is empty. If no radio label matches, nothing is clicked.
                if (resposta == QStringLiteral("Sim") && !cnpj.isEmpty()) {
                    j.ClicaPosicao(i);
                    j.InputValue(QStringLiteral("input"),
                                 QStringLiteral("servicoVO.cnpjGastoPessoal"),
                                 cnpj,
                                 false);
                    return;
                }
                if (resposta == QStringLiteral("Não") && cnpj.isEmpty()) {
                    j.ClicaPosicao(i);
                    return;
                }
            }
        });
    }
}

// Types the operation's fields unless a refusal turned typing off, then goes on to the
// classifications.
void timerCamposOperacao(TfrmBrowser10 &j)
{
    if (estadoDa(j).digitaCampos)
        digitaCamposOperacao(j);
    j.ScrollToBottom();
    // Queued after the scroll and the typing, so the classifications see the updated page.
    j.depois([&j] { comecaEnquadramentos(j); });
}

// ---- classifications ----

void comecaEnquadramentos(TfrmBrowser10 &j)
{
    // The classification index and the pending code are reset for each pass over an operation.
    EstadoRegistroWeb &e = estadoDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    e.enquadramento = 0;
    e.enquadramentoPendente.clear();
    // An operation without classifications goes straight to the numbers (Timer3). Registration
    // first clicks the `IDRESPOSTAVINCULACAO` element, with 1 as its second argument.
    if (op.enquadramentos.isEmpty()) {
        if (!retificacao(j))
            j.ElementClick(QStringLiteral("IDRESPOSTAVINCULACAO"), 1);
        j.depois([&j] { j.armaTimer(TimerPortal::Timer3); });
        return;
    }
    const QString codigo = op.enquadramentos.first().codigo;
    // The page markup is checked for the first code. When it is absent, `IDRESPOSTAVINCULACAO` is
    // clicked with 0 before the classification loop (Timer) starts.
    j.LeMarcacao([&j, codigo](const QString &marcacao) {
        if (!paginaTemEnquadramento(marcacao, codigo))
            j.ElementClick(QStringLiteral("IDRESPOSTAVINCULACAO"), 0);
        j.depois([&j] { j.armaTimer(TimerPortal::Timer); });
    });
}

// Records an (operation id, code) pair for the final write only once, so a form that comes back
// does not add a duplicate.
void anotaEnquadramento(EstadoRegistroWeb &e, int operacao, const QString &codigo)
{
    const QPair<int, QString> item(operacao, codigo);
    if (!e.envio.enquadramentos.contains(item))
        e.envio.enquadramentos << item;
}

// Advances to the next classification. For example, with 2 classifications: after the first, 1 < 2
// arms Timer; after the second, 2 < 2 fails and Timer3 starts the numbers.
void proximoEnquadramento(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    e.enquadramentoPendente.clear();
    ++e.enquadramento;
    j.armaTimer(e.enquadramento < operacaoAtual(j).enquadramentos.size() ? TimerPortal::Timer
                                                                         : TimerPortal::Timer3);
}

// Adds the current classification unless the page lists it already (a form that came back).
void timerEnquadramento(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    // `value()` returns a default item when the index is out of range, instead of asserting.
    const EnquadramentoWeb item = op.enquadramentos.value(e.enquadramento);
    // The select takes the portal-formatted code. The raw `item.codigo` is used for the page check
    // and for the record.
    const QString codigo = inteiroPortal(item.codigo);
    const int idOperacao = op.id;
    j.ScrollToBottom();
    j.LeMarcacao([&j, item, codigo, idOperacao](const QString &marcacao) {
        EstadoRegistroWeb &e = estadoDa(j);
        // A classification already on the page is recorded and skipped without adding it again.
        if (paginaTemEnquadramento(marcacao, item.codigo)) {
            anotaEnquadramento(e, idOperacao, item.codigo);
            proximoEnquadramento(j);
            return;
        }
        j.ElementSetAttribute(
            QStringLiteral("idSelectEnquadramento"), QStringLiteral("value"), codigo);
        // The change handler runs before the number and the addition: the operations queued
        // from a reading come after everything queued before it.
        e.enquadramentoPendente = item.codigo;
        j.LeElementos([&j, item](const QList<ElementoPagina> &elementos) {
            for (int i = 0; i < elementos.size(); ++i)
                if (elementos.at(i).nome.compare(QLatin1String("idSelectEnquadramento"),
                                                 Qt::CaseInsensitive) == 0) {
                    // The change event goes to the select found by `nome`, not by id.
                    j.EventoPosicao(i, QStringLiteral("change"));
                    break;
                }
            // The RC number is typed only on sides with `digitaRC` and only for items that carry
            // one.
            if (ladoDa(j).digitaRC && !item.rc.isEmpty())
                j.InputValue(
                    QStringLiteral("input"), QStringLiteral("numeroRC"), rcPortal(item.rc), false);
            j.ElementClick(QStringLiteral("idImagemAdicionar"), -1);
        });
    });
}

// The page after an addition. A pending code arms Timer2 to verify it; with none pending, the step
// only keeps the document.
void passoEnquadramento(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    if (!estadoDa(j).enquadramentoPendente.isEmpty())
        j.armaTimer(TimerPortal::Timer2);
}

// The portal's page came back after an addition: it must list the classification now.
void timerEnquadramentoIncluido(TfrmBrowser10 &j)
{
    j.ScrollToBottom();
    j.LeMarcacao([&j](const QString &marcacao) {
        EstadoRegistroWeb &e = estadoDa(j);
        const QString codigo = e.enquadramentoPendente;
        // A missing code throws `Erro`, so the flow fails instead of writing a classification the
        // portal does not hold.
        if (!paginaTemEnquadramento(marcacao, codigo))
            throw Erro(QStringLiteral("O portal não incluiu o enquadramento %1.").arg(codigo));
        anotaEnquadramento(e, operacaoAtual(j).id, codigo);
        proximoEnquadramento(j);
    });
}

// ---- DI and RE numbers ----

void timerNumeros(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    j.ScrollToBottom();
    // Numbers restart from the first on every pass, including the one after a refusal.
    // `passoNumero` keeps them from being recorded twice.
    e.numero = 0;
    // With no numbers, registration answers with the `IDRESPOSTAVINCULACAOBENSNAO` element and
    // Timer7 saves. Otherwise the `IDRESPOSTAVINCULACAOBENSSIM` element is clicked and Timer4
    // types the numbers.
    if (op.numeros.isEmpty()) {
        if (!retificacao(j))
            j.ElementClick(QStringLiteral("IDRESPOSTAVINCULACAOBENSNAO"), 0);
        j.depois([&j] { j.armaTimer(TimerPortal::Timer7); });
        return;
    }
    j.ElementClick(QStringLiteral("IDRESPOSTAVINCULACAOBENSSIM"), 0);
    j.depois([&j] { j.armaTimer(TimerPortal::Timer4); });
}

void timerDigitaNumero(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    const OperacaoWeb &op = operacaoAtual(j);
    j.ScrollToBottom();
    // Types number `e.numero` into the DI or RE field and arms Timer5 to add it. Once all are
    // typed, it saves the operation.
    if (e.numero < op.numeros.size()) {
        const NumeroWeb &n = op.numeros.at(e.numero);
        j.InputValue(QStringLiteral("input"),
                     n.di ? QStringLiteral("novoNumeroDI") : QStringLiteral("novoNumeroRE"),
                     numeroPortal(n),
                     false);
        j.depois([&j] { j.armaTimer(TimerPortal::Timer5); });
        return;
    }
    clicaSalvarOperacao(j);
}

void timerIncluiNumero(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    // `value()` gives a default number when the index is past the end, so `titulo` falls back to
    // the RE button.
    const NumeroWeb n = operacaoAtual(j).numeros.value(e.numero);
    const QString titulo = n.di ? QStringLiteral("Incluir DI") : QStringLiteral("Incluir RE");
    j.ScrollToBottom();
    // A missing "Incluir DI/RE" button throws instead of waiting.
    j.ElementClickByTitle(titulo, 1, [titulo](bool clicou) {
        if (!clicou)
            throw Erro(QStringLiteral("Elemento \"%1\" não encontrado na página").arg(titulo));
    });
}

// The portal's page came back with the number added.
void passoNumero(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    EstadoRegistroWeb &e = estadoDa(j);
    // The handler returns without arming any timer when the record is not loaded or every
    // operation is done.
    if (!e.carregado || e.operacao >= e.registro.operacoes.size())
        return;
    const OperacaoWeb &op = operacaoAtual(j);
    if (e.numero < op.numeros.size()) {
        const QPair<int, NumeroWeb> item(op.id, op.numeros.at(e.numero));
        bool anotado = false;
        // The number is recorded only when no recorded entry has the same operation id, DI flag
        // and number.
        for (const auto &x : std::as_const(e.envio.numeros))
            anotado = anotado || (x.first == item.first && x.second.di == item.second.di &&
                                  x.second.numero == item.second.numero);
        if (!anotado)
            e.envio.numeros << item;
        // The index moves on and Timer4 runs again. For example, with two numbers: 0 is typed,
        // this step raises the index to 1, then to 2, and Timer4 saves.
        ++e.numero;
    }
    j.armaTimer(TimerPortal::Timer4);
}

void timerSemNumeros(TfrmBrowser10 &j)
{
    j.ScrollToBottom();
    clicaSalvarOperacao(j);
}

// ---- the operation saved, or brought back ----

void recusada(TfrmBrowser10 &j)
{
    EstadoRegistroWeb &e = estadoDa(j);
    if (++e.recusas > MaximoRecusas)
        throw Erro(QStringLiteral("O portal recusou a operação %1.").arg(operacaoAtual(j).id));
    // Its fields are on the form already: only the classifications and numbers are taken up.
    e.digitaCampos = false;
    // The retry goes through the same timer chain; classifications already on the page are skipped
    // there.
    j.armaTimer(TimerPortal::TimerTag);
}

// Registration: the list of operations (an element named "avancar") means the operation was
// accepted.
void passoServicoIncluido(TfrmBrowser10 &j)
{
    // Registration step for the page after saving an operation.
    j.guardaDocumento();
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        bool aceita = false;
        for (const ElementoPagina &x : elementos)
            aceita = aceita || x.nome.compare(QLatin1String("avancar"), Qt::CaseInsensitive) == 0;
        if (!aceita) {
            recusada(j);
            return;
        }
        EstadoRegistroWeb &e = estadoDa(j);
        // Moves to the next operation and resets its counters.
        ++e.operacao;
        comecaOperacao(e);
        // After the last operation, Timer6 concludes. Otherwise "adicionar" opens a blank form,
        // and `novaOperacao` lets `passoOperacoes` recognise it.
        if (e.operacao >= registroDa(j).operacoes.size()) {
            j.armaTimer(TimerPortal::Timer6);
            return;
        }
        e.novaOperacao = true;
        j.ElementClick(QStringLiteral("adicionar"), -1);
    });
}

// The last operation saved: on to the business page through the form's "Avançar" button.
void avancaParaNegocio(TfrmBrowser10 &j)
{
    // Clicks the "Avançar" input through `ElementSelect`; when nothing was clicked, it waits for
    // the next page.
    j.ElementSelect(QStringLiteral("input"), QStringLiteral("Avançar"), [&j](int clicados) {
        if (clicados < 1)
            j.aguardaPagina();
    });
}

// Rectification: the business page after a save.
void passoServicoAlterado(TfrmBrowser10 &j)
{
    // Rectification step for the page after an operation's save.
    j.guardaDocumento();
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        bool salva = false;
        bool temAvancar = false;
        for (const ElementoPagina &x : elementos) {
            // The save counts only when the page shows the text "2. Dados do Negócio".
            salva = salva || x.texto.contains(QStringLiteral("2. Dados do Negócio"));
            temAvancar = temAvancar || idIgual(x, "avancar");
        }
        if (!salva) {
            recusada(j);
            return;
        }
        EstadoRegistroWeb &e = estadoDa(j);
        ++e.operacao;
        comecaOperacao(e);
        // Opens the next operation through Timer8. After the last one, amendments use the
        // "Avançar" input; other kinds click "avancar" when the page has it, else "Alterar".
        if (e.operacao < registroDa(j).operacoes.size())
            j.armaTimer(TimerPortal::Timer8);
        else if (aditivo(j))
            avancaParaNegocio(j);
        else
            j.ElementClick(temAvancar ? QStringLiteral("avancar") : QStringLiteral("Alterar"), -1);
    });
}

// Another rectification page that also closes the current operation: it moves on to the next one,
// or to the business page after the last.
void passoTelaNegocio(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    EstadoRegistroWeb &e = estadoDa(j);
    ++e.operacao;
    comecaOperacao(e);
    if (e.operacao < registroDa(j).operacoes.size())
        j.armaTimer(TimerPortal::Timer8);
    else
        avancaParaNegocio(j);
}

// ---- business, summary and confirmation ----

void passoNegocio(TfrmBrowser10 &j)
{
    // Types the record's observations into the business page's textarea.
    j.guardaDocumento();
    const QString obs = registroDa(j).observacoes;
    j.InputValue(
        QStringLiteral("textarea"), QStringLiteral("registroVO.txInfoComplemen"), obs, false);
    // The blur runs only for non-empty observations. Timer6 then concludes.
    if (!obs.trimmed().isEmpty())
        j.ObjBlur(QStringLiteral("IDINFOCOMPLEMENTAR"));
    j.depois([&j] { j.armaTimer(TimerPortal::Timer6); });
}

// The page is read to choose the button: "incluir" when present, else "avancar".
void timerConclui(TfrmBrowser10 &j)
{
    j.ScrollToBottom();
    j.LeElementos([&j](const QList<ElementoPagina> &elementos) {
        bool incluir = false;
        for (const ElementoPagina &x : elementos)
            incluir = incluir || idIgual(x, "incluir");
        j.ElementClick(incluir ? QStringLiteral("incluir") : QStringLiteral("avancar"), -1);
    });
}

void passoResumo(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    // A summary page with the "Operações Registradas" header is sent with "enviar"; without it the
    // handler waits.
    j.GetTagValue(
        QStringLiteral("h2"), QStringLiteral("Operações Registradas"), 0, [&j](const QString &s) {
            if (!s.isEmpty())
                j.ElementClick(QStringLiteral("enviar"), -1);
            else
                j.aguardaPagina();
        });
}

// Ends the flow: it decides success, writes or logs the result, closes the window and shows the
// outcome only when the request asked for messages.
void concluiConfirmacao(TfrmBrowser10 &j, bool sucesso, const QList<ElementoPagina> &elementos)
{
    const LadoRegistroWeb &l = ladoDa(j);
    // Everything read from the window (`lMsg`, the id, the kind) is taken before `close()`.
    const bool lMsg = j.pedido().lMsg;
    const QString id = j.pedido().sID_Registro;
    const QDateTime momento = agora();
    const QString data = momento.date().toString(QStringLiteral("dd/MM/yyyy"));
    EstadoRegistroWeb &e = estadoDa(j);
    // When no id was set while loading, the request's record id is used.
    if (e.envio.id.isEmpty())
        e.envio.id = id;
    QString numero;
    if (sucesso && !retificacao(j)) {
        QStringList ids, textos;
        for (const ElementoPagina &x : elementos) {
            ids << x.id;
            textos << x.texto;
        }
        // Registration also needs the number parsed from the page's ids and texts. An empty number
        // turns the result into a failure.
        numero = numeroConfirmado(ids, textos);
        // A page without the number is no registration the record could keep.
        sucesso = !numero.isEmpty();
    }
    if (sucesso) {
        // Success writes the rectification or the registration with its number and time.
        if (retificacao(j))
            gravaRetificacaoWeb(bancoConectado(), l, e.envio, momento);
        else
            gravaRegistroWeb(bancoConectado(), l, e.envio, numero, momento);
    } else {
        // A failure writes a log row: the side's failure action text followed by today's date, for
        // example "...31/12/2024"-style dd/MM/yyyy.
        GravaLogTabela(l.lado->sigla,
                       id.trimmed(),
                       (retificacao(j) ? l.acaoRetificacaoFalha : l.acaoRegistroFalha) + data);
    }
    const bool ret = retificacao(j);
    j.close();
    if (!lMsg)
        return;
    if (sucesso)
        mensagens().informacao(ret ? l.mensagemRetificacao : textoRegistroWeb(l, numero));
    else
        mensagens().erro(ret ? l.mensagemRetificacaoFalha : l.mensagemRegistroFalha);
}

void passoConfirmacao(TfrmBrowser10 &j)
{
    const LadoRegistroWeb &l = ladoDa(j);
    // The flag is shared by two callbacks: `GetTagValue` sets it and the later `LeElementos`
    // callback reads it, since queued operations run in order.
    auto sucesso = std::make_shared<bool>(false);
    j.GetTagValue(QStringLiteral("div"),
                  retificacao(j) ? l.textoRetificado : l.textoIncluido,
                  0,
                  [sucesso](const QString &s) { *sucesso = !s.isEmpty(); });
    j.LeElementos([&j, sucesso](const QList<ElementoPagina> &elementos) {
        concluiConfirmacao(j, *sucesso, elementos);
    });
}

// The timers that type an operation, its classifications and its DI/RE numbers: the same
// chain for every kind of these flows.
void ligaTimersOperacao(FluxoPortal &f)
{
    // The chain: TimerTag types the start date, Timer10/Timer11 the fields, Timer adds each
    // classification and Timer2 checks it, Timer3 chooses the numbers, Timer4/Timer5 type and add
    // each one, Timer7 saves when there are none, and Timer6 concludes.
    f.timers[TimerPortal::TimerTag] = timerInicioOperacao;
    f.timers[TimerPortal::Timer10] = timerCamposOperacao;
    f.timers[TimerPortal::Timer11] = timerCamposOperacao;
    f.timers[TimerPortal::Timer] = timerEnquadramento;
    f.timers[TimerPortal::Timer2] = timerEnquadramentoIncluido;
    f.timers[TimerPortal::Timer3] = timerNumeros;
    f.timers[TimerPortal::Timer4] = timerDigitaNumero;
    f.timers[TimerPortal::Timer5] = timerIncluiNumero;
    f.timers[TimerPortal::Timer6] = timerConclui;
    f.timers[TimerPortal::Timer7] = timerSemNumeros;
}

// The operation's view page: back to the list.
void passoVoltar(TfrmBrowser10 &j)
{
    // Leaves the view page through "voltar".
    j.guardaDocumento();
    j.ElementClick(QStringLiteral("voltar"), -1);
}

// Builds the flow of one kind: the steps are keyed by number, and the pages those numbers mean
// come from `paginasRegistroWeb(nTipoAcao)`.
FluxoPortal fluxoRegistro(int nTipoAcao)
{
    const bool ret = retificacaoRegistroWeb(nTipoAcao);
    FluxoPortal f;
    f.paginas = [nTipoAcao](const PedidoPortal &) {
        return paginasRegistroWeb(nTipoAcao);
    };
    const auto paraInicio = [](TfrmBrowser10 &j) {
        j.navega(inicio(j));
    };
    // Step 1 navigates to the kind's start page; a later step number also returns there (11 in
    // rectification, 9 in registration).
    f.passos[1] = paraInicio;
    f.passos[2] = passoDeclarante;
    f.passos[3] = passoParte;
    f.passos[4] = passoOperacoes;
    // Rectification adds steps for the opened operation, item deletion (12–14) and the view page,
    // plus the Timer8 and TimerExcl timers. Its numbering therefore differs from registration's
    // from step 5 on.
    if (ret) {
        f.passos[5] = passoOperacaoAberta;
        f.passos[6] = passoServicoAlterado;
        f.passos[7] = passoNegocio;
        f.passos[8] = passoResumo;
        f.passos[9] = passoConfirmacao;
        f.passos[10] = passoVoltar;
        f.passos[11] = paraInicio;
        f.passos[12] = passoItemExcluido;
        f.passos[13] = passoItemExcluido;
        f.passos[14] = passoItemExcluido;
        f.passos[15] = passoTelaNegocio;
        f.passos[16] = passoEnquadramento;
        f.passos[17] = passoNumero;
        f.passos[18] = passoNumero;
        f.timers[TimerPortal::Timer8] = timerAbreOperacao;
        f.timers[TimerPortal::TimerExcl] = timerExclui;
    } else {
        f.passos[5] = passoServicoIncluido;
        f.passos[6] = passoNegocio;
        f.passos[7] = passoResumo;
        f.passos[8] = passoConfirmacao;
        f.passos[9] = paraInicio;
        f.passos[10] = passoEnquadramento;
        f.passos[11] = passoNumero;
        f.passos[12] = passoNumero;
    }
    // The party and link timers are shared by both tables: TimerExcl3 → TimerExcl2 → Timer12 →
    // Timer9.
    f.timers[TimerPortal::TimerExcl3] = timerMotivoNif;
    f.timers[TimerPortal::TimerExcl2] = timerVinculo;
    f.timers[TimerPortal::Timer12] = timerMostraTipoVinculo;
    f.timers[TimerPortal::Timer9] = timerTipoVinculo;
    ligaTimersOperacao(f);
    return f;
}

} // namespace PassosRegistroWeb

using namespace PassosRegistroWeb;

void registraFluxosRegistro()
{
    // Kinds 10, 11, 14 and 15 use this file's flow; `retificacaoRegistroWeb` decides per kind
    // whether it is the rectification table.
    for (int k : {10, 11, 14, 15})
        registraFluxo(k, fluxoRegistro(k));
    // Kinds 16 to 19 get their flows from `fluxoAditivo`.
    for (int k : {16, 17, 18, 19})
        registraFluxo(k, fluxoAditivo(k));
}
