/*
 * A modal dialog that drives the portal's web pages through Qt WebEngine for one request. Each
 * page that finishes loading, in the top document or in a frame found by polling, is matched
 * against the flow's step table, and the flow kind's action for that step runs. Actions reach the
 * page through a queue of scripts run one at a time, with local actions between them, so each one
 * waits for the previous result. Single-shot timers armed by the steps run the flow's timer
 * actions, and a time limit watches page loads and the file chooser. The page's dialogs, downloads
 * and certificate requests come back to the window, and the first failure shows one box, logs a
 * line and closes the window.
 */
#include "portal/uBrowser10.h"
#include "ui_uBrowser10.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "platform/Ajustes.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "portal/FluxosLote.h"
#include "portal/LotePortal.h"
#include "portal/PaginaScripts.h"
#include "portal/PortalDialogos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QSslCertificate>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

// The window now running. As a QPointer it becomes null when that window is freed, and encerra
// clears it when it still points at the window that ends.
QPointer<TfrmBrowser10> frmBrowser10;

namespace {

// The profile set by definePerfil for windows built without one. As a QPointer, a deleted profile
// falls back to the default profile.
QPointer<QWebEngineProfile> g_perfil;

// The page answers the browser's own dialogs through the window instead of showing them.
class PaginaPortal : public QWebEnginePage
{
public:
    PaginaPortal(QWebEngineProfile *perfil, QObject *parent)
        : QWebEnginePage(perfil, parent)
    {
    }

    // Set by the window after construction. When unset, the chooser gets no files, a confirmation
    // is answered Cancel and an alert is dropped.
    std::function<QStringList()> arquivos;
    std::function<bool(const QString &)> confirma;
    std::function<void(const QString &)> alerta;

protected:
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        // An empty list cancels the page's file chooser.
        return arquivos ? arquivos() : QStringList();
    }
    bool javaScriptConfirm(const QUrl &, const QString &msg) override
    {
        return confirma && confirma(msg);
    }
    void javaScriptAlert(const QUrl &, const QString &msg) override
    {
        if (alerta)
            alerta(msg);
    }
    bool javaScriptPrompt(const QUrl &,
                          const QString &msg,
                          const QString &padrao,
                          QString *resultado) override
    {
        // The prompt starts with the page's default text. The typed text replaces the result only
        // when the user accepts, and a refusal or a failing message service makes the page's
        // prompt return null.
        QString valor = padrao;
        bool ok = false;
        try {
            ok = mensagens().entrada(Mensagens::tituloPadrao(), msg, valor);
        } catch (const std::exception &) {
            ok = false; // an exception must not cross into the browser engine
        }
        if (ok && resultado)
            *resultado = valor;
        return ok;
    }
};

} // namespace

// Each window owns one PaginaPortal on the profile it is given. Without one, it uses the profile
// set by definePerfil, and failing that the default profile.
TfrmBrowser10::TfrmBrowser10(const PedidoPortal &pedido, QWidget *parent, QWebEngineProfile *perfil)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmBrowser10>())
    , m_pedido(pedido)
{
    ui->setupUi(this);
    m_manualPermitido = manualPermitido(compilacaoDeTeste(), sessao().sPermissoes);
    // Closing frees the window, so any code that may outlive a close holds it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    if (!perfil)
        perfil = g_perfil ? g_perfil.data() : QWebEngineProfile::defaultProfile();
    m_perfil = perfil;
    auto *pagina = new PaginaPortal(perfil, this);
    // The page's dialog hooks are the window's own methods, so the expected-message and
    // expected-upload flags set by the steps decide the answers.
    pagina->arquivos = [this] {
        return escolheArquivos();
    };
    pagina->confirma = [this](const QString &t) {
        return confirmaMensagem(t);
    };
    pagina->alerta = [this](const QString &t) {
        mostraAlerta(t);
    };
    m_pagina = pagina;
    ui->WebBrowser->setPage(m_pagina);

    connect(m_pagina, &QWebEnginePage::loadingChanged, this, &TfrmBrowser10::aoCarregar);
    // The load progress (0 to 100) is passed to the bar through posicaoProgresso.
    connect(m_pagina, &QWebEnginePage::loadProgress, this, [this](int p) {
        ui->pbWebBrowser->setValue(posicaoProgresso(p, 100));
    });
    connect(m_pagina, &QWebEnginePage::linkHovered, this, [this](const QUrl &u) {
        ui->lblStatus->setText(QLatin1Char(' ') + u.toString());
    });
    connect(
        m_pagina, &QWebEnginePage::selectClientCertificate, this, &TfrmBrowser10::aoCertificado);
    // The download signal belongs to the profile, which other windows may share, so aoDownload
    // keeps only this page's downloads.
    connect(perfil, &QWebEngineProfile::downloadRequested, this, &TfrmBrowser10::aoDownload);

    // Every flow timer shares the one interval read from Ajustes::timerBrowser when the window is
    // built. Each is single-shot, so a step must arm it again, and timer i runs disparaTimer for
    // TimerPortal(i).
    const int intervalo = Ajustes::timerBrowser();
    for (int i = 0; i < NumeroTimersPortal; ++i) {
        QTimer &t = m_timers[i];
        t.setObjectName(nomeTimer(TimerPortal(i)));
        t.setSingleShot(true);
        t.setInterval(intervalo);
        connect(&t, &QTimer::timeout, this, [this, i] { disparaTimer(TimerPortal(i)); });
    }
    // The time limit is single-shot, and its interval is set at each start by armaLimite.
    m_limite.setSingleShot(true);
    // While the native file chooser is awaited, the click is repeated every 500 ms.
    m_repeteClique.setInterval(500);
    connect(&m_repeteClique, &QTimer::timeout, this, &TfrmBrowser10::repeteCliqueSeletor);
    connect(&m_limite, &QTimer::timeout, this, &TfrmBrowser10::semResposta);
    // Frame polling runs every 250 ms once a page of a flow kind has loaded.
    m_quadros.setInterval(250);
    connect(&m_quadros, &QTimer::timeout, this, &TfrmBrowser10::olhaQuadros);

    // The return-file import reads its transformation files from the folder in CONFIG.
    if (TDM *dm = TDM::instancia(); dm && dm->sqlCon.conectado()) {
        try {
            m_estado.sPastaXTR = pastaXTR(dm->config(QStringLiteral("ARQ_XTR")).toString());
        } catch (const Erro &e) {
            // A failure reading the folder shows its box, and the window is still built.
            mensagens().erro(e.texto());
        }
    }
}

