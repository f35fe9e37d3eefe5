/*
 * Runs TfrmBrowser10 windows against the pages PortalFalso serves, covering logon, a whole flow
 * through AbrePortal, user confirmations, pages that never come, step waits, the request's batch
 * kind and step timers. A test registers a FluxoPortal for an action number: its first page, the
 * pages its steps run on, and lambdas for steps and timers keyed by step number or TimerPortal
 * tag. It then opens a window through TestePortal's helpers and waits on the event loop. Outcomes
 * are read from the requests PortalFalso recorded, the window's StepUrlTable, the messages in
 * roteiro and the lines of the browser error log. A PRAVENTO.INI written during a test sets the
 * timer interval and the page limit the window uses.
 */
#include "tests/portal/TestePortal.h"

#include "base/dados/Sessao.h"
#include "portal/PortalDialogos.h"
#include "portal/PortalPassos.h"
#include "portal/uBrowser10.h"

#include "platform/Erros.h"
#include "platform/PastaPrograma.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// ---- logon ----

struct CasoLogon
{
    const char *nome;
    int tipo;
    QString sistema; // what the logon form sends
    QString indice;  // the module's index page
};
class Logon : public TestePortal, public testing::WithParamInterface<CasoLogon>
{
};
// Opening with the flow's type logs on with the certificate and lands on the module index. This
// leaves exactly one POST carrying the system, one index request from the application origin, and
// step 1 recorded as the full index address in upper case.
TEST_P(Logon, entraNoModuloDoFluxo)
{
    abre(GetParam().tipo);
    ASSERT_TRUE(esperaRequisicao(GetParam().indice));
    ASSERT_FALSE(janela.isNull());
    const auto logon = portal().requisicoes(QStringLiteral("/g33159SCS/jsp/logonCertificado.do"));
    ASSERT_EQ(logon.size(), 1);
    EXPECT_EQ(logon[0].metodo, "POST");
    EXPECT_EQ(logon[0].campos.value("sistema"), GetParam().sistema);
    const auto indice = portal().requisicoes(GetParam().indice);
    ASSERT_EQ(indice.size(), 1);
    EXPECT_EQ(indice[0].origem, PortalFalso::Origem::Aplicacao);
    EXPECT_EQ(indice[0].sessao, GetParam().sistema); // the session cookie came along
    EXPECT_EQ(janela->estado().StepUrlTable.value(1),
              (portal().hostAplicacao() + GetParam().indice).toUpper());
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}
// Types 16 and 23 each reach a different module through the same logon form.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Logon,
    testing::Values(CasoLogon{"aquisicao", 16, "aqui", "/SiscoservAqui/index.do"},
                    CasoLogon{"venda", 23, "venda", "/Siscoserv/index.do"}),
    [](const auto &i) { return i.param.nome; });

class LogonSemFluxo : public TestePortal
{
};
TEST_F(LogonSemFluxo, soCarregaALogon)
{
    // Action 0 has no flow: the window loads the logon page but never posts the certificate logon.
    TfrmBrowser10 *j = abreCarregada(0, enderecoLogon(sessao().sHostLogon));
    ASSERT_TRUE(esperaOperacoes(j));
    js(j, QStringLiteral("1")); // one more round through the page
    EXPECT_TRUE(
        portal().requisicoes(QStringLiteral("/g33159SCS/jsp/logonCertificado.do")).isEmpty());
}

// A logon page without the certificate image: nothing to click, the logon waits no longer than
// the page limit.
TEST_F(LogonSemFluxo, semImagemDoCertificadoAcabaNoLimite)
{
    // TIMER=50 sets the timer interval and LIMITE=2 the page limit, which the message below
    // reports in seconds.
    escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=2\r\n");
    // The logon page is served with its system list but without the certificate image the logon
    // would click.
    portal().pagina(PortalFalso::Origem::Logon, CaminhoLogon, [](const PortalFalso::Requisicao &) {
        return PortalFalso::Resposta::html(
            "<form name=\"logon\"><select name=\"cboSistema\"><option "
            "value=\"aqui\">SISCOSERV - Módulo Aquisição</option></select>"
            "</form><p>Certificado indisponível</p>");
    });
    abre(16);
    // The window closes itself, leaving one error message that names the limit and the logon
    // address, and no logon is posted.
    ASSERT_TRUE(esperaAte([&] { return janela.isNull(); }));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains("O portal não respondeu em 2 segundo(s) (" +
                                                 portal().hostLogon() + CaminhoLogon))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(
        portal().requisicoes(QStringLiteral("/g33159SCS/jsp/logonCertificado.do")).isEmpty());
}

