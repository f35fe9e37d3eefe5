/*
 * Drives the portal's RPC inclusion in the browser window: fluxoRPC maps page numbers to page
 * steps and four timer kinds to timer handlers. The page steps fill the include, presence and data
 * pages, and passoDados loads the RPC's operations and answers the first one. The timers then walk
 * the operations in order. TimerTag answers an operation, Timer types its NBS code, value and each
 * classification, Timer2 clicks the add image, and Timer3 waits for the page, then loops back to
 * Timer or includes the operation and moves on. They share j.estado().rpc: the operation index,
 * the classification index, nOperacaoRPC, the page count before a click and the end flag. The rest
 * converts database values to the text the portal expects and reads the RPC header and operations.
 */
#include "portal/FluxoRPC.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "portal/LotePortal.h"
#include "portal/PortalFluxos.h"
#include "portal/PortalPassos.h"
#include "portal/RegistroPortal.h"
#include "portal/uBrowser10.h"

#include <QLocale>

namespace {

QString texto(const QVariant &v)
{
    // A null column gives a null QString, so callers can tell a missing value from an empty one.
    return v.isNull() ? QString() : v.toString();
}

// The classification list of the current operation, or null when the operations ran out.
const OperacaoRPC *operacaoAtual(const TfrmBrowser10 &j)
{
    const EstadoRPC &r = j.estado().rpc;
    // An index past the last operation gives nullptr, which each timer treats as the end of the
    // operations.
    return r.operacao < r.operacoes.size() ? &r.operacoes[r.operacao] : nullptr;
}

// A click that leads to another page: the next timer waits for that page.
void clicaENavega(TfrmBrowser10 &j, const QString &id, int indice)
{
    // The page count is taken before the click, so a page that loads quickly is still seen as new
    // by esperaPagina.
    j.estado().rpc.cargaAntesDoClique = j.paginasCarregadas();
    j.ElementClick(id, indice);
}

// True when the page a click led to has not arrived yet: the timer runs again later, no longer
// than the page limit.
bool esperaPagina(TfrmBrowser10 &j, TimerPortal t)
{
    EstadoRPC &r = j.estado().rpc;
    // -1 means no click is pending. A pending click waits until the count has grown and nothing is
    // loading. The count is then reset so that later calls of the same timer go straight on.
    if (r.cargaAntesDoClique >= 0 &&
        (j.paginasCarregadas() <= r.cargaAntesDoClique || j.carregando())) {
        j.aguardaPagina();
        j.armaTimer(t);
        return true;
    }
    r.cargaAntesDoClique = -1;
    return false;
}

// The first answer for an operation: "yes, it has classifications", or its NBS position typed
// and left so that the portal fills the operation's page.
void respondeOperacao(TfrmBrowser10 &j, const OperacaoRPC &op)
{
    // "Yes" navigates, so its click is tracked. Typing the NBS position and leaving the field does
    // not navigate, so no page wait is set.
    if (!op.enquadramentos.isEmpty()) {
        clicaENavega(j, QStringLiteral("idRespostaEnquadramentoSim"), -1);
        return;
    }
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("posicaoNbsVO.posicaoNbsFormatado"),
                 posicaoNBSPortal(op.nbs),
                 false);
    j.ObjBlur(QStringLiteral("IDCODIGOPOSICAONBS"));
}

// The operations ran out: the rest is the user's. The older window says so once.
void terminaOperacoes(TfrmBrowser10 &j)
{
    EstadoRPC &r = j.estado().rpc;
    // Several timers can reach the end. fim makes the window release and the old window's message
    // happen only once.
    if (r.fim)
        return;
    r.fim = true;
    j.liberaJanela();
    if (j.pedido().lJanelaAntiga)
        mensagens().informacao(QStringLiteral("Parou!"));
}

void proximaOperacao(TfrmBrowser10 &j)
{
    EstadoRPC &r = j.estado().rpc;
    // The classification index restarts for the new operation, and TimerTag answers the operation
    // on its next tick.
    ++r.operacao;
    r.enquadramento = 0;
    j.armaTimer(TimerPortal::TimerTag);
}

