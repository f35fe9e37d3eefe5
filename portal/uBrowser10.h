#pragma once

#include "portal/PedidoPortal.h"
#include "portal/PortalEstado.h"
#include "portal/PortalFluxos.h"
#include "portal/PortalPassos.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineClientCertificateSelection;

namespace Ui {
class TfrmBrowser10;
}

// The portal window: a modal window with an embedded browser in which the program drives the
// registry portal. Other parts hand it work only through the launch methods; from then on the
// page-complete events and the step timers move the flow until a step, an error or the user
// closes the window.
class TfrmBrowser10 : public QDialog
{
    Q_OBJECT
public:
    // The window works on its own copy of the request. perfil: the browser profile (cookies,
    // cache); null uses the one chosen by definePerfil.
    explicit TfrmBrowser10(const PedidoPortal &pedido,
                           QWidget *parent = nullptr,
                           QWebEngineProfile *perfil = nullptr);
    ~TfrmBrowser10() override;

    // The common end of every launch method: creates the window for the request and shows it
    // modally; returns when the window has closed.
    static void AbrePortal(const PedidoPortal &pedido);

    // The window's one entry: every launch of the program is a request built by PedidosPortal
    // (portal/PedidoPortal.h). A flow kind that does not belong to the request's launch, or a
    // batch file that may not be sent, is refused with a message before any window opens; the
    // result is false then. Otherwise the window shows modally and true is returned once it has
    // closed; the import of a picked return file (Lancamento::ImportaRetorno) runs on a window
    // that is never shown and returns whether it went through. The RPC registration
    // (Lancamento::EnviarRPC) types the RPC into the portal's forms and leaves the window open
    // for the user to finish; a key not found does nothing, an RPC without a registered seller
    // is refused with a message.
    static bool Lanca(const PedidoPortal &pedido);

    // Profile of the windows that the launch methods create; null: the engine's default one.
    static void definePerfil(QWebEngineProfile *perfil);

    // Element operations on the page being shown. They run in order, each after the previous
    // one has finished; an operation that fails in the page ends the flow as a failing step
    // does. Results come back through the callbacks.
    void ElementClick(const QString &sElementID, int nIndex);
    void ElementClickByTag(const QString &sTag, int nIndex);
    void
    ElementClickByTitle(const QString &sTitle, int nIndex, std::function<void(bool)> depois = {});
    void ElementSetAttribute(const QString &sElementID,
                             const QString &sAttribute,
                             const QString &sValue);
    // depois: how many elements were clicked.
    void ElementSelect(const QString &sElementType,
                       const QString &sElementValue,
                       std::function<void(int)> depois = {});
    void InputValue(const QString &sElementType,
                    const QString &sElementName,
                    const QString &sElementValue,
                    bool lId);
    void GetTagValue(const QString &sTagName,
                     const QString &sSub,
                     int nMaxLen,
                     std::function<void(const QString &)> depois);
    void CountElementsByTitle(const QString &sTitle, std::function<void(int)> depois);
    void ObjBlur(const QString &sID_Obj);
    // The value of the first element of that name, and the page's whole markup.
    void ValorElemento(const QString &sNome, std::function<void(const QString &)> depois);
    void LeMarcacao(std::function<void(const QString &)> depois);
    void ScrollToBottom();
    // The walk of the flows: every element of the page in document order; the positions
    // refer to that order.
    void LeElementos(std::function<void(const QList<ElementoPagina> &)> depois);
    void ClicaPosicao(int posicao);
    void AtributoPosicao(int posicao, const QString &sAttribute, const QString &sValue);
    void EventoPosicao(int posicao, const QString &evento);
    // Runs after every operation queued before it.
    void depois(std::function<void()> acao);

    // What the steps do besides the element operations.
    void guardaDocumento();
    void navega(const QString &caminho); // path after the application host
    void armaTimer(TimerPortal t);
    void desarmaTimer(TimerPortal t);
    bool timerArmado(TimerPortal t) const;
    int intervaloTimers() const;

    // The browser's dialogs. The next file chooser that the page opens gets this file.
    void esperaUpload(const QString &arquivo);
    // The next download goes into pasta under the name chosen from the one the portal
    // proposes (empty when it proposed none); concluido gets the full path once the file is
    // complete.
    struct DestinoDownload
    {
        QString pasta;
        std::function<QString(const QString &proposto)> nome;
        std::function<void(const QString &caminho)> concluido;
    };
    void esperaDownload(const DestinoDownload &destino);

