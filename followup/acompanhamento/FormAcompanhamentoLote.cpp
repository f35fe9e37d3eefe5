/*
 * Builds the batch follow-up window for one member: a marked-list form whose columns, legends, row
 * colour, keys and button come from the member's definition. montaLista fills the list from
 * listaAcompanhamento, and linhaDaLista turns a list row back into a LinhaAcompanhamento, which
 * every action (showing processes, deleting, importing a return XML, consulting, re-sending) works
 * from. The main action consults the marked batches on the portal for a protocol member and
 * re-sends them for any other. When that action fails, a list rebuild is queued before the failure
 * is rethrown.
 */
#include "followup/acompanhamento/FormAcompanhamentoLote.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "base/janelas/uAux_Processos.h"
#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/NomesLote.h"
#include "batches/nucleo/RetornoImportacao.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"
#include "records/nucleo/ListaMarcada_Regras.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTableView>

#include <exception>

namespace {

using M = MembroAcompanhamento;

bool ladoVendaPrimeiroStatus(M m)
{
    // The RVS and RF re-send forms show the status before the processing date.
    return m == M::ReenvioRVS || m == M::ReenvioRF;
}

// The two registry-side protocol members; they get four legends and the F3 and F4 marking keys.
bool registroDoLado(M m)
{
    return m == M::ProtocoloRAS || m == M::ProtocoloRVS;
}

// The two payment-side protocol members; they get three legends, need a batch before the XML
// dialog, and announce a successful consultation.
bool pagamentoDoLado(M m)
{
    return m == M::ProtocoloRP || m == M::ProtocoloRF;
}

QString marcaDe(const DefinicaoAcompanhamento &d)
{
    // The mark column's name; camposAcompanhamento uses it as the field and configuracaoMembro as
    // the grid column, so the two always agree.
    return d.protocolo ? QStringLiteral("CONSULTAR") : QStringLiteral("REENVIAR");
}

// The legends' object names, in the order of the member's legends.
QStringList nomesLegendas(const DefinicaoAcompanhamento &d)
{
    // Names are matched to legends by position; a legend past the end of this list gets an empty
    // name from value(i).
    if (registroDoLado(d.membro))
        return {QStringLiteral("lbInclusao"),
                QStringLiteral("lbRetificacao"),
                QStringLiteral("lbAditivo"),
                QStringLiteral("lbAditivo_Retif")};
    if (pagamentoDoLado(d.membro))
        return {d.membro == M::ProtocoloRP ? QStringLiteral("lbRP") : QStringLiteral("lbRF"),
                QStringLiteral("lbRetif"),
                QStringLiteral("lbCanc")};
    return {QStringLiteral("lbRegistro"),
            QStringLiteral("lbRetificacao"),
            QStringLiteral("lbCancelamento")};
}

FormListaMarcada::Configuracao configuracaoMembro(const DefinicaoAcompanhamento &d,
                                                  const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = d.titulo;
    c.listaPropria = true;
    c.campos = camposAcompanhamento(d);
    c.marca = marcaDe(d);
    c.permissoes = permissoes;
    c.rotulosFiltro = false;
    c.repeteSelecao = true;
    c.legendaSair = QStringLiteral("&Sair");
    c.dicaSair = QStringLiteral("Fechar a Janela");
    c.fundoSelecionado = QColor(166, 202, 240);
    // The first column is the member part's list field, the same name that camposAcompanhamento
    // defines as its second field.
    const ParteLote &parte = d.parte();
    QList<FormListaMarcada::Coluna> colunas{
        {parte.lista, parte.titulo, 30},
        {QStringLiteral("PROTOCOLO"), QStringLiteral("Protocolo"), 12},
        {QStringLiteral("LOTE"), QStringLiteral("Lote"), 30}};
    const FormListaMarcada::Coluna data{
        QStringLiteral("DATA_PROCESSAMENTO"), QStringLiteral("Data de Processamento"), 20};
    const FormListaMarcada::Coluna status{QStringLiteral("STATUS"), QStringLiteral("Status"), 6};
    // Column order after part, protocol and batch: protocol members show status, date and then the
    // mark; ReenvioRVS and ReenvioRF show status before date; other re-send members show date
    // before status.
    if (d.protocolo) {
        c.nomeLista = QStringLiteral("cdsProtocolo");
        c.nomeGrade = QStringLiteral("dbgProtocolo");
        c.rotuloGrade = QStringLiteral("Selecione o Protocolo:");
        // Only the RF protocol form shows a key hint line; the other protocol forms leave it
        // empty.
        c.rotuloTeclas = d.membro == M::ProtocoloRF
                             ? QStringLiteral("<F2> - Consulta / <F3> - Selecionar Tudo / <F4> - "
                                              "Desmarcar Tudo")
                             : QString();
        c.nomeBotao = QStringLiteral("btnConsultar");
        c.legendaBotao = QStringLiteral("&Consultar");
        // The RVS protocol button reads "Consultar Lote"; every other protocol member reads "Gerar
        // Lote".
        c.dicaBotao = d.membro == M::ProtocoloRVS ? QStringLiteral("Consultar Lote")
                                                  : QStringLiteral("Gerar Lote");
        colunas << status << data
                << FormListaMarcada::Coluna{c.marca, QStringLiteral("Consultar?"), 10};
    } else {
        c.nomeLista = QStringLiteral("cdsLote");
        c.nomeGrade = QStringLiteral("dbgLote");
        c.rotuloGrade = QStringLiteral("Selecione o Lote:");
        c.rotuloTeclas = QStringLiteral("<F2> - Processos incluídos no Lote");
        c.nomeBotao = QStringLiteral("btnReenviar");
        c.legendaBotao = QStringLiteral("&Reenviar");
        c.dicaBotao = QStringLiteral("Gerar Lote");
        // Marking everything is turned off only for re-send members.
        c.marcarTodos = false;
        if (ladoVendaPrimeiroStatus(d.membro))
            colunas << status << data;
        else
            colunas << data << status;
        colunas << FormListaMarcada::Coluna{c.marca, QStringLiteral("Reenviar?"), 10};
    }
    c.colunas = colunas;
    c.tamanho = QSize(1000, 500);

    const QStringList nomes = nomesLegendas(d);
    for (int i = 0; i < d.legendas.size(); ++i) {
        const LegendaLote &l = d.legendas.at(i);
        FormListaMarcada::Legenda g;
        g.nome = nomes.value(i);
        g.texto = l.texto;
        g.cor = QColor(l.cor);
        if (d.protocolo) {
            const QList<TipoArquivo> tipos = l.tipos;
            // The legend's file types are copied into the closure; a row belongs to the legend
            // when its TIPO value is one of them.
            g.pertence = [tipos](const ClientDataSet &lista, int linha) {
                const int c = lista.indiceCampo(QStringLiteral("TIPO"));
                return tipos.contains(TipoArquivo(lista.valorEm(linha, c).toInt()));
            };
            // The RAS form's rectification legend reacts to a single click.
            g.cliqueSimples = d.membro == M::ProtocoloRAS && g.nome == "lbRetificacao";
        }
        c.legendas << g;
    }
    const DefinicaoAcompanhamento *membro = &d;
    c.corLinha = [membro](const ClientDataSet &lista, int linha) {
        const int c = lista.indiceCampo(QStringLiteral("TIPO"));
        // A row whose type no legend claims is painted blue.
        const LegendaLote *l = legendaDoTipo(*membro, TipoArquivo(lista.valorEm(linha, c).toInt()));
        return QColor(l ? l->cor : Qt::blue);
    };
    // The processing date is shown as dd/MM/yyyy, a null one as empty text.
    c.formatos.append({QStringLiteral("DATA_PROCESSAMENTO"), [](const QVariant &v) {
                           return v.isNull() ? QString()
                                             : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                       }});
    return c;
}

// The text of a failure in the list's build, shown and written to ERRO.LOG.
void avisaFalhaLista(const QString &unidade, const std::exception &e)
{
    // The exception text is trimmed before it is shown and logged with the member's unit.
    const QString erro = QString::fromUtf8(e.what()).trimmed();
    mensagens().erro(textoSuporte(QStringLiteral("NA TABELA TEMPORÁRIA"), erro));
    GravaLogArquivo(QStringLiteral("ERRO.LOG"), unidade + QStringLiteral(" - ERRO: ") + erro);
}

} // namespace