// ---- page steps ----

void passoInclusao(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    // sVend_RVS holds the seller's CNPJ that lancaRPC read from ADQ_VEND.
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("cnpjDomiciliada"),
                 j.pedido().sVend_RVS.trimmed(),
                 false);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

void passoNovoRPC(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    j.ElementClick(QStringLiteral("avancar"), -1);
}

CabecalhoRPC cabecalho(const TfrmBrowser10 &j)
{
    // The header is read again at each step, so an RPC removed mid-flow throws Erro and stops the
    // step.
    const std::optional<CabecalhoRPC> c = leCabecalhoRPC(bancoConectado(), j.pedido().sID_Registro);
    if (!c)
        throw Erro(QStringLiteral("RPC %1 não encontrado").arg(j.pedido().sID_Registro.trimmed()));
    return *c;
}

void passoPresenca(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    const CabecalhoRPC c = cabecalho(j);
    const PresencaRPC &p = c.presenca;
    // Read before anything is typed: a country that is not a number stops the step.
    const QString pais = inteiroPortal(p.pais);
    const auto entrada = [&j](const QString &nome, const QString &valor, bool porId = false) {
        j.InputValue(QStringLiteral("input"), nome, valor, porId);
    };
    entrada(QStringLiteral("rpcVO.nmPresencaComercial"), p.nome.trimmed());
    // The address comes from the request, built at launch from the presence's parts, and not from
    // the header read here.
    entrada(QStringLiteral("rpcVO.edPresencaComercial"), j.pedido().sEnderecoParte.trimmed());
    // The country is typed by id into its field, then written, as an integer, into the value of
    // rpcVO.cdPaisPresenca.
    entrada(QStringLiteral("idCdPaisPresComercial"), p.pais.trimmed(), true);
    j.ElementSetAttribute(QStringLiteral("rpcVO.cdPaisPresenca"), QStringLiteral("value"), pais);
    entrada(QStringLiteral("rpcVO.nrNif"), p.nif.trimmed());
    const QString motivo = motivoNifPortal(p.motivoNif);
    // motivoNifPortal gives an element id to click. An empty result clicks nothing.
    if (!motivo.isEmpty())
        j.ElementClick(motivo, -1);
    const QString tipo =
        tipoEmpresaPortal(c.vinculoEmpresa, c.tipoEmpresa, p.tipoEmpresa, j.pedido().lJanelaAntiga);
    // An empty type, for a value out of range or not an integer, leaves the page's type as it is.
    if (!tipo.isEmpty())
        j.ElementSetAttribute(QStringLiteral("rpcVO.tpEmpresa"), QStringLiteral("value"), tipo);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

void passoDados(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    const CabecalhoRPC c = cabecalho(j);
    j.ElementSetAttribute(QStringLiteral("rpcVO.anoOperacao"), QStringLiteral("value"), c.ano);
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("rpcVO.receitaTotalFormatada"), c.receita, false);
    EstadoRPC &r = j.estado().rpc;
    // The whole RPC state is reset here, setting the operation and classification indexes back to
    // the start, before the operations are loaded. nOperacaoRPC is 1-based and marks the first
    // operation as already answered. With no operations, TimerTag finds none and ends the flow.
    r = EstadoRPC{};
    r.operacoes = leOperacoesRPC(bancoConectado(), c.id);
    if (!r.operacoes.isEmpty()) {
        r.nOperacaoRPC = 1;
        respondeOperacao(j, r.operacoes.first());
    }
    j.armaTimer(TimerPortal::TimerTag);
}

// ---- timers ----

