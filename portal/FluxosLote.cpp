/*
 * Builds the portal flows that send a batch file (kinds 3, 4, 5 and 7) and the flows that query a
 * sent batch's protocol and import its return file (kinds 1, 2, 6 and 8). The window's request
 * supplies the declarant, file, protocol and batch type. varianteDa picks the batch variant from
 * the kind and the batch type, and throws when there is none. Sending types the declarant, answers
 * the contact-data form or the visibility question when either is shown, and uploads the file.
 * capturaEnvio then reads the protocol table, the status cell and the elements, and concluiCaptura
 * saves them. Querying types the protocol, asks for the return file and, once it is downloaded,
 * imports it and closes the window.
 */
#include "portal/FluxosLote.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "portal/CapturaLote.h"
#include "portal/LotePortal.h"
#include "portal/PortalDialogos.h"
#include "portal/PortalFluxos.h"
#include "portal/RetornoPortal.h"
#include "portal/uBrowser10.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const VarianteLote &varianteDa(const TfrmBrowser10 &j)
{
    const VarianteLote *v = varianteLote(j.pedido().nTipoAcao, j.pedido().tipoLote);
    if (!v)
        throw Erro(
            QStringLiteral("Tipo de lote inválido para a opção %1").arg(j.pedido().nTipoAcao));
    return *v;
}

void passoDeclarante(TfrmBrowser10 &j)
{
    j.guardaDocumento();
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("cpfjVendedor"), j.pedido().sAdq_Lote, false);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

void passoEnvioArquivo(TfrmBrowser10 &j)
{
    // The file to hand over is set before the file element is clicked and the page advances.
    j.esperaUpload(j.pedido().sArq_Lote);
    j.ElementClick(QStringLiteral("file"), -1);
    j.ElementClick(QStringLiteral("avancar"), -1);
}

// The portal asks for the declarant's contact data: typed from ADQ_VEND and saved; the portal
// then goes back to the batch page. A declarant missing from ADQ_VEND, or a form that comes back
// after it was saved once, ends the flow: typing empty or the same data again would only loop.
void passoDadosCadastrais(TfrmBrowser10 &j)
{
    // The counter lives in the window's state. The first form passes, and any later one in the
    // same window throws.
    if (++j.estado().nDadosCadastrais > 1)
        throw Erro(QStringLiteral("O portal pediu novamente os dados cadastrais do declarante "
                                  "%1. Verifique o cadastro no portal e envie o lote outra vez.")
                       .arg(j.pedido().sAdq_Lote));
    // ORDER BY makes the choice fixed when one CNPJ_CPF has several rows: only the first, with the
    // lowest ID_ADQ_VEND, is typed.
    Consulta c(bancoConectado(),
               QStringLiteral("SELECT ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, UF, "
                              "TELEFONE, EMAIL FROM ADQ_VEND WHERE CNPJ_CPF = :cnpj "
                              "ORDER BY ID_ADQ_VEND"));
    c.bind(QStringLiteral(":cnpj"), j.pedido().sAdq_Lote);
    c.executa();
    if (!c.proximo())
        throw Erro(
            QStringLiteral("O declarante %1 não está cadastrado.").arg(j.pedido().sAdq_Lote));
    // Column indexes follow the SELECT list: 0 to 5 are the address parts, 6 is the phone and 7 is
    // the email.
    const auto t = [&c](int i) {
        return c.valor(i).toString();
    };
    // The composed address is also kept in the request, and the trimmed copy is what gets typed.
    j.pedido().sEnderecoParte = enderecoParte(t(0), t(1), t(2), t(3), t(4), t(5));
    j.InputValue(
        QStringLiteral("input"), QStringLiteral("telefoneUsuario"), telefonePortal(t(6)), false);
    j.InputValue(QStringLiteral("input"), QStringLiteral("emailUsuario"), t(7).trimmed(), false);
    j.InputValue(QStringLiteral("input"),
                 QStringLiteral("enderecoUsuario"),
                 j.pedido().sEnderecoParte.trimmed(),
                 false);
    // When no "Salvar" button was clicked, the window waits for the page instead of ending.
    j.ElementClickByTitle(QStringLiteral("Salvar"), 1, [&j](bool clicou) {
        if (!clicou)
            j.aguardaPagina();
    });
}