// The list's fields: the mark is Bool and starts false, RETIFICACAO and CANCELADO hold -1 or null
// as montaLista writes them, and TIPO keeps the file type as an int that the legend tests read
// back.
QList<DefinicaoCampo> camposAcompanhamento(const DefinicaoAcompanhamento &membro)
{
    return {
        {QStringLiteral("ID_LOTE"), QMetaType::Int},
        {membro.parte().lista, QMetaType::QString, 30},
        {QStringLiteral("PROTOCOLO"), QMetaType::QString, 12},
        {QStringLiteral("LOTE"), QMetaType::QString, 36},
        {QStringLiteral("DATA_PROCESSAMENTO"), QMetaType::QDate},
        {QStringLiteral("STATUS"), QMetaType::QString, 2},
        {marcaDe(membro), QMetaType::Bool},
        {QStringLiteral("RETIFICACAO"), QMetaType::Int},
        {QStringLiteral("CANCELADO"), QMetaType::Int},
        {QStringLiteral("TIPO"), QMetaType::Int},
        {QStringLiteral("SEM_NOME"), QMetaType::Bool},
        {QStringLiteral("CNPJ_CPF"), QMetaType::QString, 20},
        {QStringLiteral("REGISTRO"), QMetaType::QString, 30},
    };
}