// The operation step: answers the current operation, or finds it answered and starts its
// classifications.
void timerOperacao(TfrmBrowser10 &j)
{
    if (esperaPagina(j, TimerPortal::TimerTag))
        return;
    // Each answer disarms TimerTag so it does not fire again until proximaOperacao re-arms it.
    j.desarmaTimer(TimerPortal::TimerTag);
    EstadoRPC &r = j.estado().rpc;
    const OperacaoRPC *op = operacaoAtual(j);
    if (!op) {
        terminaOperacoes(j);
        return;
    }
    // The current operation is already answered and has classifications, so the page is the one
    // after "yes": its classifications start. Otherwise the operation is answered here and marked
    // as answered.
    if (!op->enquadramentos.isEmpty() && r.operacao + 1 == r.nOperacaoRPC) {
        r.enquadramento = 0;
        j.armaTimer(TimerPortal::Timer);
        return;
    }
    r.nOperacaoRPC = r.operacao + 1;
    r.enquadramento = 0;
    respondeOperacao(j, *op);
    j.armaTimer(TimerPortal::Timer);
}

// The classification step: the operation's NBS code and value with its first classification,
// then each classification with its RC number. An operation without classifications gets its
// NBS code and value and is included with the page's first "incluir".
void timerEnquadramento(TfrmBrowser10 &j)
{
    if (esperaPagina(j, TimerPortal::Timer))
        return;
    j.desarmaTimer(TimerPortal::TimerTag);
    EstadoRPC &r = j.estado().rpc;
    const OperacaoRPC *op = operacaoAtual(j);
    if (!op) {
        terminaOperacoes(j);
        return;
    }
    // The NBS code and value are typed only with the first classification; later classifications
    // keep them on the page.
    if (r.enquadramento == 0) {
        j.InputValue(QStringLiteral("input"),
                     QStringLiteral("operacaoVO.cdNbsFormatado"),
                     nbsPortal(op->nbs.trimmed()),
                     false);
        j.ObjBlur(QStringLiteral("IDCODIGONBS"));
        j.InputValue(QStringLiteral("input"),
                     QStringLiteral("operacaoVO.valorFaturadoFormatado"),
                     op->valor.trimmed(),
                     false);
        j.ObjBlur(QStringLiteral("IDVALORFATURADO"));
    }
    if (op->enquadramentos.isEmpty()) {
        // The first "incluir" adds an operation without classifications. The page wait is set
        // before proximaOperacao re-arms TimerTag.
        clicaENavega(j, QStringLiteral("incluir"), 0);
        proximaOperacao(j);
        return;
    }
    if (r.enquadramento >= op->enquadramentos.size())
        return; // the operation's last classification is being added
    const EnquadramentoRPC &e = op->enquadramentos[r.enquadramento];
    const QString codigo = inteiroPortal(e.codigo);
    j.ElementSetAttribute(
        QStringLiteral("operacaoEnquadVO.cdEnquadramento"), QStringLiteral("value"), codigo);
    // The select's change handler takes the code; the RC number is typed after it.
    const QString rc = rcPortal(e.rc);
    // The element list arrives later in the callback, so rc is captured by value while j lives on.
    // The select's id is compared without letter case, and its change event fires at its position
    // before the RC number is typed.
    j.LeElementos([&j, rc](const QList<ElementoPagina> &elementos) {
        for (int i = 0; i < elementos.size(); ++i)
            if (elementos[i].id.toUpper() == QLatin1String("IDSELECTENQUADRAMENTO")) {
                j.EventoPosicao(i, QStringLiteral("change"));
                break;
            }
        j.InputValue(
            QStringLiteral("input"), QStringLiteral("operacaoEnquadVO.nrRcFormatado"), rc, false);
        j.ScrollToBottom();
        // The image is clicked only once all of this has been typed.
        j.depois([&j] { j.armaTimer(TimerPortal::Timer2); });
    });
    // The index moves on now, before the callback runs, so Timer3 sees it already past the
    // classification just typed. Timer is disarmed until Timer3 re-arms it.
    ++r.enquadramento;
    j.desarmaTimer(TimerPortal::Timer);
}