// ---- a whole flow through the launch method ----

// Pages of a flow made for the test: a form, an upload, a result with a file to download.
const char *const PaginaFormulario = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<form name="dados" method="post" action="{A}/SiscoservAqui/gravar.do"
      onsubmit="return confirm('Confirma a gravação?')">
 <input type="text" name="cpfjVendedor">
 <input type="text" id="nrProtocolo" name="protocolo">
 <input type="text" name="Endereco">
 <select name="uf"><option value="RJ">Rio de Janeiro</option><option value="SP">São Paulo</option></select>
 <input type="submit" name="avancar" value="Avançar">
</form></body></html>)HTML";

// The upload page: the file input has id file and the submit button id avancar, and step 3 clicks
// both by id.
const char *const PaginaUpload = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<form method="post" enctype="multipart/form-data" action="{A}/SiscoservAqui/enviar.do">
 <input type="file" id="file" name="arquivoLote">
 <input type="submit" id="avancar" value="Enviar">
</form></body></html>)HTML";

// The result page carries the protocol and a download link whose id contains spaces; the timer
// clicks it by that id.
const char *const PaginaResultado = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<table><tr><td>Nº do Protocolo</td><td>IR2026000001</td></tr></table>
<a id="Gerar Arquivo de Retorno" href="{A}/SiscoservAqui/retorno.do">Gerar Arquivo de Retorno</a>
</body></html>)HTML";

class FluxoCompleto : public TestePortal
{
protected:
    // Registers the four application pages of the flow. sessao goes to every registration, and the
    // tests that open a page directly without logging on pass false.
    void paginas(bool sessao = true)
    {
        // Makes a handler that serves texto after portal().preenche has filled in its {A} marks.
        const auto html = [](const char *texto) {
            return [texto](const PortalFalso::Requisicao &) {
                return PortalFalso::Resposta::html(portal().preenche(QString::fromUtf8(texto)));
            };
        };
        using O = PortalFalso::Origem;
        portal().pagina(
            O::Aplicacao, "/SiscoservAqui/formulario.do", html(PaginaFormulario), sessao);
        portal().pagina(O::Aplicacao, "/SiscoservAqui/gravar.do", html(PaginaUpload), sessao);
        portal().pagina(O::Aplicacao, "/SiscoservAqui/enviar.do", html(PaginaResultado), sessao);
        portal().pagina(
            O::Aplicacao,
            "/SiscoservAqui/retorno.do",
            [](const PortalFalso::Requisicao &) {
                // The download answers as an attachment named IR2026000001 with a small XML body.
                return PortalFalso::Resposta::anexo("IR2026000001", "<ConsultaLote/>");
            },
            sessao);
    }
};