TfrmBrowser10::~TfrmBrowser10()
{
    // Stops every timer and empties the queue, so that no callback acts on a window being
    // destroyed.
    encerra();
    // The page belongs to its profile's browser context and must go before the profile does.
    ui->WebBrowser->setPage(nullptr);
    // The page is a child of the window, but it is deleted here explicitly, while the profile it
    // needs still exists.
    delete m_pagina;
}

void TfrmBrowser10::definePerfil(QWebEngineProfile *perfil)
{
    // Only windows built after this call use the new profile.
    g_perfil = perfil;
}

void TfrmBrowser10::AbrePortal(const PedidoPortal &pedido)
{
    // The window has the active window as its parent and frees itself when closed.
    auto *janela = new TfrmBrowser10(pedido, QApplication::activeWindow());
    frmBrowser10 = janela;
    // Blocks until the window closes.
    janela->exec();
}

namespace {

bool recusa(const QString &texto)
{
    // Shows the refusal and returns false, so a check can return its result directly.
    mensagens().erro(texto);
    return false;
}

bool tipoDoFluxo(int nTipoAcao, TipoLote tipo, bool envio)
{
    // A batch-sending launch needs a sending flow kind and the other launches need a query kind.
    // In both cases the batch type must be valid for the kind, otherwise the refusal names the
    // kind.
    if ((envio ? fluxoEnvioLote(nTipoAcao) : fluxoConsultaLote(nTipoAcao)) &&
        tipoLoteValido(nTipoAcao, tipo))
        return true;
    return recusa(QStringLiteral("Tipo de lote inválido para a opção %1").arg(nTipoAcao));
}

} // namespace

namespace {

bool opcaoDoEnvio(int nTipoAcao, std::initializer_list<int> esperadas)
{
    // Accepts the kind only when it is one of the launch's listed kinds; for example
    // EnviarAditivoRAS takes 16 or 18, and 17 is refused.
    for (const int k : esperadas)
        if (nTipoAcao == k)
            return true;
    return recusa(QStringLiteral("Opção %1 inválida para este envio").arg(nTipoAcao));
}

// Whether the request's flow kind belongs to its launch; a refusal has been shown.
bool aceitaPedido(const PedidoPortal &p)
{
    // Abrir and EnviarRPC accept any flow kind.
    switch (p.lancamento) {
    case Lancamento::Abrir:
    case Lancamento::EnviarRPC:
        return true;
    case Lancamento::EnviarLote:
        if (!tipoDoFluxo(p.nTipoAcao, p.tipoLote, true))
            return false;
        // A non-empty text from recusaArquivoLote is a refusal of the batch file, and it is shown.
        if (const QString r = recusaArquivoLote(p.nTipoAcao, p.sArq_Lote); !r.isEmpty())
            return recusa(r);
        return true;
    case Lancamento::ConsultaProtocolo:
    case Lancamento::ImportaRetorno:
        return tipoDoFluxo(p.nTipoAcao, p.tipoLote, false);
    case Lancamento::EnviarRAS:
        return opcaoDoEnvio(p.nTipoAcao, {10});
    case Lancamento::EnviarRVS:
        return opcaoDoEnvio(p.nTipoAcao, {11});
    case Lancamento::RetificarRAS:
        return opcaoDoEnvio(p.nTipoAcao, {14});
    case Lancamento::RetificarRVS:
        return opcaoDoEnvio(p.nTipoAcao, {15});
    case Lancamento::EnviarAditivoRAS:
        return opcaoDoEnvio(p.nTipoAcao, {16, 18});
    case Lancamento::EnviarAditivoRVS:
        return opcaoDoEnvio(p.nTipoAcao, {17, 19});
    case Lancamento::EnviarRP:
        return opcaoDoEnvio(p.nTipoAcao, {12, 20, 22});
    case Lancamento::EnviarRF:
        return opcaoDoEnvio(p.nTipoAcao, {13, 21, 23});
    }
    // Reached only by a value outside the listed launches, and refused without a box.
    return false;
}

} // namespace