    // A step or timer that found nothing on the page to act on (the operation's line, a link,
    // a heading) waits for another page no longer than the page limit (BROWSER/LIMITE): a page
    // of the flow that arrives in time, the user's click included, goes on as usual; past the
    // limit the flow ends as a page that never came does, with the time-limit message, and
    // nothing is written. A limit already running is left as it is.
    void aguardaPagina();

    // The end of a flow that leaves the rest to the user: the step timers and the page limit
    // stop for good, and later pages run no step.
    void liberaJanela();
    bool liberada() const { return m_liberada; }
    // Pages loaded so far, and whether one is on its way: a step timer that clicked something
    // leading to another page waits for it before acting on the page shown.
    int paginasCarregadas() const { return m_paginasCarregadas; }
    bool carregando() const { return m_carregando; }

    // The error end of a step or timer: stops the step timers, shows the error, writes the
    // ERRO_BROWSER.LOG line and closes the window.
    // From here on the error box of a failing step or operation is made by this function
    // instead of the common automation text (the protocol steps have their own).
    void caixaDeFalha(std::function<QString(const QString &)> texto);
    // caixa: the box's text when it is not the common automation error.
    void falhaAutomacao(const QString &mensagem, const QString &caixa = {});

    QWebEnginePage *pagina() const;

    // The window's copy of the request and what its flow keeps while it runs.
    PedidoPortal &pedido() { return m_pedido; }
    const PedidoPortal &pedido() const { return m_pedido; }
    EstadoPortal &estado() { return m_estado; }
    const EstadoPortal &estado() const { return m_estado; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    // The launches that do more than open the window on the request (see Lanca).
    static bool importaSemMostrar(const PedidoPortal &pedido);
    static void lancaRPC(const PedidoPortal &pedido);

    struct Operacao
    {
        QString script;
        std::function<void(const QVariant &)> resposta;
        std::function<void()> local;
    };

    void aoCarregar(const QWebEngineLoadingInfo &info);
    void paginaCompleta(const QUrl &url, int quadro);
    void olhaQuadros();
    void passoLogon();
    void disparaTimer(TimerPortal t);
    void executa(const QString &operacao,
                 const QJsonArray &argumentos,
                 std::function<void(const QVariant &)> resposta = {});
    void proximaOperacao();
    void trataResultado(const QVariant &retorno,
                        const std::function<void(const QVariant &)> &resposta);
    void cliqueNativo(const QPointF &ponto);
    void repeteCliqueSeletor();
    void operacaoConcluida();
    void aoDownload(QWebEngineDownloadRequest *download);
    void aoCertificado(QWebEngineClientCertificateSelection selecao);
    QStringList escolheArquivos();
    bool confirmaMensagem(const QString &texto);
    void mostraAlerta(const QString &texto);
    void armaLimite();
    void semResposta();
    bool modoManual();
    void encerra();

    std::unique_ptr<Ui::TfrmBrowser10> ui;
    PedidoPortal m_pedido;
    EstadoPortal m_estado;
    QWebEnginePage *m_pagina = nullptr;
    QPointer<QWebEngineProfile> m_perfil;
    std::array<QTimer, NumeroTimersPortal> m_timers;
    QTimer m_limite;              // a page requested and not yet arrived
    bool m_aguardaPagina = false; // m_limite runs for a step that found nothing to act on
    // The engine reports loads of the main page only: the frames are looked at by script.
    QTimer m_quadros;
    bool m_olhandoQuadros = false;
    int m_quadro = -1; // frame whose document the step being run works on; -1: the page
    bool m_manualPermitido = false;
    std::function<QString(const QString &)> m_caixaFalha;
    QUrl m_enderecoPedido;
    QList<Operacao> m_fila;
    bool m_operando = false;
    bool m_aguardaSeletor = false; // a real click on a file input waits for the chooser
    QString m_scriptSeletor;       // the operation that located the file input
    QTimer m_repeteClique;
    QString m_arquivoUpload;
    QString m_ultimoUpload;
    QElapsedTimer m_desdeUpload;
    std::unique_ptr<DestinoDownload> m_download;
    bool m_mostrada = false;
    bool m_encerrada = false;
    bool m_liberada = false;
    int m_paginasCarregadas = 0;
    bool m_carregando = false;
};

// The current portal window, or null.
extern QPointer<TfrmBrowser10> frmBrowser10;