TEST_F(FluxoCompleto, preencheEnviaEBaixaPeloPortal)
{
    paginas();
    // The batch the upload step sends; its file name and bytes are checked on the posted form
    // below.
    const QString lote = escreve(QStringLiteral("RAS/IR_LOTE_1.zip"), "PK-conteudo-do-lote");
    // A stale file where the download will land, so the test can see it replaced.
    escreve(QStringLiteral("Protocolo_RAS/IR2026000001.xml"), "antigo");
    QString baixado;
    bool mensagemFinal = false;

    FluxoPortal f;
    f.primeiraPagina = QStringLiteral("/SiscoservAqui/formulario.do");
    // Page i of this list, counting from zero, is step i + 2: formulario is step 2, gravar step 3
    // and enviar step 4.
    f.paginas = [](const PedidoPortal &) {
        return QStringList{
            "/SiscoservAqui/formulario.do", "/SiscoservAqui/gravar.do", "/SiscoservAqui/enviar.do"};
    };
    // Field names given in other letter cases than the page's, such as CPFJVENDEDOR and endereco,
    // still reach the right inputs, as the gravar request checked below shows. Quotes and accents
    // pass through unchanged.
    f.passos[2] = [](TfrmBrowser10 &j) {
        j.guardaDocumento();
        j.InputValue("input", "CPFJVENDEDOR", j.pedido().sAdq_Lote, false);
        j.InputValue("input", "nrProtocolo", "IR1234567890", true);
        j.InputValue("input", "endereco", "Rua \"A\", 10 - São Paulo", false);
        j.InputValue("select", "uf", "SP", false);
        j.estado().lAguardaMsgWeb = true; // the portal asks before saving
        j.ElementClick("avancar", -1);    // no such id: found by its name
    };
    f.passos[3] = [](TfrmBrowser10 &j) {
        // The upload is armed with the batch file before the file input is clicked, so the chooser
        // receives that file.
        j.esperaUpload(j.pedido().sArq_Lote);
        j.ElementClick("file", -1);
        j.ElementClick("avancar", -1);
    };
    f.passos[4] = [](TfrmBrowser10 &j) {
        // The result step only arms TimerTag; the download happens in that timer's handler.
        j.armaTimer(TimerPortal::TimerTag);
    };
    // Notes lMsg and points the download at the action's protocol folder. When the file is saved
    // it closes the window, which ends AbrePortal.
    f.timers[TimerPortal::TimerTag] = [&baixado, &mensagemFinal](TfrmBrowser10 &j) {
        mensagemFinal = j.pedido().lMsg;
        TfrmBrowser10::DestinoDownload d;
        d.pasta = QDir(pastaPrograma()).filePath(pastaProtocolo(1));
        d.nome = nomeArquivoRetorno;
        d.concluido = [&baixado, &j](const QString &caminho) {
            baixado = caminho;
            j.close();
        };
        j.esperaDownload(d);
        j.ElementClick("Gerar Arquivo de Retorno", -1);
    };
    registra(1, f);

    // Windows that AbrePortal creates use this profile; it is reset after the call.
    TfrmBrowser10::definePerfil(perfil);
    // A flow that never finishes must not hang the test.
    QTimer guarda;
    guarda.setSingleShot(true);
    // Fires after 60 seconds and closes any window still open, so a guard that is still active
    // afterwards proves the flow ended on its own.
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (frmBrowser10)
            frmBrowser10->close();
    });
    guarda.start(60000);
    PedidoPortal pedido;
    pedido.nTipoAcao = 1;
    pedido.sURL = enderecoLogon(sessao().sHostLogon);
    pedido.sArq_Lote = lote;
    pedido.sAdq_Lote = QStringLiteral("12.345.678/0001-90");
    pedido.lMsg = true;
    // Returns only once the window is gone, which the checks below rely on: frmBrowser10 is null
    // and the step lambdas have run.
    TfrmBrowser10::AbrePortal(pedido);
    TfrmBrowser10::definePerfil(nullptr);
    EXPECT_TRUE(guarda.isActive()) << "the flow did not finish";
    EXPECT_TRUE(frmBrowser10.isNull());
    EXPECT_TRUE(mensagemFinal);

    const auto gravar = portal().requisicoes("/SiscoservAqui/gravar.do");
    ASSERT_EQ(gravar.size(), 1);
    EXPECT_EQ(gravar[0].campos.value("cpfjVendedor"), "12.345.678/0001-90");
    EXPECT_EQ(gravar[0].campos.value("protocolo"), "IR1234567890");
    EXPECT_EQ(gravar[0].campos.value("Endereco"), "Rua \"A\", 10 - São Paulo");
    EXPECT_EQ(gravar[0].campos.value("uf"), "SP");

    const auto enviar = portal().requisicoes("/SiscoservAqui/enviar.do");
    ASSERT_EQ(enviar.size(), 1);
    ASSERT_EQ(enviar[0].arquivos.size(), 1);
    EXPECT_EQ(enviar[0].arquivos[0].campo, "arquivoLote");
    EXPECT_EQ(enviar[0].arquivos[0].nome, "IR_LOTE_1.zip");
    EXPECT_EQ(enviar[0].arquivos[0].conteudo, "PK-conteudo-do-lote");

    const QString esperado = arquivo(QStringLiteral("Protocolo_RAS/IR2026000001.xml"));
    EXPECT_EQ(baixado, esperado);
    QFile f2(esperado);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), "<ConsultaLote/>"); // the earlier file of that name was replaced
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(linhasErroBrowser().isEmpty());
}