// The picked return file's import, on a window that is never shown.
bool TfrmBrowser10::importaSemMostrar(const PedidoPortal &p)
{
    // Held by a QPointer because a failure or the import itself may close the window, and closing
    // frees it.
    QPointer<TfrmBrowser10> janela = new TfrmBrowser10(p, QApplication::activeWindow());
    frmBrowser10 = janela;
    bool importou = false;
    try {
        // An Erro or any other exception becomes an automation failure, with its box, its log line
        // and the window closed, and the result stays false.
        importou = importaRetornoDaJanela(*janela);
    } catch (const Erro &e) {
        if (janela)
            janela->falhaAutomacao(e.texto());
    } catch (const std::exception &e) {
        if (janela)
            janela->falhaAutomacao(QString::fromLocal8Bit(e.what()));
    }
    // The import closes the window, which frees it; one that is left is freed here.
    if (janela) {
        janela->close();
        delete janela.data();
    }
    return importou;
}

bool TfrmBrowser10::Lanca(const PedidoPortal &pedido)
{
    // A refused request has already shown its box and opens nothing.
    if (!aceitaPedido(pedido))
        return false;
    switch (pedido.lancamento) {
    case Lancamento::ImportaRetorno:
        return importaSemMostrar(pedido);
    case Lancamento::EnviarRPC:
        // An RPC launch returns true without opening this window.
        lancaRPC(pedido);
        return true;
    default:
        // Returns true only after the modal window has closed.
        AbrePortal(pedido);
        return true;
    }
}

QWebEnginePage *TfrmBrowser10::pagina() const
{
    return m_pagina;
}

int TfrmBrowser10::intervaloTimers() const
{
    // Every flow timer has the same interval, so the first one stands for them all.
    return m_timers[0].interval();
}

void TfrmBrowser10::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first showing sizes the window and starts navigation, so a later show, such as a
    // restore, does nothing.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Sized 10 pixels narrower and 50 pixels shorter than the screen's available area.
    if (const QScreen *tela = screen())
        setFixedSize(tela->availableGeometry().width() - 10,
                     tela->availableGeometry().height() - 50);
    m_estado.nContador = 0;
    // With MANUAL as the first command-line argument and manual mode permitted, a kind that is not
    // a number leaves the window blank. A valid kind still loads the URL, and without permission
    // MANUAL is ignored.
    if (QCoreApplication::arguments().value(1) == QLatin1String("MANUAL") && m_manualPermitido &&
        !modoManual())
        return;
    // An empty URL leaves the window blank.
    if (!m_pedido.sURL.isEmpty())
        m_pagina->load(QUrl(m_pedido.sURL));
}

// The test mode of the command line: the return file and the flow kind are typed, the import
// runs after one timer interval, and the logon page is still opened. A kind that is not a
// number stops the window there: it neither imports nor navigates.
bool TfrmBrowser10::modoManual()
{
    QString arquivo;
    // A cancelled input leaves the text empty, so a cancelled kind fails the number check below.
    if (!mensagens().entrada(Mensagens::tituloPadrao(), QStringLiteral("Arquivo XML:"), arquivo))
        arquivo.clear();
    m_pedido.sArqRetorno = arquivo;
    QString opcao;
    if (!mensagens().entrada(Mensagens::tituloPadrao(), QStringLiteral("Opção:"), opcao))
        opcao.clear();
    bool ok = false;
    // Surrounding spaces are allowed: " 8 " gives kind 8, and "8a" is refused.
    const int tipo = opcao.trimmed().toInt(&ok);
    if (!ok) {
        mensagens().erro(QStringLiteral("'%1' não é um número inteiro válido").arg(opcao));
        return false;
    }
    m_pedido.nTipoAcao = tipo;
    GravaLogTabela(QStringLiteral("BROWSER"),
                   QStringLiteral("MANUAL"),
                   QStringLiteral("Importação manual (opção %1): %2").arg(tipo).arg(arquivo));
    // Timer4 runs the kind's import action after one timer interval.
    armaTimer(TimerPortal::Timer4);
    return true;
}

void TfrmBrowser10::closeEvent(QCloseEvent *e)
{
    // Both the window's close and the dialog's accept or reject end the window, so both call
    // encerra. It only stops and clears things, so a second call does no harm.
    encerra();
    QDialog::closeEvent(e);
}

void TfrmBrowser10::done(int r)
{
    encerra();
    QDialog::done(r);
}

void TfrmBrowser10::encerra()
{
    // After this, m_encerrada makes timers, queued operations, page events and late script results
    // do nothing.
    for (QTimer &t : m_timers)
        t.stop();
    m_limite.stop();
    m_repeteClique.stop();
    m_quadros.stop();
    m_fila.clear();
    m_encerrada = true;
    if (frmBrowser10 == this)
        frmBrowser10 = nullptr;
}