// The set-declarant page (and the page after the visibility answer): the registration-data
// form when the portal shows it, else the visibility question where the variant may meet it,
// else the upload.
void passoDeclaranteDefinido(TfrmBrowser10 &j, bool perguntaVisibilidade)
{
    j.guardaDocumento();
    const VarianteLote &v = varianteDa(j);
    j.LeElementos([&j, &v, perguntaVisibilidade](const QList<ElementoPagina> &elementos) {
        QStringList textos;
        bool visibilidade = false;
        for (const ElementoPagina &e : elementos) {
            textos << e.texto;
            // The visibility question is recognised by this element name in any letter case.
            if (e.nome.compare(QLatin1String("salvarOpcaoVisibilidade"), Qt::CaseInsensitive) == 0)
                visibilidade = true;
        }
        // The contact-data form takes priority over the visibility question, and the upload is the
        // fallback.
        if (temMarcador(textos, v.marcador))
            passoDadosCadastrais(j);
        else if (perguntaVisibilidade && visibilidade)
            j.ElementClick(QStringLiteral("naointeressa"), 0);
        else
            passoEnvioArquivo(j);
    });
}

struct PaginaLida
{
    QString tabela;
    QString celula;
    QList<ElementoPagina> elementos;
};

void concluiCaptura(TfrmBrowser10 &j, const VarianteLote &v, const PaginaLida &lida)
{
    // The protocol and the status must both be read before anything is saved. Each missing one is
    // listed for the user.
    const QString protocolo = protocoloDaTabela(lida.tabela, v.prefixo);
    const QString status = statusDaCelula(lida.celula);
    QStringList faltas;
    if (protocolo.isEmpty())
        faltas << QStringLiteral("o protocolo %1 na página do portal").arg(v.prefixo);
    if (status.isEmpty())
        faltas << QStringLiteral("o status do lote na página do portal");
    if (faltas.isEmpty()) {
        const ResultadoCaptura r = gravaCaptura(bancoConectado(),
                                                v,
                                                j.pedido().sArq_Lote,
                                                protocolo,
                                                status,
                                                lida.elementos,
                                                agora().date());
        if (!r.loteEncontrado)
            faltas << QStringLiteral("o lote %1 em %2.%3")
                          .arg(QFileInfo(QString(j.pedido().sArq_Lote)
                                             .replace(QLatin1Char('\\'), QLatin1Char('/')))
                                   .fileName(),
                               v.tabelaLote,
                               v.colunaLote);
    }
    if (!faltas.isEmpty()) {
        // Nothing was written: the window stays on the result page for the user to read.
        const QString texto = textoCapturaIncompleta(faltas);
        // Carriage returns become spaces so the log entry stays on one line.
        GravaLogArquivo(
            LogErroBrowser,
            linhaErroBrowser(j.pedido().nTipoAcao,
                             QString(texto).replace(QLatin1Char('\r'), QLatin1Char(' '))),
            false);
        mensagens().aviso(texto);
        return;
    }
    // lMsg is read before close, and the success message is shown only when the request asked for
    // it.
    const bool lMsg = j.pedido().lMsg;
    j.close();
    if (lMsg)
        mensagens().informacao(textoEnvioLote(protocolo));
}

void capturaEnvio(TfrmBrowser10 &j)
{
    j.caixaDeFalha(textoErroProtocolo);
    const VarianteLote &v = varianteDa(j);
    auto lida = std::make_shared<PaginaLida>();
    // The three reads fill one shared PaginaLida. The deferred concluiCaptura works on whatever
    // they stored, and any empty field is reported as missing.
    j.GetTagValue(QStringLiteral("table"),
                  RotuloProtocolo + v.prefixo,
                  40,
                  [lida](const QString &s) { lida->tabela = s; });
    j.GetTagValue(
        QStringLiteral("td"), QString(), 2, [lida](const QString &s) { lida->celula = s; });
    j.LeElementos([lida](const QList<ElementoPagina> &l) { lida->elementos = l; });
    j.depois([&j, &v, lida] { concluiCaptura(j, v, *lida); });
}