// A page message the flow does not expect is the user's to answer.
struct CasoConfirma
{
    const char *nome;
    Mensagens::Resposta resposta;
    int gravacoes;
};
class ConfirmacaoDoUsuario : public FluxoCompleto, public testing::WithParamInterface<CasoConfirma>
{
};
// The form page is opened directly, without logon, and its submit button clicked. The page's
// confirm question reaches roteiro, whose queued answer decides whether the form is posted.
TEST_P(ConfirmacaoDoUsuario, decideOEnvio)
{
    paginas(false);
    roteiro.respostas = {QVariant::fromValue(GetParam().resposta)};
    TfrmBrowser10 *j = abreCarregada(0, portal().hostAplicacao() + "/SiscoservAqui/formulario.do");
    j->ElementClick("avancar", -1);
    ASSERT_TRUE(esperaOperacoes(j));
    ASSERT_TRUE(QTest::qWaitFor([&] { return roteiro.vistas.size() == 1; }, EsperaMs));
    EXPECT_EQ(roteiro.vistas[0].tipo, "pergunta");
    EXPECT_EQ(roteiro.vistas[0].texto, "Confirma a gravação?");
    // Only a yes waits for the post. For a no, the extra page round below gives any stray post
    // time to arrive before zero is counted.
    if (GetParam().gravacoes > 0) {
        ASSERT_TRUE(esperaRequisicao("/SiscoservAqui/gravar.do"));
    }
    js(j, "1");
    EXPECT_EQ(portal().requisicoes("/SiscoservAqui/gravar.do").size(), GetParam().gravacoes);
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         ConfirmacaoDoUsuario,
                         testing::Values(CasoConfirma{"sim", Mensagens::Resposta::Sim, 1},
                                         CasoConfirma{"nao", Mensagens::Resposta::Nao, 0}),
                         [](const auto &i) { return i.param.nome; });

// ---- pages that never come ----