// ---- page-complete events ----

void TfrmBrowser10::aoCarregar(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A new load means the page awaited has come, and its address is kept for the time-limit
        // message. The limit is armed only while the flow still drives the window.
        m_carregando = true;
        m_aguardaPagina = false;
        m_enderecoPedido = info.url();
        if (!m_encerrada && !m_liberada)
            armaLimite();
        ui->lblStatus->setText(QLatin1Char(' ') + info.url().toString());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_carregando = false;
        ++m_paginasCarregadas;
        m_limite.stop();
        ui->lblStatus->clear();
        // Index -1 marks the top document, as opposed to a frame.
        paginaCompleta(info.url(), -1);
        if (!m_encerrada && m_pedido.nTipoAcao > 0)
            m_quadros.start();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_carregando = false;
        // A stopped load is not a failure: it only cancels the limit.
        m_limite.stop();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_carregando = false;
        m_limite.stop();
        // A page answered with an error status is a page the flow does not know: the flow
        // stops there. A page that could not be fetched at all would leave the flow waiting
        // for ever, so it ends the step.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
            info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain ||
            info.errorCode() == -3 /* aborted: another navigation or a download took over */)
            return;
        falhaAutomacao(info.url().toString() + QStringLiteral(": ") + info.errorString());
        return;
    }
}

void TfrmBrowser10::olhaQuadros()
{
    // One poll at a time: a poll still waiting for its script result makes the next tick do
    // nothing.
    if (m_encerrada || m_olhandoQuadros)
        return;
    m_olhandoQuadros = true;
    QPointer<TfrmBrowser10> janela(this);
    m_pagina->runJavaScript(scriptQuadros(), [janela](const QVariant &v) {
        if (!janela)
            return;
        janela->m_olhandoQuadros = false;
        // Only frames reported as new run their step, each with its own frame index.
        for (const QuadroPagina &q : leQuadros(v))
            if (q.novo && !janela->m_encerrada)
                janela->paginaCompleta(QUrl(q.endereco), q.indice);
    });
}

void TfrmBrowser10::paginaCompleta(const QUrl &url, int quadro)
{
    // A page message expected on the previous page is no longer answered automatically once any
    // page completes.
    m_estado.lAguardaMsgWeb = false;
    const int tipo = m_pedido.nTipoAcao;
    // Only kinds 1 to 23 have flows, and nothing runs once the window is ended or released.
    if (m_encerrada || m_liberada || tipo <= 0 || tipo > 23)
        return;
    try {
        const FluxoPortal *fluxo = fluxoPortal(tipo);
        const QStringList paginas =
            fluxo && fluxo->paginas ? fluxo->paginas(m_pedido) : QStringList();
        // The step table is rebuilt on each page from the session hosts, the kind's module and the
        // flow's pages. The older window has no logon host.
        m_estado.StepUrlTable =
            m_pedido.lJanelaAntiga
                ? montaTabelaPassosAntiga(sessao().sHostAplicacao, moduloDoTipo(tipo), paginas)
                : montaTabelaPassos(
                      sessao().sHostLogon, sessao().sHostAplicacao, moduloDoTipo(tipo), paginas);
        const int passo = numeroPasso(url.toString(), m_estado.StepUrlTable);
        // A page outside the table, such as an error page, is ignored, and the flow waits.
        if (passo < 0)
            return;
        // A page of the flow came, in a frame too: a step that waited for one waits no more.
        if (m_aguardaPagina) {
            m_aguardaPagina = false;
            m_limite.stop();
        }
        // The step's operations and the timers it arms work on the document it ran on.
        m_quadro = quadro;
        if (passo == 0 && m_pedido.lJanelaAntiga) {
            // The older window's start page logs on by itself; it is reloaded once, as the
            // certificate may not have been offered the first time.
            if (m_estado.nRecargasInicio++ == 0)
                m_pagina->triggerAction(QWebEnginePage::Reload);
        } else if (passo == 0) {
            passoLogon();
        } else if (passo == 1 && fluxo && fluxo->passos.contains(1)) {
            fluxo->passos.value(1)(*this);
        } else if (passo == 1) {
            if (fluxo && !fluxo->primeiraPagina.isEmpty())
                navega(fluxo->primeiraPagina);
        } else if (passo > 1 && fluxo && fluxo->passos.contains(passo)) {
            const AcaoPortal acao = fluxo->passos.value(passo);
            acao(*this);
        }
    } catch (const Erro &e) {
        // Any exception from a step ends the window through the automation failure.
        falhaAutomacao(e.texto());
    } catch (const std::exception &e) {
        falhaAutomacao(QString::fromLocal8Bit(e.what()));
    }
}