// Adds the classification typed: the page's fourth image.
void timerAdicionaEnquadramento(TfrmBrowser10 &j)
{
    // The count is recorded before the image click, so Timer3's esperaPagina waits for the page
    // the add produces.
    j.estado().rpc.cargaAntesDoClique = j.paginasCarregadas();
    j.ElementClickByTag(QStringLiteral("img"), 4);
    j.armaTimer(TimerPortal::Timer3);
    j.desarmaTimer(TimerPortal::Timer2);
}

// After a classification was added: the next one, or the operation is included with the
// page's second "incluir" and the next operation starts.
void timerAposEnquadramento(TfrmBrowser10 &j)
{
    if (esperaPagina(j, TimerPortal::Timer3))
        return;
    EstadoRPC &r = j.estado().rpc;
    const OperacaoRPC *op = operacaoAtual(j);
    j.desarmaTimer(TimerPortal::Timer3);
    if (!op) {
        terminaOperacoes(j);
        return;
    }
    // Because the index was already advanced, fewer than the total means more classifications
    // remain. With two classifications: the index goes 0 to 1, this sends back to Timer, then 1 to
    // 2, and 2 is not below 2, so the operation is included.
    if (r.enquadramento < op->enquadramentos.size()) {
        j.armaTimer(TimerPortal::Timer);
        j.desarmaTimer(TimerPortal::Timer2);
        j.desarmaTimer(TimerPortal::TimerTag);
        return;
    }
    j.desarmaTimer(TimerPortal::Timer);
    j.desarmaTimer(TimerPortal::Timer2);
    // The second "incluir" (index 1) includes an operation with classifications, and its page wait
    // is set before the next operation starts.
    clicaENavega(j, QStringLiteral("incluir"), 1);
    proximaOperacao(j);
}

// An error of the operation step ends the window with the protocol steps' text.
AcaoPortal comTextoProtocolo(AcaoPortal acao)
{
    // An Erro thrown by the step goes to falhaAutomacao with its text and the matching protocol
    // text, instead of leaving the handler.
    return [acao](TfrmBrowser10 &j) {
        try {
            acao(j);
        } catch (const Erro &e) {
            j.falhaAutomacao(e.texto(), textoErroProtocolo(e.texto().trimmed()));
        }
    };
}

FluxoPortal fluxoRPC()
{
    FluxoPortal f;
    f.paginas = [](const PedidoPortal &p) {
        QStringList l{QStringLiteral("/Siscoserv/rpcIncluir.do"),
                      QStringLiteral("/Siscoserv/rpcCriaNovoRPC.do"),
                      QStringLiteral("/Siscoserv/rpcInformarAtendimentoNormativo.do"),
                      QStringLiteral("/Siscoserv/rpcInformarDadosRPC.do"),
                      QStringLiteral("/Siscoserv/rpcMudarRespostaEnquadramento.do"),
                      QStringLiteral("/Siscoserv/rpcAdicionarOpEnquadramento.do")};
        // The old window's list stops at the classification page. Only the newer window lists
        // salvarResponsavel.do.
        if (!p.lJanelaAntiga)
            l << QStringLiteral("/Siscoserv/salvarResponsavel.do");
        return l;
    };
    f.primeiraPagina = QStringLiteral("/Siscoserv/rpcIncluir.do");
    f.passos.insert(2, passoInclusao);
    f.passos.insert(3, passoNovoRPC);
    f.passos.insert(4, passoPresenca);
    f.passos.insert(5, passoDados);
    f.passos.insert(6, [](TfrmBrowser10 &j) { j.guardaDocumento(); });
    // The classification added: the step timer that clicked the image goes on once the page
    // is there, so that no timer acts on a page still loading.
    f.passos.insert(7, [](TfrmBrowser10 &j) { j.guardaDocumento(); });
    // Step 8 sends the window back to rpcIncluir.do.
    f.passos.insert(8,
                    [](TfrmBrowser10 &j) { j.navega(QStringLiteral("/Siscoserv/rpcIncluir.do")); });
    // Only the operation timer is wrapped, so an Erro from the other timers is not turned into a
    // window failure here.
    f.timers.insert(TimerPortal::TimerTag, comTextoProtocolo(timerOperacao));
    f.timers.insert(TimerPortal::Timer, timerEnquadramento);
    f.timers.insert(TimerPortal::Timer2, timerAdicionaEnquadramento);
    f.timers.insert(TimerPortal::Timer3, timerAposEnquadramento);
    return f;
}

} // namespace