// A flow whose next page is not answered, or cannot be reached at all. The step before it
// shortens the page limit, so that only that page is held to it.
struct CasoSemPagina
{
    const char *nome;
    bool pendura;
    QString trecho;
};
class PaginaQueNaoChega : public TestePortal, public testing::WithParamInterface<CasoSemPagina>
{
};
TEST_P(PaginaQueNaoChega, encerraOPassoComMensagemELog)
{
    const QString lento = QStringLiteral("/Siscoserv/loteInformarVendedorConsultarRVS.do");
    // The portal holds this path without ever answering.
    portal().pendura(lento);
    // A port nothing listens on: the connection is refused.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost);
    const QString recusado =
        QStringLiteral("http://127.0.0.1:%1/Siscoserv/x.do").arg(livre.serverPort());
    livre.close();

    FluxoPortal f;
    f.primeiraPagina = QStringLiteral("/Siscoserv/passo2.do");
    f.paginas = [](const PedidoPortal &) {
        return QStringList{"/Siscoserv/passo2.do"};
    };
    f.passos[2] = [this, lento, recusado](TfrmBrowser10 &j) {
        escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=1\r\n");
        // pendura navigates to the unanswered page; otherwise the page loads the refused address
        // directly.
        if (GetParam().pendura)
            j.navega(lento);
        else
            j.pagina()->load(QUrl(recusado));
    };
    registra(2, f);
    portal().pagina(
        PortalFalso::Origem::Aplicacao,
        "/Siscoserv/passo2.do",
        [](const PortalFalso::Requisicao &) { return PortalFalso::Resposta::html("<p>2</p>"); });
    abre(2);
    // Either failure closes the window with one error message and one log line for action 2, both
    // carrying the same text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isNull(); }, EsperaMs));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(GetParam().trecho))
        << roteiro.vistas[0].texto.toStdString();
    const QStringList log = linhasErroBrowser();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("uBrowser (2) - ERRO: ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(GetParam().trecho));
}
// An unanswered page is reported with the one-second limit and the portal's host; a refused
// connection is reported by its address.
INSTANTIATE_TEST_SUITE_P(Casos,
                         PaginaQueNaoChega,
                         testing::Values(CasoSemPagina{"semResposta",
                                                       true,
                                                       "O portal não respondeu em 1 segundo(s) (" +
                                                           QStringLiteral("http://127.0.0.1")},
                                         CasoSemPagina{
                                             "conexaoRecusada", false, "/Siscoserv/x.do"}),
                         [](const auto &i) { return i.param.nome; });

// ---- a step that found nothing to act on ----

// Step 2 finds nothing on its page and waits. Asked again and again (as a timer that polls
// does), the wait still ends at the page limit; a page of the flow that comes in time, in a
// frame too, ends the wait and the flow goes on.
struct CasoEspera
{
    const char *nome;
    bool repete;  // a timer asks for the wait again every interval
    bool quadro;  // the page puts a frame with the next page of the flow on itself
    bool encerra; // the window ends with the time-limit message
};
class EsperaDoPasso : public TestePortal, public testing::WithParamInterface<CasoEspera>
{
};
TEST_P(EsperaDoPasso, terminaNoLimiteSalvoPaginaNoTempo)
{
    const CasoEspera &c = GetParam();
    int passo3 = 0;
    FluxoPortal f;
    f.primeiraPagina = QStringLiteral("/Siscoserv/passo2.do");
    f.paginas = [](const PedidoPortal &) {
        return QStringList{"/Siscoserv/passo2.do", "/Siscoserv/passo3.do"};
    };
    // Step 2 keeps the page and asks to wait for the flow's next page. When repete is set, it also
    // arms the polling timer.
    f.passos[2] = [this, c](TfrmBrowser10 &j) {
        escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=2\r\n");
        j.guardaDocumento();
        j.aguardaPagina();
        if (c.repete)
            j.armaTimer(TimerPortal::Timer);
    };
    f.passos[3] = [&passo3](TfrmBrowser10 &) {
        ++passo3;
    };
    // Asks for the wait again and re-arms itself every interval. The limit still counts from the
    // first request, so this case ends at 2 seconds.
    f.timers[TimerPortal::Timer] = [](TfrmBrowser10 &j) {
        j.aguardaPagina();
        j.armaTimer(TimerPortal::Timer);
    };
    registra(2, f);
    // After 200 ms the page adds a frame loading passo3, the flow's next page, well within the
    // limit.
    const QString quadro = c.quadro
                               ? QStringLiteral("<script>setTimeout(function () {"
                                                " var f = document.createElement('iframe');"
                                                " f.src = '/Siscoserv/passo3.do';"
                                                " document.body.appendChild(f); }, 200);</script>")
                               : QString();
    portal().pagina(PortalFalso::Origem::Aplicacao,
                    "/Siscoserv/passo2.do",
                    [quadro](const PortalFalso::Requisicao &) {
                        return PortalFalso::Resposta::html("<p>nada a fazer</p>" + quadro);
                    });
    portal().pagina(
        PortalFalso::Origem::Aplicacao,
        "/Siscoserv/passo3.do",
        [](const PortalFalso::Requisicao &) { return PortalFalso::Resposta::html("<p>3</p>"); });
    abre(2);
    ASSERT_TRUE(esperaRequisicao("/Siscoserv/passo2.do"));
    // The time-limit end: the window is closed, one error message names 2 seconds and passo2's
    // full address, and the single log line begins with the same text.
    if (c.encerra) {
        ASSERT_TRUE(esperaAte([&] { return janela.isNull(); }));
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
        const QString texto = "O portal não respondeu em 2 segundo(s) (" +
                              portal().hostAplicacao() + "/Siscoserv/passo2.do)";
        EXPECT_TRUE(roteiro.vistas[0].texto.contains(texto))
            << roteiro.vistas[0].texto.toStdString();
        ASSERT_EQ(linhasErroBrowser().size(), 1);
        EXPECT_TRUE(linhasErroBrowser()[0].startsWith("uBrowser (2) - ERRO: " + texto))
            << linhasErroBrowser()[0].toStdString();
        return;
    }
    ASSERT_TRUE(esperaAte([&] { return passo3 > 0; }));
    // Well past the limit counted from step 2: the window is still there, no message.
    EXPECT_FALSE(esperaAte([&] { return janela.isNull(); }, 3000));
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.vistas.value(0).texto.toStdString();
    EXPECT_TRUE(linhasErroBrowser().isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Casos,
                         EsperaDoPasso,
                         testing::Values(CasoEspera{"pedidaDeNovoNaoAdia", true, false, true},
                                         CasoEspera{"quadroNoTempo", false, true, false}),
                         [](const auto &i) { return i.param.nome; });

// ---- the batch kind of the request ----

// The flow's pages follow the batch kind of the window's own request: a window opened for a
// registration batch is not run as the rectification that an earlier launch asked for.
TEST_F(TestePortal, tipoDoLoteValeSoParaASuaJanela)
{
    const QString retificacao =
        QStringLiteral("/SiscoservAqui/loteInformarVendedorRetificarRAS.do");
    int passos = 0;
    FluxoPortal f;
    // The pages of action 3 depend on the tipoLote of the request the window was opened with.
    f.paginas = [retificacao](const PedidoPortal &p) {
        return QStringList{
            p.tipoLote == TipoLote::RetifRAS
                ? retificacao
                : QStringLiteral("/SiscoservAqui/loteInformarVendedorIncluirRAS.do")};
    };
    f.passos[2] = [&passos](TfrmBrowser10 &) {
        ++passos;
    };
    registra(3, f);
    // Only the rectification page is registered.
    portal().pagina(
        PortalFalso::Origem::Aplicacao,
        retificacao,
        [](const PortalFalso::Requisicao &) { return PortalFalso::Resposta::html("<p>L</p>"); },
        false);

    PedidoPortal pedido;
    pedido.nTipoAcao = 3;
    pedido.tipoLote = TipoLote::RetifRAS;
    pedido.sURL = portal().hostAplicacao() + retificacao;
    // The first window, asked for a rectification, runs step 2 once on that page.
    abreCarregada(pedido);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passos == 1; }, EsperaMs));
    delete janela.data();

    // The second window opens on the same rectification address with no batch kind. It takes the
    // inclusion page as step 2, so step 2 does not run on the page it shows.
    pedido.tipoLote = TipoLote::Nenhum;
    TfrmBrowser10 *j = abreCarregada(pedido);
    js(j, QStringLiteral("1")); // one more round through the page
    EXPECT_EQ(passos, 1);
    EXPECT_EQ(
        j->estado().StepUrlTable.value(2),
        (portal().hostAplicacao() + "/SiscoservAqui/loteInformarVendedorIncluirRAS.do").toUpper());
}

