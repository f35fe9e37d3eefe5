/*
 * Builds the payment batch form on FormLoteBase. configuracaoPagamento derives the tick list from
 * the side's payment sigla, with three legends and a colour per movement from corDaLinha. executa
 * classifies the ticked payments and calls geraLote for one movement. geraLote writes through
 * geraLotes with m_gerador when defineGerador has given one, and through geraArquivosPagamento
 * otherwise. registra opens the portal once per ticked payment, and RetifManual1Click marks a
 * cancellation or rectification row done by hand and removes that payment from the list.
 */
#include "batches/listas/FormLotePagamento.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "batches/envio/EnvioLote.h"
#include "batches/janelas/ConclusaoLote.h"
#include "batches/nucleo/ArquivoPagamento.h"
#include "batches/nucleo/ListaPagamento.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"

#include <QPushButton>
#include <QTableView>

namespace {

// Name of the tick column, matching the mark configuracaoFormLote sets.
const QString MarcaPagamento = QStringLiteral("INCLUIR");
// Delphi's clPurple: the rectifications.
const QColor Roxo(0x80, 0x00, 0x80);

// The row's movement picks its colour: red for a cancellation, Roxo for a rectification, blue for
// a registration.
QColor corDaLinha(const ClientDataSet &lista, int linha)
{
    switch (movimentoDaLinha(lista, linha)) {
    case Movimento::Cancelamento:
        return Qt::red;
    case Movimento::Retificacao:
        return Roxo;
    case Movimento::Registro:
        break;
    }
    // Registro breaks out of the switch to blue, as would any value the switch does not name.
    return Qt::blue;
}

FormListaMarcada::Configuracao configuracaoPagamento(const PerfilFormLotePagamento &p,
                                                     const QList<int> &permissoes)
{
    const LadoLote &l = p.lado();
    const QString &s = l.siglaPagamento;
    // The payment sigla names the list, grid and texts; for siglaPagamento "RP" the list is cdsRP,
    // the grid dbgRP and the first legend lbRP_Registrar.
    FormListaMarcada::Configuracao c = configuracaoFormLote(s, permissoes);
    c.legenda = p.legenda;
    c.tipo = p.tipo;
    c.dicaGrade = QStringLiteral("Selecione o %1 Desejado").arg(s);
    // Cancellations, rectifications, registrations; each kind with one client company's rows
    // together (its name, then its key), then by record and payment: a run makes one batch per
    // adjacent company.
    c.classeOrdem = &classeOrdemPagamento;
    // The key order comes from ordemListaPagamento for the side; classeOrdemPagamento ranks the
    // kinds above it.
    c.ordem = ordemListaPagamento(l);
    // clang-format off
    c.colunas = {{l.chave,                      QStringLiteral("Referência do ") + l.sigla, 11},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"),       p.larguraReferencia},
                 {l.numero,                     QStringLiteral("Número do ") + l.sigla,     11},
                 {l.parte.lista,                l.parte.titulo,                             19},
                 {QStringLiteral("DOCUMENTO"),  QStringLiteral("Documento"),                17},
                 {l.dataPagamento,              p.tituloData,                               10},
                 {l.numeroPagamento,            QStringLiteral("Nº Reg. ") + s,             14},
                 {MarcaPagamento,                        QStringLiteral("Incluir?"),                  6}};
    // clang-format on
    // The invoicing form has always shown the payment form's hints.
    c.dicaBotao = QStringLiteral("Gerar Arquivo XML do RP");
    c.rotuloGrade = QStringLiteral("Selecione o %1:").arg(s);
    // Three legends, each with its predicate and the colour corDaLinha gives the same kind.
    c.legendas = {{QStringLiteral("lb%1_Registrar").arg(s),
                   s + QStringLiteral(" a Registrar"),
                   Qt::blue,
                   &pagamentoARegistrar},
                  {QStringLiteral("lb%1_Retificar").arg(s),
                   s + QStringLiteral(" a Retificar"),
                   Roxo,
                   &pagamentoARetificar},
                  {QStringLiteral("lb%1_Cancelar").arg(s),
                   s + QStringLiteral(" a Cancelar"),
                   Qt::red,
                   &pagamentoACancelar}};
    c.corLinha = &corDaLinha;
    c.tamanho = QSize(1025, 559);
    return c;
}

} // namespace

// The "&Registrar" hint names RAS on either side. The menu name is "pop" plus the sigla, for
// example popRP.
FormLotePagamento::FormLotePagamento(const PerfilFormLotePagamento &perfil,
                                     const QList<int> &permissoes,
                                     QWidget *parent)
    : FormLoteBase(
          configuracaoPagamento(perfil, permissoes),
          perfil.lado(),
          QStringLiteral("Registrar RAS automaticamente via preenchimento no site"),
          [this] { return registra(); },
          QStringLiteral("pop") + perfil.lado().siglaPagamento,
          parent)
    , m_perfil(perfil)
{
    setObjectName(perfil.objeto);
    // F2 neither looks up nor edits; F3 and F5 are the base's.
    defineTecla(Qt::Key_F2, {});
}