FormAcompanhamentoLote::FormAcompanhamentoLote(MembroAcompanhamento membro,
                                               const QList<int> &permissoes,
                                               QWidget *parent)
    : FormListaMarcada(configuracaoMembro(definicaoAcompanhamento(membro), permissoes), parent)
    , m_membro(definicaoAcompanhamento(membro))
{
    // F2 lists a batch's processes on every member; F3 and F4 mark and unmark only on registry
    // protocol members, and are bound to empty functions elsewhere, as F5 is on all.
    defineTecla(Qt::Key_F2, [this] { mostraProcessos(); });
    if (registroDoLado(membro)) {
        defineTecla(Qt::Key_F3, [this] { marcaTodos(); });
        defineTecla(Qt::Key_F4, [this] { desmarcaTodos(); });
    } else {
        defineTecla(Qt::Key_F3, {});
        defineTecla(Qt::Key_F4, {});
    }
    defineTecla(Qt::Key_F5, {});

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popExcluir"));
    // The delete entry has an accelerator only on the RAS form.
    QAction *excluir =
        m_menu->addAction(membro == M::ProtocoloRAS ? QStringLiteral("&Excluir Lote")
                                                    : QStringLiteral("Excluir Lote"));
    excluir->setObjectName(QStringLiteral("ExcluirLote"));
    connect(excluir, &QAction::triggered, this, &FormAcompanhamentoLote::ExcluirLoteClick);
    if (m_membro.protocolo) {
        // The XML search entry exists only for protocol members, with an accelerator on RVS and
        // RP.
        const bool atalho = membro == M::ProtocoloRVS || membro == M::ProtocoloRP;
        QAction *procurar = m_menu->addAction(atalho ? QStringLiteral("&Procurar XML...")
                                                     : QStringLiteral("Procurar XML..."));
        procurar->setObjectName(QStringLiteral("ProcurarXML"));
        connect(procurar, &QAction::triggered, this, &FormAcompanhamentoLote::ProcurarXMLClick);
    }
    grade()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu opens at the click point mapped from the viewport, and not at all while the
        // form is inert.
        if (!inerte())
            m_menu->popup(grade()->viewport()->mapToGlobal(p));
    });
}