void registraFluxoRPC()
{
    registraFluxo(TipoAcaoRPC, fluxoRPC());
}

// ---- what is typed ----

QString posicaoNBSPortal(const QString &nbs)
{
    const QString n = nbs.trimmed();
    // The first character, a dot, then the next four characters: "101011100" becomes "1.0101". A
    // shorter code gives a shorter text, and an empty one gives ".".
    return n.left(1) + QLatin1Char('.') + n.mid(1, 4);
}

QString valorEdicaoPortal(const QVariant &valor)
{
    // A null or blank value is typed as nothing.
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double v = valor.toDouble(&ok);
    if (!ok)
        return valor.toString().trimmed();
    // The C locale gives two decimals with a dot: 1234.5 becomes "1234.50", then "1234,50" once
    // the dot becomes a comma.
    return QLocale::c()
        .toString(v, 'f', 2)
        .remove(QLatin1Char(','))
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

QString tipoEmpresaPortal(const QVariant &vinculoEmpresa,
                          const QVariant &tipoEmpresaRPC,
                          const QVariant &tipoEmpresaPresenca,
                          bool janelaAntiga)
{
    // Codes 1 to 4 map to F, S, C and O. The empty entry fills index 0, which no accepted code
    // reaches.
    static const QStringList letras{QString(),
                                    QStringLiteral("F"),
                                    QStringLiteral("S"),
                                    QStringLiteral("C"),
                                    QStringLiteral("O")};
    const auto letra = [](const QVariant &v, int maximo) {
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return QString();
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok && n >= 1 && n <= maximo ? letras[n] : QString();
    };
    // The old window uses the presence's type, 1 to 3. The newer one uses the link code, 1 to 4,
    // when it is filled, and otherwise the RPC's own type, 1 to 3. A vinculo of 4 gives "O", while
    // a presence type of 4 in the old window gives empty.
    if (janelaAntiga)
        return letra(tipoEmpresaPresenca, 3);
    if (!vinculoEmpresa.isNull() && !vinculoEmpresa.toString().trimmed().isEmpty())
        return letra(vinculoEmpresa, 4);
    return letra(tipoEmpresaRPC, 3);
}

// ---- what is read ----

std::optional<CabecalhoRPC> leCabecalhoRPC(QSqlDatabase db, const QString &idRpc)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_RPC, ID_VENDEDOR, ID_PRESENCA, ANO_APURACAO, VR_TOTAL, "
                              "VINCULO_EMPRESA, TIPO_EMPRESA FROM RPC WHERE ID_RPC = :id"));
    c.bind(QStringLiteral(":id"), idRpc.trimmed());
    c.executa();
    // No RPC row gives none, and lancaRPC then stops without a message.
    if (!c.proximo())
        return std::nullopt;
    CabecalhoRPC r;
    r.id = c.valor(0).toString();
    const QVariant vendedor = c.valor(1);
    const QVariant presenca = c.valor(2);
    r.ano = texto(c.valor(3));
    r.receita = valorEdicaoPortal(c.valor(4));
    r.vinculoEmpresa = c.valor(5);
    r.tipoEmpresa = c.valor(6);

    // The seller and the presence are both rows of ADQ_VEND, each looked up by its own id. A null
    // id or a missing row leaves that part at its defaults: vendedorEncontrado false, or an empty
    // presence.
    const QString sqlParte = QStringLiteral("SELECT %1 FROM ADQ_VEND WHERE ID_ADQ_VEND = :id");
    if (!vendedor.isNull()) {
        Consulta v(db, sqlParte.arg(QStringLiteral("CNPJ_CPF")));
        v.bind(QStringLiteral(":id"), vendedor);
        v.executa();
        if (v.proximo()) {
            r.vendedorEncontrado = true;
            r.cnpjVendedor = texto(v.valor(0)).trimmed();
        }
    }
    if (!presenca.isNull()) {
        Consulta p(db,
                   sqlParte.arg(QStringLiteral("NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, "
                                               "CIDADE, UF, ID_PAIS, NIF, MOTIVO_NIF, "
                                               "TIPO_EMPRESA")));
        p.bind(QStringLiteral(":id"), presenca);
        p.executa();
        if (p.proximo()) {
            const auto t = [&p](int i) {
                return texto(p.valor(i));
            };
            r.presenca.nome = t(0);
            // The address is assembled from its six stored parts by enderecoParte.
            r.presenca.endereco = enderecoParte(t(1), t(2), t(3), t(4), t(5), t(6));
            r.presenca.pais = t(7);
            r.presenca.nif = t(8);
            r.presenca.motivoNif = p.valor(9);
            r.presenca.tipoEmpresa = p.valor(10);
        }
    }
    return r;
}