// ---- step timers ----

TEST_F(TestePortal, timerDoPassoRodaUmaVezNoIntervaloDoIni)
{
    int vezes = 0;
    FluxoPortal f;
    f.primeiraPagina = QStringLiteral("/SiscoservAqui/passo2.do");
    f.paginas = [](const PedidoPortal &) {
        return QStringList{"/SiscoservAqui/passo2.do"};
    };
    // Step 2 arms Timer8 once. Its handler does not re-arm it, so it runs a single time and is
    // then no longer armed.
    f.passos[2] = [](TfrmBrowser10 &j) {
        j.armaTimer(TimerPortal::Timer8);
    };
    f.timers[TimerPortal::Timer8] = [&vezes](TfrmBrowser10 &) {
        ++vezes;
    };
    f.timers[TimerPortal::Timer9] = [](TfrmBrowser10 &) {
        throw Erro(QStringLiteral("falha no timer"));
    };
    registra(5, f);
    portal().pagina(
        PortalFalso::Origem::Aplicacao,
        "/SiscoservAqui/passo2.do",
        [](const PortalFalso::Requisicao &) { return PortalFalso::Resposta::html("<p>2</p>"); });
    TfrmBrowser10 *j = abre(5);
    EXPECT_EQ(j->intervaloTimers(), 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vezes == 1; }, EsperaMs));
    EXPECT_FALSE(j->timerArmado(TimerPortal::Timer8));
    // An error inside a timer ends the flow like a failing step.
    j->armaTimer(TimerPortal::Timer9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isNull(); }, EsperaMs));
    EXPECT_EQ(vezes, 1);
    // The log line's first field, before " | ", carries action 5 and the timer's error text.
    EXPECT_EQ(linhasErroBrowser().value(0).section(" | ", 0, 0),
              "uBrowser (5) - ERRO: falha no timer");
}

} // namespace

namespace {

// The protocol forms import a return file in a window they never show; its error end must
// still free the window and clear the current-window reference.
TEST_F(TestePortal, janelaNaoMostradaFechaNoErro)
{
    // The window is built and set as frmBrowser10 by hand, given an armed timer, and then failed
    // directly.
    PedidoPortal pedido;
    pedido.nTipoAcao = 8;
    janela = new TfrmBrowser10(pedido, nullptr, perfil);
    frmBrowser10 = janela;
    janela->armaTimer(TimerPortal::Timer4);
    janela->falhaAutomacao(QStringLiteral("arquivo de retorno inválido"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isNull(); }, EsperaMs));
    EXPECT_TRUE(frmBrowser10.isNull());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    // The message is exactly the text textoErroAutomacao gives, and the log line names action 8.
    EXPECT_EQ(roteiro.vistas[0].texto, textoErroAutomacao("arquivo de retorno inválido"));
    EXPECT_EQ(linhasErroBrowser().value(0).section(" | ", 0, 0),
              "uBrowser (8) - ERRO: arquivo de retorno inválido");
}

} // namespace