// The logon page: select the kind's module (the portal reads it in the select's change
// handler) and click the certificate image, which logs on with the user's certificate.
void TfrmBrowser10::passoLogon()
{
    const ModuloPortal modulo = moduloDoTipo(m_pedido.nTipoAcao);
    const QString host = sessao().sHostLogon;
    LeElementos([this, modulo, host](const QList<ElementoPagina> &elementos) {
        // Positions are -1 when absent. The option is selected and its change event fired before
        // the certificate image is clicked, because the portal reads the module in that handler.
        const EscolhaLogon e = escolhaLogon(elementos, modulo, host);
        if (e.opcao >= 0) {
            AtributoPosicao(e.opcao, QStringLiteral("selected"), QStringLiteral("true"));
            if (e.mudanca >= 0)
                EventoPosicao(e.mudanca, QStringLiteral("change"));
        }
        if (e.imagem >= 0)
            ClicaPosicao(e.imagem);
        else
            aguardaPagina();
    });
}

void TfrmBrowser10::guardaDocumento()
{
    if (m_quadro < 0) {
        // In the top document the current address is known at once.
        m_estado.xDocAtual = m_pagina->url();
        return;
    }
    // The frame's own address, read by script like the frames are found.
    m_estado.xDocAtual = QUrl();
    // The frame's address arrives with this queued script, so only operations queued after this
    // call see it.
    executa(QStringLiteral("Endereco"), {}, [this](const QVariant &v) {
        m_estado.xDocAtual = QUrl(v.toString());
    });
}

void TfrmBrowser10::navega(const QString &caminho)
{
    // The path is appended to the application host as it stands, with no separator added.
    m_pagina->load(QUrl(sessao().sHostAplicacao + caminho));
}

// ---- timers ----

void TfrmBrowser10::armaTimer(TimerPortal t)
{
    // Starting a running timer restarts its interval, and an ended window arms nothing.
    if (!m_encerrada)
        m_timers[int(t)].start();
}

void TfrmBrowser10::desarmaTimer(TimerPortal t)
{
    m_timers[int(t)].stop();
}

bool TfrmBrowser10::timerArmado(TimerPortal t) const
{
    return m_timers[int(t)].isActive();
}

void TfrmBrowser10::disparaTimer(TimerPortal t)
{
    const FluxoPortal *fluxo = fluxoPortal(m_pedido.nTipoAcao);
    // A kind whose flow has no action for this timer ignores it.
    if (m_encerrada || !fluxo || !fluxo->timers.contains(t))
        return;
    const AcaoPortal acao = fluxo->timers.value(t);
    try {
        // An exception from the timer's action ends the window through the automation failure.
        acao(*this);
    } catch (const Erro &e) {
        falhaAutomacao(e.texto());
    } catch (const std::exception &e) {
        falhaAutomacao(QString::fromLocal8Bit(e.what()));
    }
}

void TfrmBrowser10::liberaJanela()
{
    // Hands the window to the user: timers, the limit and frame polling stop, and m_liberada makes
    // later pages and loads leave the window alone. The operation queue and the chooser's click
    // repetition are not touched.
    for (QTimer &t : m_timers)
        t.stop();
    m_limite.stop();
    m_quadros.stop();
    m_liberada = true;
}

// ---- errors ----

void TfrmBrowser10::caixaDeFalha(std::function<QString(const QString &)> texto)
{
    // Replaces the default failure box text for every later failure of this window.
    m_caixaFalha = std::move(texto);
}

void TfrmBrowser10::falhaAutomacao(const QString &mensagem, const QString &caixa)
{
    // Only the first failure shows a box and logs a line, because it sets m_encerrada.
    if (m_encerrada)
        return;
    for (TimerPortal t : {TimerPortal::Timer,
                          TimerPortal::Timer2,
                          TimerPortal::Timer3,
                          TimerPortal::Timer4,
                          TimerPortal::Timer5,
                          TimerPortal::Timer6,
                          TimerPortal::Timer7,
                          TimerPortal::Timer8,
                          TimerPortal::TimerTag})
        desarmaTimer(t);
    m_limite.stop();
    m_fila.clear();
    // Nothing else may act while the box is open: the window is as good as closed.
    m_encerrada = true;
    // An explicit box text wins over the flow's text builder, which wins over the default
    // automation error text. The log line always carries the message itself.
    if (!caixa.isEmpty())
        mensagens().erro(caixa);
    else
        mensagens().erro(m_caixaFalha ? m_caixaFalha(mensagem) : textoErroAutomacao(mensagem));
    GravaLogArquivo(LogErroBrowser, linhaErroBrowser(m_pedido.nTipoAcao, mensagem), false);
    // Closing runs encerra and frees the window.
    close();
}

void TfrmBrowser10::aguardaPagina()
{
    // A limit already running is not restarted, so waiting again does not extend the time.
    if (m_encerrada || m_liberada || m_limite.isActive())
        return;
    // The time-limit message names the page the step looked at.
    if (m_estado.xDocAtual.isValid())
        m_enderecoPedido = m_estado.xDocAtual;
    else
        m_enderecoPedido = m_pagina->url();
    m_aguardaPagina = true;
    armaLimite();
}

// Read at every page, like every INI value, so that a changed limit holds at once.
void TfrmBrowser10::armaLimite()
{
    // For example, a limit of 30 seconds gives 30000 ms.
    m_limite.start(limitePaginaSegundos() * 1000);
}