bool FormLotePagamento::executa()
{
    // Nothing to run on an empty list or a row without a key; true still asks for the list to be
    // rebuilt.
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // conteudoExecucaoPagamento reduces the ticked rows to one kind, Misto or Nada.
    switch (conteudoExecucaoPagamento(lista(), MarcaPagamento)) {
    case ConteudoPagamento::Misto:
        // The ticks stay for the user to mend.
        mensagens().erro(QStringLiteral("Por favor selecione %1s para Registro e\rCancelamento "
                                        "ou Retificação em Lotes diferentes!")
                             .arg(lado().siglaPagamento));
        // false keeps the list and its ticks as they are.
        return false;
    case ConteudoPagamento::Cancelamento:
        geraLote(Movimento::Cancelamento);
        break;
    case ConteudoPagamento::Retificacao:
        geraLote(Movimento::Retificacao);
        break;
    case ConteudoPagamento::Nada:
        // The registration run over nothing ticked: it writes nothing and says nothing.
    case ConteudoPagamento::Registro:
        geraLote(Movimento::Registro);
        break;
    }
    return true;
}

void FormLotePagamento::geraLote(Movimento movimento)
{
    // The ticked rows are collected once and serve whichever writer runs.
    const QList<LinhaExecucao> linhas = linhasExecucaoPagamento(lista(), lado(), MarcaPagamento);
    // m_gerador is empty after construction, so geraArquivosPagamento runs. A generator set by
    // defineGerador goes through geraLotes with the file type of the movement.
    const ResultadoExecucao r =
        m_gerador ? geraLotes(bancoConectado(),
                              tipoArquivoPagamento(lado(), movimento),
                              linhas,
                              m_gerador(lado(), movimento))
                  : geraArquivosPagamento(bancoConectado(), lado(), linhas, movimento);
    // Ends the run with its box and hand-off; entregaPeloPortal picks how the files are handed on.
    concluiExecucao(r, entregaPeloPortal());
}

bool FormLotePagamento::registra()
{
    // Same guard as executa.
    if (lista().isEmpty() || idAtual().isEmpty())
        return true;
    // The sigla names the question and the notice's action, for example REGISTRAR O RP.
    const QString &s = lado().siglaPagamento;
    // Any answer other than Sim leaves before the list is read.
    if (mensagens().pergunta(QStringLiteral("Enviar o(s) %1(s) selecionado(s) para registro "
                                            "\rvia preenchimento no site?")
                                 .arg(s)) != Mensagens::Resposta::Sim)
        return true;
    executaComAviso(QStringLiteral("REGISTRAR O ") + s, m_perfil.unidade, [this] {
        const QList<PedidoPagamentoPortal> pedidos =
            pedidosPagamentoPortal(bancoConectado(), lado(), lista(), MarcaPagamento);
        // The logon address and the browser-message flag are read once and shared by every
        // request.
        const QString url = enderecoLogon(sessao().sHostLogon);
        const bool msg = sessao().lMsgBrowser;
        // Each window is modal: the next payment starts when the portal has closed.
        for (const PedidoPagamentoPortal &p : pedidos) {
            // The sale side sends RF requests and the purchase side RP; both take the same fields.
            if (lado().venda)
                LancadorPortal::Lanca(
                    PedidosPortal::EnviarRF(p.nTipoAcao, url, p.id, p.numero, p.pagamento, msg));
            else
                LancadorPortal::Lanca(
                    PedidosPortal::EnviarRP(p.nTipoAcao, url, p.id, p.numero, p.pagamento, msg));
        }
    });
    return true;
}

void FormLotePagamento::RetifManual1Click()
{
    // No manual mark while the form is inert or the list is empty.
    if (inerte() || lista().isEmpty())
        return;
    const int linha = linhaAtual();
    const Movimento movimento = movimentoDaLinha(lista(), linha);
    // Registration rows have nothing to mark by hand; only cancellations and rectifications go on.
    if (movimento == Movimento::Registro)
        return;
    const QString id = idAtual();
    // This trimmed payment key picks the payment in both the database mark and the removal.
    const QString pagamento =
        lista().valorEm(linha, lista().indiceCampo(lado().chavePagamento)).toString().trimmed();
    // Cancelled, or a text that is no date: nothing is marked.
    const std::optional<QDate> data =
        perguntaDataRetificacao(perguntaDataManualPagamento(movimento));
    if (!data)
        return;
    // A cancellation changes the notice's text and the unit passed on. For example, it gives
    // RETIFICAR MANUALMENTE O CANCELAMENTO DO RP with unidadeCancelamento.
    const bool cancelamento = movimento == Movimento::Cancelamento;
    const QString acao = QStringLiteral("RETIFICAR MANUALMENTE O ") +
                         (cancelamento ? QStringLiteral("CANCELAMENTO DO ") : QString()) +
                         lado().siglaPagamento;
    bool achou = false;
    // achou says whether the mark found the payment, and it is read only when executaComAviso
    // returned true.
    if (!executaComAviso(acao, cancelamento ? m_perfil.unidadeCancelamento : m_perfil.unidade, [&] {
            achou = marcaConclusaoManualPagamento(
                bancoConectado(), lado(), id, pagamento, movimento, *data);
        }))
        return;
    // Payment not found: the row stays in the list.
    if (!achou)
        return;
    // Only the row with both this record key and this payment key goes, so the record's other
    // payments stay listed.
    removeDaLista(lado().chave, id, lado().chavePagamento, pagamento);
    // With the last row gone, focus returns to the grid.
    if (lista().isEmpty())
        grade()->setFocus();
}

#include "moc_FormLotePagamento.cpp"