void FormAcompanhamentoLote::montaLista()
{
    ClientDataSet &l = lista();
    QList<LinhaAcompanhamento> lotes;
    // Every batch is fetched before the first append, so a failure leaves no partial rows; Abortar
    // returns silently, any other exception is shown and logged.
    try {
        lotes = listaAcompanhamento(bancoConectado(), m_membro);
    } catch (const Abortar &) {
        return;
    } catch (const std::exception &e) {
        avisaFalhaLista(m_membro.unidade, e);
        return;
    }
    const QString marca = configuracao().marca;
    const QString parte = m_membro.parte().lista;
    for (const LinhaAcompanhamento &b : std::as_const(lotes)) {
        // Each batch becomes one appended and posted row; an invalid processing date is stored as
        // null.
        l.append();
        l.setValor(QStringLiteral("ID_LOTE"), b.idLote);
        l.setValor(parte, b.parte);
        l.setValor(QStringLiteral("PROTOCOLO"), b.protocolo);
        l.setValor(QStringLiteral("LOTE"), b.lote);
        l.setValor(QStringLiteral("DATA_PROCESSAMENTO"),
                   b.dataProcessamento.isValid() ? QVariant(b.dataProcessamento) : QVariant());
        l.setValor(QStringLiteral("STATUS"), b.status);
        // Every row starts unmarked.
        l.setValor(marca, false);
        const Movimento m = b.movimento();
        // The movement becomes two flag columns: -1 in RETIFICACAO or CANCELADO, null in the
        // other.
        l.setValor(QStringLiteral("RETIFICACAO"),
                   m == Movimento::Retificacao ? QVariant(-1) : QVariant());
        l.setValor(QStringLiteral("CANCELADO"),
                   m == Movimento::Cancelamento ? QVariant(-1) : QVariant());
        l.setValor(QStringLiteral("TIPO"), int(b.tipo));
        l.setValor(QStringLiteral("SEM_NOME"), b.semNome);
        l.setValor(QStringLiteral("CNPJ_CPF"), b.cnpjCpf);
        l.setValor(QStringLiteral("REGISTRO"), b.registro);
        l.post();
    }
    // The current row is put on the first record only when there is one.
    if (!l.isEmpty())
        l.first();
}

LinhaAcompanhamento FormAcompanhamentoLote::linhaDaLista(int linha) const
{
    // lista() is non-const, hence the cast. Values are read by row index, not through the current
    // record, and every text except the part name is trimmed.
    const ClientDataSet &l = const_cast<FormAcompanhamentoLote *>(this)->lista();
    auto valor = [&](const QString &campo) {
        return l.valorEm(linha, l.indiceCampo(campo));
    };
    LinhaAcompanhamento b;
    b.idLote = valor(QStringLiteral("ID_LOTE")).toInt();
    b.parte = valor(m_membro.parte().lista).toString();
    b.protocolo = valor(QStringLiteral("PROTOCOLO")).toString().trimmed();
    b.lote = valor(QStringLiteral("LOTE")).toString().trimmed();
    b.status = valor(QStringLiteral("STATUS")).toString().trimmed();
    b.dataProcessamento = valor(QStringLiteral("DATA_PROCESSAMENTO")).toDate();
    b.tipo = TipoArquivo(valor(QStringLiteral("TIPO")).toInt());
    b.semNome = valor(QStringLiteral("SEM_NOME")).toBool();
    b.cnpjCpf = valor(QStringLiteral("CNPJ_CPF")).toString().trimmed();
    b.registro = valor(QStringLiteral("REGISTRO")).toString().trimmed();
    return b;
}

std::optional<LinhaAcompanhamento> FormAcompanhamentoLote::loteAtual() const
{
    const ClientDataSet &l = const_cast<FormAcompanhamentoLote *>(this)->lista();
    // The grid's current index takes precedence over the dataset's row; a row outside the list
    // gives no batch.
    int linha = l.linha();
    if (const QModelIndex i = grade()->currentIndex(); i.isValid() && grade()->model())
        linha = i.row();
    if (linha < 0 || linha >= l.recordCount())
        return std::nullopt;
    return linhaDaLista(linha);
}

void FormAcompanhamentoLote::mostraProcessos()
{
    const auto lote = loteAtual();
    // Nothing happens without a selected batch or when its ID_LOTE is 0.
    if (!lote || lote->idLote == 0)
        return;
    const ProcessosDoLote p = processosDoLote(m_membro, *lote);
    ListaProcessos lista;
    lista.sql = p.sql;
    lista.parametros = p.parametros;
    lista.titulos = p.titulos;
    lista.ocultos = p.ocultos;
    // The registry number as "99/99999999".
    lista.formatos.append({p.colunaNumero, [](const QVariant &v) {
                               return comBarra(v.toString().trimmed());
                           }});
    // The listing runs under executaComAviso with this action's name and the member's unit.
    executaComAviso(QStringLiteral("LISTAR OS PROCESSOS DO LOTE"), m_membro.unidade, [&] {
        TfrmAux_Processos::ShowProcs(lote->nomeOuProtocolo(), lista);
    });
}