void TfrmBrowser10::semResposta()
{
    m_aguardaPagina = false;
    const QString endereco = m_enderecoPedido.toString();
    // Stops the page's load before the failure, so nothing arrives while the box is open.
    m_pagina->triggerAction(QWebEnginePage::Stop);
    if (m_aguardaSeletor) {
        m_aguardaSeletor = false;
        m_repeteClique.stop();
        falhaAutomacao(QStringLiteral("O seletor de arquivos da página não foi aberto"));
        return;
    }
    // The seconds come from the interval last set, for example 30000 ms gives 30.
    falhaAutomacao(textoPaginaSemResposta(endereco, m_limite.interval() / 1000));
}

// ---- element operations ----

void TfrmBrowser10::executa(const QString &operacao,
                            const QJsonArray &argumentos,
                            std::function<void(const QVariant &)> resposta)
{
    if (m_encerrada)
        return;
    // The script is built now, with the frame current at this call, so a later change of frame
    // does not affect operations already queued.
    m_fila << Operacao{scriptOperacao(operacao, argumentos, m_quadro), std::move(resposta), {}};
    proximaOperacao();
}

void TfrmBrowser10::depois(std::function<void()> acao)
{
    if (m_encerrada)
        return;
    // A local action runs in queue order, after the results of every script queued before it.
    m_fila << Operacao{{}, {}, std::move(acao)};
    proximaOperacao();
}

void TfrmBrowser10::proximaOperacao()
{
    // At most one script is in flight, and m_operando stays set until its result is handled. Local
    // actions at the head run at once, until a script starts or the queue empties.
    while (!m_operando && !m_fila.isEmpty() && !m_encerrada) {
        const Operacao op = m_fila.takeFirst();
        if (op.local) {
            try {
                op.local();
            } catch (const Erro &e) {
                falhaAutomacao(e.texto());
            } catch (const std::exception &e) {
                falhaAutomacao(QString::fromLocal8Bit(e.what()));
            }
            // After a failing local action the loop ends, because the failure sets m_encerrada.
            continue;
        }
        m_operando = true;
        // Kept so that repeteCliqueSeletor can run the same script again.
        m_scriptSeletor = op.script;
        QPointer<TfrmBrowser10> janela(this);
        // The result comes later, on the event loop, and is dropped when the window has been freed
        // meanwhile.
        m_pagina->runJavaScript(op.script, [janela, resposta = op.resposta](const QVariant &r) {
            if (janela)
                janela->trataResultado(r, resposta);
        });
    }
}

void TfrmBrowser10::trataResultado(const QVariant &retorno,
                                   const std::function<void(const QVariant &)> &resposta)
{
    if (m_encerrada)
        return;
    const ResultadoOperacao r = leResultado(retorno);
    if (!r.ok) {
        // The queue is released before the failure, although the failure empties it anyway.
        m_operando = false;
        falhaAutomacao(r.erro);
        return;
    }
    if (r.nativo) {
        // The next operation waits until the chooser has been answered. A page that has not
        // been drawn yet loses the click, so it is repeated until the chooser opens.
        m_aguardaSeletor = true;
        armaLimite();
        m_repeteClique.start();
        cliqueNativo(*r.nativo);
        // A native click reports true to its callback.
        if (resposta)
            resposta(true);
        return;
    }
    try {
        if (resposta)
            resposta(r.valor);
    } catch (const Erro &e) {
        m_operando = false;
        falhaAutomacao(e.texto());
        return;
    } catch (const std::exception &e) {
        m_operando = false;
        falhaAutomacao(QString::fromLocal8Bit(e.what()));
        return;
    }
    // Only after the callback has run does the next operation start, so the callback may queue
    // more work ahead of nothing else.
    operacaoConcluida();
}

void TfrmBrowser10::repeteCliqueSeletor()
{
    // The repetition stops itself once the chooser has been answered or the window has ended.
    if (!m_aguardaSeletor || m_encerrada) {
        m_repeteClique.stop();
        return;
    }
    QPointer<TfrmBrowser10> janela(this);
    m_pagina->runJavaScript(m_scriptSeletor, [janela](const QVariant &v) {
        if (!janela || !janela->m_aguardaSeletor)
            return;
        // The rerun script's result does not touch the queue. It only clicks again while the
        // script still reports a point.
        if (const ResultadoOperacao r = leResultado(v); r.ok && r.nativo)
            janela->cliqueNativo(*r.nativo);
    });
}

void TfrmBrowser10::operacaoConcluida()
{
    m_operando = false;
    proximaOperacao();
}

void TfrmBrowser10::cliqueNativo(const QPointF &ponto)
{
    // Mouse events go to the focus proxy, the widget that renders the page, when there is one.
    QWidget *alvo = ui->WebBrowser->focusProxy();
    if (!alvo)
        alvo = ui->WebBrowser;
    // Page coordinates are scaled by the zoom, for example (100, 40) at zoom 1.25 becomes (125,
    // 50) in widget pixels.
    const QPointF local = ponto * m_pagina->zoomFactor();
    const QPointF global = alvo->mapToGlobal(local);
    QMouseEvent aperta(
        QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &aperta);
    QMouseEvent solta(
        QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &solta);
}