FluxoPortal fluxoEnvio(int nTipoAcao)
{
    FluxoPortal f;
    f.paginas = [nTipoAcao](const PedidoPortal &p) {
        // An unknown batch type gives no pages.
        const VarianteLote *v = varianteLote(nTipoAcao, p.tipoLote);
        return v ? paginasEnvio(*v) : QStringList();
    };
    // The first page depends on the batch kind: step 1 navigates itself.
    const auto paraLote = [](TfrmBrowser10 &j) {
        j.navega(varianteDa(j).paginaLote);
    };
    f.passos[1] = paraLote;
    f.passos[2] = passoDeclarante;
    // Payment kinds 5 and 7 have one declarant page fewer and no visibility question, so step 4
    // already arms the capture timer.
    const bool pagamento = nTipoAcao == 5 || nTipoAcao == 7;
    if (pagamento) {
        f.passos[3] = [](TfrmBrowser10 &j) {
            passoDeclaranteDefinido(j, false);
        };
        f.passos[4] = [](TfrmBrowser10 &j) {
            j.armaTimer(TimerPortal::TimerTag);
        };
        f.passos[5] = paraLote;
    } else {
        f.passos[3] = [](TfrmBrowser10 &j) {
            passoDeclaranteDefinido(j, true);
        };
        f.passos[4] = [](TfrmBrowser10 &j) {
            passoDeclaranteDefinido(j, false);
        };
        f.passos[5] = [](TfrmBrowser10 &j) {
            j.armaTimer(TimerPortal::TimerTag);
        };
        f.passos[6] = paraLote;
    }
    f.timers[TimerPortal::TimerTag] = capturaEnvio;
    return f;
}

void pedeRetorno(TfrmBrowser10 &j)
{
    j.caixaDeFalha(textoErroProtocolo);
    TfrmBrowser10::DestinoDownload d;
    d.pasta = caminhoPrograma(pastaProtocolo(j.pedido().nTipoAcao));
    const QString protocolo = j.pedido().sProtocolo;
    // The proposed download name is passed through nomeSeguroRetorno together with the request's
    // protocol.
    d.nome = [protocolo](const QString &proposto) {
        return nomeSeguroRetorno(proposto, protocolo);
    };
    // The downloaded path is kept in the request, and Timer4 then imports it.
    d.concluido = [&j](const QString &caminho) {
        j.pedido().sArqRetorno = caminho;
        j.armaTimer(TimerPortal::Timer4);
    };
    j.esperaDownload(d);
    j.ElementClick(QStringLiteral("Gerar Arquivo de Retorno"), -1);
}

FluxoPortal fluxoConsulta(int nTipoAcao)
{
    FluxoPortal f;
    // The query flow starts on its query page, so step 1 is left unset here.
    f.primeiraPagina = paginaConsulta(nTipoAcao);
    f.paginas = [nTipoAcao](const PedidoPortal &) {
        return paginasConsulta(nTipoAcao);
    };
    f.passos[2] = passoDeclarante;
    f.passos[3] = [](TfrmBrowser10 &j) {
        j.guardaDocumento();
        j.InputValue(
            QStringLiteral("input"), QStringLiteral("nProtocolo"), j.pedido().sProtocolo, false);
        j.ElementClick(QStringLiteral("avancar"), 0);
    };
    const auto detalhe = [](TfrmBrowser10 &j) {
        j.guardaDocumento();
        j.armaTimer(TimerPortal::TimerTag);
    };
    f.passos[4] = detalhe;
    // Step 5 goes back to the query page, and step 6 reuses the detail step.
    f.passos[5] = [nTipoAcao](TfrmBrowser10 &j) {
        j.navega(paginaConsulta(nTipoAcao));
    };
    f.passos[6] = detalhe;
    f.timers[TimerPortal::TimerTag] = pedeRetorno;
    f.timers[TimerPortal::Timer4] = [](TfrmBrowser10 &j) {
        importaRetornoDaJanela(j);
    };
    return f;
}

} // namespace

void registraFluxosLote()
{
    for (int k : {3, 4, 5, 7})
        registraFluxo(k, fluxoEnvio(k));
    for (int k : {1, 2, 6, 8})
        registraFluxo(k, fluxoConsulta(k));
}

bool importaRetornoDaJanela(TfrmBrowser10 &janela)
{
    // The window closes whether or not the import succeeded; the import's result is returned after
    // the close.
    const bool importou = importaArquivoRetorno(janela.pedido(), janela.pedido().nID_Lote);
    janela.close();
    return importou;
}