QList<OperacaoRPC> leOperacoesRPC(QSqlDatabase db, const QString &idRpc)
{
    QList<OperacaoRPC> l;
    Consulta o(db,
               QStringLiteral("SELECT ID_OPERACAO, ID_NBS, VR_FATURA FROM RPC_OPERACAO "
                              "WHERE ID_RPC = :id ORDER BY ID_OPERACAO"));
    o.bind(QStringLiteral(":id"), idRpc);
    o.executa();
    while (o.proximo())
        l << OperacaoRPC{o.valor(0).toInt(), texto(o.valor(1)), valorEdicaoPortal(o.valor(2)), {}};
    // One prepared query serves every operation: it is bound again and run once per operation,
    // giving each its classifications in id order.
    Consulta e(
        db,
        QStringLiteral("SELECT ID_ENQUADRAMENTO, NUMERO_RC FROM RPC_ENQUADRAMENTO "
                       "WHERE ID_RPC = :id AND ID_OPERACAO = :op ORDER BY ID_ENQUADRAMENTO"));
    for (OperacaoRPC &op : l) {
        e.bind(QStringLiteral(":id"), idRpc);
        e.bind(QStringLiteral(":op"), op.numero);
        e.executa();
        while (e.proximo())
            op.enquadramentos << EnquadramentoRPC{texto(e.valor(0)), texto(e.valor(1))};
    }
    return l;
}

// ---- launch ----

void TfrmBrowser10::lancaRPC(const PedidoPortal &pedido)
{
    const QString &sID_RPC = pedido.sID_Registro;
    const bool janelaAntiga = pedido.lJanelaAntiga;
    const std::optional<CabecalhoRPC> c = leCabecalhoRPC(bancoConectado(), sID_RPC);
    if (!c)
        return;
    // Without a seller row the flow cannot type the CNPJ, so the user is told and the portal is
    // not opened.
    if (!c->vendedorEncontrado) {
        mensagens().erro(QStringLiteral("RPC ") + sID_RPC.trimmed() +
                         QStringLiteral(" não possui Vendedor informado!"));
        return;
    }
    // A fresh request is built, so only the old-window choice is taken from the caller's.
    PedidoPortal p;
    p.nTipoAcao = TipoAcaoRPC;
    p.sID_Registro = c->id;
    p.sVend_RVS = c->cnpjVendedor;
    p.sEnderecoParte = c->presenca.endereco;
    p.lJanelaAntiga = janelaAntiga;
    p.lMsg = false; // the flow ends with no batch message
    // The old window starts from the application host, the newer one from the logon host, both
    // followed by CaminhoLogonRPC.
    p.sURL = (janelaAntiga ? sessao().sHostAplicacao : sessao().sHostLogon) + CaminhoLogonRPC;
    AbrePortal(p);
}