void TfrmBrowser10::ElementClick(const QString &sElementID, int nIndex)
{
    // Operations without a callback still hold the queue until their script result comes back.
    executa(QStringLiteral("ElementClick"), {sElementID, nIndex});
}

void TfrmBrowser10::ElementClickByTag(const QString &sTag, int nIndex)
{
    executa(QStringLiteral("ElementClickByTag"), {sTag, nIndex});
}

void TfrmBrowser10::ElementClickByTitle(const QString &sTitle,
                                        int nIndex,
                                        std::function<void(bool)> depois)
{
    executa(QStringLiteral("ElementClickByTitle"), {sTitle, nIndex}, [depois](const QVariant &v) {
        // The script's result is passed as a bool, and a missing result gives false.
        if (depois)
            depois(v.toBool());
    });
}

void TfrmBrowser10::ElementSetAttribute(const QString &sElementID,
                                        const QString &sAttribute,
                                        const QString &sValue)
{
    executa(QStringLiteral("ElementSetAttribute"), {sElementID, sAttribute, sValue});
}

void TfrmBrowser10::ElementSelect(const QString &sElementType,
                                  const QString &sElementValue,
                                  std::function<void(int)> depois)
{
    executa(QStringLiteral("ElementSelect"),
            {sElementType, sElementValue},
            [depois](const QVariant &v) {
                // The result is passed as an integer, and a missing result gives 0.
                if (depois)
                    depois(v.toInt());
            });
}

void TfrmBrowser10::InputValue(const QString &sElementType,
                               const QString &sElementName,
                               const QString &sElementValue,
                               bool lId)
{
    executa(QStringLiteral("InputValue"), {sElementType, sElementName, sElementValue, lId});
}

void TfrmBrowser10::GetTagValue(const QString &sTagName,
                                const QString &sSub,
                                int nMaxLen,
                                std::function<void(const QString &)> depois)
{
    // The tag, the text after it and the length limit go to the script as they are, and the result
    // arrives as a string.
    executa(QStringLiteral("GetTagValue"), {sTagName, sSub, nMaxLen}, [depois](const QVariant &v) {
        if (depois)
            depois(v.toString());
    });
}

void TfrmBrowser10::CountElementsByTitle(const QString &sTitle, std::function<void(int)> depois)
{
    executa(QStringLiteral("CountElementsByTitle"), {sTitle}, [depois](const QVariant &v) {
        if (depois)
            depois(v.toInt());
    });
}

void TfrmBrowser10::ObjBlur(const QString &sID_Obj)
{
    executa(QStringLiteral("ObjBlur"), {sID_Obj});
}

void TfrmBrowser10::ValorElemento(const QString &sNome, std::function<void(const QString &)> depois)
{
    executa(QStringLiteral("ValorPorNome"), {sNome}, [depois](const QVariant &v) {
        if (depois)
            depois(v.toString());
    });
}

void TfrmBrowser10::LeMarcacao(std::function<void(const QString &)> depois)
{
    executa(QStringLiteral("Marcacao"), {}, [depois](const QVariant &v) {
        if (depois)
            depois(v.toString());
    });
}

void TfrmBrowser10::ScrollToBottom()
{
    executa(QStringLiteral("ScrollToBottom"), {});
}

void TfrmBrowser10::LeElementos(std::function<void(const QList<ElementoPagina> &)> depois)
{
    executa(QStringLiteral("Elementos"), {}, [depois](const QVariant &v) {
        // The raw result is converted into the list of elements the steps look up by position.
        if (depois)
            depois(leElementos(v));
    });
}

void TfrmBrowser10::ClicaPosicao(int posicao)
{
    executa(QStringLiteral("ClicaPosicao"), {posicao});
}

void TfrmBrowser10::AtributoPosicao(int posicao, const QString &sAttribute, const QString &sValue)
{
    executa(QStringLiteral("AtributoPosicao"), {posicao, sAttribute, sValue});
}

void TfrmBrowser10::EventoPosicao(int posicao, const QString &evento)
{
    executa(QStringLiteral("EventoPosicao"), {posicao, evento});
}

// ---- browser dialogs ----

void TfrmBrowser10::esperaUpload(const QString &arquivo)
{
    // Only the next chooser gets this file, because escolheArquivos empties it as it uses it.
    m_arquivoUpload = arquivo;
}