void FormAcompanhamentoLote::ExcluirLoteClick()
{
    if (inerte())
        return;
    const auto lote = loteAtual();
    if (!lote || lote->idLote == 0)
        return;
    using R = Mensagens::Resposta;
    // Two confirmations, both defaulting to No: the general one, then a second one only when the
    // batch's status says it is still being followed.
    if (mensagens().perguntaComIcone(QStringLiteral("Deseja excluir o lote selecionado?"),
                                     Mensagens::Icone::Aviso,
                                     R::Nao) != R::Sim)
        return;
    // A batch the registry has received and not yet answered: its answer would find nothing.
    if (loteAcompanhavel(estadoLote(lote->status)) &&
        mensagens().perguntaComIcone(
            QStringLiteral("ATENÇÃO! O lote selecionado está em processamento no Siscoserv "
                           "(status EP)\re sua resposta não poderá mais ser importada.\r"
                           "Deseja realmente excluir o lote?"),
            Mensagens::Icone::Aviso,
            R::Nao) != R::Sim)
        return;
    MostraStatus(QStringLiteral("Aguarde, desvinculando lote dos processos..."));
    // The deletion reports its progress in the status panel; on failure the panel is restored and
    // the list is left unchanged.
    const bool ok = executaComAviso(m_membro.acaoExclusao, m_membro.unidade, [&] {
        excluiLote(bancoConectado(), m_membro, *lote, [](const QString &t) { MostraStatus(t); });
    });
    if (!ok) {
        RestauraPainelStatus();
        return;
    }
    // On success only the deleted row is removed, matched by its ID_LOTE text; the list is not
    // rebuilt.
    removeDaLista(QStringLiteral("ID_LOTE"), QString::number(lote->idLote));
    MostraStatus(QStringLiteral("Lote excluído com êxito!"));
}

void FormAcompanhamentoLote::ProcurarXMLClick()
{
    if (inerte() || !m_membro.protocolo)
        return;
    const auto lote = loteAtual();
    // The payment forms need a batch; the record forms offer the dialog with none.
    const bool reconstroiSempre = m_membro.membro != M::ProtocoloRVS;
    // A payment member with no batch selected skips the dialog and only rebuilds the list.
    if (!lote && pagamentoDoLado(m_membro.membro)) {
        reconstroiLista();
        return;
    }
    const QString arquivo = mensagens()
                                .abreArquivo(QStringLiteral("Informar Arquivo XML de Retorno do "
                                                            "Lote..."),
                                             QDir::currentPath(),
                                             QStringLiteral("Arquivo XML (*.xml)"))
                                .trimmed();
    if (arquivo.isEmpty()) {
        if (reconstroiSempre)
            reconstroiLista();
        return;
    }
    // With no batch, a default LinhaAcompanhamento feeds pedidoConsulta, and the batch type sent
    // is TipoLote::Nenhum.
    const PedidoConsulta p = pedidoConsulta(m_membro, lote.value_or(LinhaAcompanhamento{}));
    // The import is the batch core's: no portal window is needed to read a local file.
    executaComAviso(
        QStringLiteral("SELECIONAR ARQUIVO XML DE RETORNO DO LOTE"), m_membro.unidade, [&] {
            const DesfechoRetorno d =
                executaRetorno(bancoConectado(),
                               PedidoRetorno{.nTipoAcao = p.nTipoAcao,
                                             .tipoLote = lote ? p.tipoLote : TipoLote::Nenhum,
                                             .sArqRetorno = arquivo,
                                             .sArq_Lote = p.lote,
                                             .nID_Lote = p.idLote});
            // A failed import shows its error before the log lines are written; a successful one
            // shows its message after them.
            if (!d.importou)
                mensagens().erro(d.texto);
            for (const QString &linha : d.linhasLog)
                GravaLogArquivo(LogErroBrowser, linha);
            if (d.importou)
                mensagens().informacao(d.texto);
        });
    // The list is rebuilt after the import attempt, whether or not it imported.
    reconstroiLista();
}

bool FormAcompanhamentoLote::executa()
{
    try {
        return m_membro.protocolo ? consulta() : reenvia();
    } catch (...) {
        // The failure goes on to the handler that shows it; the list comes back after it.
        QMetaObject::invokeMethod(
            this, [this] { reconstroiLista(); }, Qt::QueuedConnection);
        throw;
    }
}