QStringList TfrmBrowser10::escolheArquivos()
{
    QStringList escolha;
    // The expected file is handed over and remembered, with a clock started for repeated clicks.
    if (!m_arquivoUpload.isEmpty()) {
        escolha << m_arquivoUpload;
        m_ultimoUpload = m_arquivoUpload;
        m_desdeUpload.start();
        m_arquivoUpload.clear();
    } else if (!m_ultimoUpload.isEmpty() && m_desdeUpload.isValid() &&
               m_desdeUpload.elapsed() < 3000) {
        // A repeated click that landed after all: the same file again.
        escolha << m_ultimoUpload;
    } else {
        // A chooser that no step expects is the user's own: ask through the message service.
        try {
            // A failing message service gives an empty choice, which cancels the chooser.
            const QString a = mensagens().abreArquivo(
                QStringLiteral("Escolher arquivo a carregar"), QString(), QString());
            if (!a.isEmpty())
                escolha << a;
        } catch (const std::exception &) {
        }
    }
    // Only a chooser opened by a queued native click releases the queue, its repetition and its
    // limit.
    if (m_aguardaSeletor) {
        m_aguardaSeletor = false;
        m_repeteClique.stop();
        m_limite.stop();
        // Let the engine hand the file to the page before the next operation looks at it.
        QTimer::singleShot(0, this, [this] { operacaoConcluida(); });
    }
    return escolha;
}

void TfrmBrowser10::esperaDownload(const DestinoDownload &destino)
{
    // One download is expected at a time, and the next one consumes it.
    m_download = std::make_unique<DestinoDownload>(destino);
}

void TfrmBrowser10::aoDownload(QWebEngineDownloadRequest *download)
{
    // Downloads of other pages on a shared profile, and requests already handled, are ignored.
    if (download->page() != m_pagina ||
        download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    QString pasta;
    QString nome;
    std::function<void(const QString &)> concluido;
    if (m_download) {
        pasta = m_download->pasta;
        // The flow may rename the file from the proposed name; otherwise the server's suggested
        // name is kept.
        nome = m_download->nome ? m_download->nome(nomePropostoDownload(
                                      download->suggestedFileName(), download->url()))
                                : download->suggestedFileName();
        concluido = m_download->concluido;
        m_download.reset();
    } else {
        QString caminho;
        try {
            caminho = mensagens().salvaArquivo(
                QStringLiteral("Salvar como"), download->suggestedFileName(), QString());
        } catch (const std::exception &) {
        }
        // An empty or failed save dialog cancels the user's download.
        if (caminho.isEmpty()) {
            download->cancel();
            return;
        }
        pasta = QFileInfo(caminho).absolutePath();
        nome = QFileInfo(caminho).fileName();
    }
    // The folder is created when missing.
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    // An earlier file of the same name is replaced, not kept beside a renamed copy.
    QFile::remove(caminho);
    download->setDownloadDirectory(pasta);
    download->setDownloadFileName(nome);
    QPointer<TfrmBrowser10> janela(this);
    connect(download,
            &QWebEngineDownloadRequest::isFinishedChanged,
            this,
            [janela, download, caminho, nome, concluido] {
                if (!janela || !download->isFinished())
                    return;
                // A completed download reports its full path. A failed one ends the window only
                // when a step expected it, and a user's failed download is silent.
                if (download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
                    if (concluido)
                        concluido(caminho);
                } else if (concluido) {
                    janela->falhaAutomacao(QStringLiteral("O arquivo %1 não foi recebido: %2")
                                               .arg(nome, download->interruptReasonString()));
                }
            });
    // Accepted only after the folder and name are set, so the file is written where the flow
    // expects it.
    download->accept();
}

bool TfrmBrowser10::confirmaMensagem(const QString &texto)
{
    // A message the flow expects is answered with OK; any other is the user's to answer.
    if (m_estado.lAguardaMsgWeb) {
        m_estado.lAguardaMsgWeb = false;
        return true;
    }
    try {
        return mensagens().pergunta(
                   texto, Mensagens::Resposta::Sim, QStringLiteral("Mensagem da página da web")) ==
               Mensagens::Resposta::Sim;
    } catch (const std::exception &) {
        // A failing message service answers Cancel.
        return false;
    }
}

void TfrmBrowser10::mostraAlerta(const QString &texto)
{
    // An expected alert is consumed silently, and clears the flag like a confirmation does.
    if (m_estado.lAguardaMsgWeb) {
        m_estado.lAguardaMsgWeb = false;
        return;
    }
    try {
        mensagens().informacao(texto, QStringLiteral("Mensagem da página da web"));
    } catch (const std::exception &) {
    }
}

void TfrmBrowser10::aoCertificado(QWebEngineClientCertificateSelection selecao)
{
    const QList<QSslCertificate> certificados = selecao.certificates();
    // Without certificates the request is answered with none, so the site goes on without one.
    if (certificados.isEmpty()) {
        selecao.selectNone();
        return;
    }
    // The user's choice may take longer than any page.
    const bool esperando = m_limite.isActive();
    m_limite.stop();
    const PerguntaCertificado p = perguntaCertificado(certificados);
    int linha = -1;
    try {
        linha = mensagens().escolhe(p.titulo, p.texto, p.colunas, p.linhas);
    } catch (const std::exception &) {
    }
    // certificadoEscolhido turns the chosen row into an index, or -1 when nothing usable was
    // chosen, and then no certificate is offered.
    const int i = certificadoEscolhido(certificados.size(), linha);
    if (i >= 0)
        selecao.select(certificados.at(i));
    else
        selecao.selectNone();
    if (esperando && !m_encerrada)
        armaLimite();
}

#include "moc_uBrowser10.cpp"