QList<LinhaAcompanhamento> FormAcompanhamentoLote::linhasMarcadas() const
{
    const ClientDataSet &l = const_cast<FormAcompanhamentoLote *>(this)->lista();
    // Rows are marked by the Bool column named after the member's mark.
    const int marca = l.indiceCampo(configuracao().marca);
    QList<LinhaAcompanhamento> marcados;
    for (int i = 0; i < l.recordCount(); ++i)
        if (l.valorEm(i, marca).toBool())
            marcados << linhaDaLista(i);
    return marcados;
}

bool FormAcompanhamentoLote::reenvia()
{
    const QString pasta = pastaArquivosLote(m_membro.venda);
    const Sessao &s = sessao();
    const QList<LinhaAcompanhamento> marcados = linhasMarcadas();
    // The batches not sent, told once the walk has ended (or failed): one alone in its box,
    // more in one window.
    QStringList recusas;
    // Refusals are gathered during the walk and shown once, with the count in the heading: three
    // refusals read "Os 3 lotes abaixo...".
    const auto mostra = [&recusas] {
        mostraRecusas(
            recusas,
            QStringLiteral("Os %1 lotes abaixo não foram reenviados:").arg(recusas.size()));
    };
    try {
        for (const LinhaAcompanhamento &lote : std::as_const(marcados)) {
            // Records registered by hand since the batch was written: sending it again would
            // register them a second time.
            const FeitosDoLote feitos = feitosDoLote(bancoConectado(), m_membro, lote);
            // When every record of a batch is already done, the batch is refused; when only some
            // are, the user is asked, default No, and a No skips the batch without adding it to
            // the refusals.
            if (feitos.todos()) {
                recusas << avisoReenvioFeito(lote);
                continue;
            }
            using R = Mensagens::Resposta;
            if (feitos.alguns() && mensagens().perguntaComIcone(perguntaReenvioFeitos(lote, feitos),
                                                                Mensagens::Icone::Aviso,
                                                                R::Nao) != R::Sim)
                continue;
            QString recusa;
            // When pedidoReenvio gives no request, the text it wrote into recusa becomes the
            // refusal.
            const auto p = pedidoReenvio(m_membro, lote, pasta, recusa);
            if (!p) {
                recusas << recusa;
                continue;
            }
            // Each accepted batch is launched on the portal with the session's logon address.
            LancadorPortal::Lanca(PedidosPortal::EnviarLote(p->nTipoAcao,
                                                            p->tipoLote,
                                                            enderecoLogon(s.sHostLogon),
                                                            p->arquivo,
                                                            p->cnpjCpf,
                                                            p->idLote,
                                                            true));
        }
    } catch (...) {
        // Those refused before the failure, then the failure's own box.
        mostra();
        throw;
    }
    // Refusals do not fail the action: it returns true once they are shown.
    mostra();
    return true;
}

bool FormAcompanhamentoLote::consulta()
{
    const Sessao &s = sessao();
    const QList<LinhaAcompanhamento> marcados = linhasMarcadas();
    int consultados = 0;
    for (const LinhaAcompanhamento &lote : std::as_const(marcados)) {
        // Rows with ID_LOTE 0 are skipped and not counted.
        if (lote.idLote == 0)
            continue;
        const PedidoConsulta p = pedidoConsulta(m_membro, lote);
        // Both request builders take the same arguments; the invoice flag picks the one used.
        const auto pedido =
            p.fatura ? &PedidosPortal::ConsultaProtocoloFat : &PedidosPortal::ConsultaProtocolo;
        LancadorPortal::Lanca(pedido(p.nTipoAcao,
                                     p.tipoLote,
                                     enderecoLogon(s.sHostLogon),
                                     p.lote,
                                     p.protocolo,
                                     p.cnpjCpf,
                                     true,
                                     p.idLote));
        ++consultados;
    }
    // The success message appears only on payment-side members and only when at least one batch
    // was consulted.
    if (consultados > 0 && pagamentoDoLado(m_membro.membro))
        mensagens().informacao(QStringLiteral("Lote(s) consultado(s) com sucesso!"));
    return true;
}

#include "moc_FormAcompanhamentoLote.cpp"
