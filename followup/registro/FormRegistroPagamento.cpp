/*
 * Runs one side's payment registration window. A reference, typed or looked up, loads its record
 * through leRegistroParaAditivo. The record's payment rows are read into the scratch m_leitura and
 * copied into the form's own list m_cdsPagamento, which the grid edits through
 * ModeloListaDigitada. m_carregando is raised around every change the code itself makes to the
 * list, so protegeLista's insert guard and aposMover let it pass. "&Salvar" checks typed numbers
 * against m_numerosCarregados, runs ValidaReg on every row, and only then writes all rows with
 * gravaNumerosPagamento. Insert stores a protocol at once, "&Registrar" hands the current row to
 * m_envio, and all three act only after carrega has set m_registro.
 */
#include "followup/registro/FormRegistroPagamento.h"

#include "followup/registro/ListaDigitada.h"
#include "followup/registro/PartesRegistro.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "batches/nucleo/RegistroPagamento.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "portal/Lancador.h"
#include "records/nucleo/ConferenciaDigitada.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Operation titles passed to executaComAviso with the side's unit. kGravarPagamento names both the
// validation pass and the write of "&Salvar".
const QString kGravarPagamento = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kGravarProtocolo = QStringLiteral("GRAVAR O PROTOCOLO NA TABELA");
const QString kLerPagamento = QStringLiteral("LER O REGISTRO DA TABELA");
const QColor kVermelho(0xFF, 0x00, 0x00); // clRed

// The default EnvioPortal. A side with lado.venda set builds its request with EnviarRF, any other
// side with EnviarRP, both from the same fields of the call, and the result is what
// LancadorPortal::Lanca returns.
bool enviaPagamentoPeloLancador(const LadoLote &lado, const ChamadaPagamentoPortal &c)
{
    const auto pedido = lado.venda ? &PedidosPortal::EnviarRF : &PedidosPortal::EnviarRP;
    return LancadorPortal::Lanca(
        pedido(c.nTipoAcao, c.sURL, c.sID, c.sNr, c.sID_Pagamento, c.lMsg));
}

} // namespace

// The reading query is built on the connection name of bancoConectado(), the same database the
// reads and writes below go through.
FormRegistroPagamento::FormRegistroPagamento(const LadoLote &lado, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_lado(lado)
    , m_textos(textosRegistroPagamento(lado))
    , m_envio(&enviaPagamentoPeloLancador)
    , m_sqlLeitura(bancoConectado().connectionName())
{
    // A close that closeEvent accepts destroys the form, so the destructor runs then.
    setAttribute(Qt::WA_DeleteOnClose);
    // With sigla RAS and siglaPagamento RP the name becomes frmRAS_RP_Registro.
    setObjectName(QStringLiteral("frm%1_%2_Registro").arg(lado.sigla, lado.siglaPagamento));
    setWindowTitle(m_textos.titulo);
    // leRegistrosDaLista and copiaParaLista rely on m_leitura being served by m_sqlLeitura.
    m_leitura.setProvider(&m_sqlLeitura);
    // No row comes into the list nor leaves it but by a load.
    protegeLista(m_cdsPagamento, m_carregando, [this] { aposMover(); });
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    // Unless the setting keeps the case, what is typed in the reference box is turned to upper
    // case.
    if (!Ajustes::mantemCaixaReferencia())
        MaiusculasAoDigitar(edID);
    // The form starts locked, with no record in m_registro and the list closed.
    trava();
}

FormRegistroPagamento::~FormRegistroPagamento()
{
    // The list's handlers are lambdas that capture this and m_carregando. They are dropped before
    // the members are destroyed, so none of them runs into a form that is going away.
    m_cdsPagamento.eventos() = {};
    RestauraPainelStatus();
}

void FormRegistroPagamento::montaTela()
{
    const QString s = m_lado.sigla;
    auto *raiz = new QVBoxLayout(this);

    const PainelRegistro painel =
        painelRegistro(this, s, m_textos.rotuloRef, QStringLiteral("Ref Cliente:"));
    edID = painel.edID;
    // The filter lets Enter in the reference box load at once (see eventFilter).
    edID->installEventFilter(this);
    btnPesquisa = painel.btnPesquisa;
    dbeReferencia = painel.dbeReferencia;
    lbVR_Total = painel.lbVR_Total;
    dbeVR_Total = painel.dbeVR_Total;
    raiz->addWidget(painel.pnlRegistro);

    auto *rotuloLista = new QLabel(m_textos.rotuloLista, this);
    rotuloLista->setObjectName(QStringLiteral("lb") + m_lado.siglaPagamento);
    raiz->addWidget(rotuloLista);
    dbgPagamento = tabelaDigitada(
        this, QStringLiteral("dbg") + m_lado.siglaPagamento, m_textos.dicaLista, 160);
    dbgPagamento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RegrasListaDigitada regras;
    // The model consults these rules on every edit: which columns may be typed, which one holds
    // the number and how its text is turned into a value.
    regras.editavel = [this](const QString &campo) {
        return colunaEditavelPagamento(m_lado, campo);
    };
    regras.ehNumero = [this](const QString &campo) {
        return campo.compare(m_lado.numeroPagamento, Qt::CaseInsensitive) == 0;
    };
    regras.numero = numeroDigitadoPagamento;
    // Every cell of a row whose CANCELADO value pagamentoCancelado accepts is drawn in red.
    regras.colunaDestaque = QStringLiteral("CANCELADO");
    regras.destacada = pagamentoCancelado;
    regras.corDestaque = kVermelho;
    // The model calls the callback only after it has stored a changed value, so only real typing
    // sets m_modificado.
    m_dsPagamento = new ModeloListaDigitada(
        regras, &m_cdsPagamento, [this] { m_modificado = true; }, this);
    dbgPagamento->setModel(m_dsPagamento);
    // The grid's keys Enter, Insert and Ctrl+Delete are handled in eventFilter.
    dbgPagamento->installEventFilter(this);
    AlinhaGrade(dbgPagamento, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    raiz->addWidget(dbgPagamento, 1);

    auto *legendas = new QHBoxLayout;
    auto *legenda = new QLabel(m_textos.legenda, this);
    legenda->setObjectName(QStringLiteral("lbLegenda"));
    legenda->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *insere = new QLabel(QStringLiteral("<INSERT> - Inserir Protocolo"), this);
    insere->setObjectName(QStringLiteral("lbInsert"));
    insere->setTextFormat(Qt::PlainText);
    insere->setStyleSheet(QStringLiteral("font-weight: bold;"));
    legendas->addWidget(legenda);
    legendas->addStretch();
    legendas->addWidget(insere);
    raiz->addLayout(legendas);

    btnRegistrar = BotaoTexto(this, QStringLiteral("btnRegistrar"), QStringLiteral("&Registrar"));
    btnRegistrar->setToolTip(m_textos.dicaRegistrar);
    const BotoesRegistro botoes = botoesRegistro(this, btnRegistrar, QStringLiteral("Sai&r"));
    btnSalvar = botoes.btnSalvar;
    btnSair = botoes.btnSair;
    raiz->addLayout(botoes.linha);

    setTabOrder(edID, btnPesquisa);
    setTabOrder(btnPesquisa, dbgPagamento);
    setTabOrder(dbgPagamento, btnRegistrar);
    setTabOrder(btnRegistrar, btnSalvar);
    setTabOrder(btnSalvar, btnSair);

    // Leaving the reference box loads it, except while a load is already changing the list.
    connect(edID, &QLineEdit::editingFinished, this, [this] {
        if (!m_carregando)
            carrega();
    });
    connect(btnPesquisa, &QPushButton::clicked, this, &FormRegistroPagamento::pesquisaRegistro);
    // When the grid's row changes, the list is moved to that row, and its afterScroll handler then
    // calls aposMover. When only the column changes, aposMover is called here directly.
    connect(dbgPagamento->selectionModel(),
            &QItemSelectionModel::currentChanged,
            this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                if (atual.isValid() && atual.row() != m_cdsPagamento.linha())
                    m_cdsPagamento.setLinha(atual.row());
                // Leaving a column re-applies the rule of "&Registrar".
                else if (atual.column() != anterior.column())
                    aposMover();
            });
    // A click on a cell that cannot be typed moves to that row's target column. A double click
    // also opens the editor there.
    connect(dbgPagamento, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && !(m_dsPagamento->flags(i) & Qt::ItemIsEditable))
            vaiParaNumero(false);
    });
    connect(dbgPagamento, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && !(m_dsPagamento->flags(i) & Qt::ItemIsEditable))
            vaiParaNumero(true);
    });
    connect(btnRegistrar, &QPushButton::clicked, this, &FormRegistroPagamento::registrar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { salvar(); });
    // "Sai&r" goes through closeEvent, so pending typing is handled there.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 480);
}

// The showing state: only the reference, its lookup and "Sai&r" are usable.
void FormRegistroPagamento::trava()
{
    BloqueiaCampos(this, m_textos.travamento);
}

int FormRegistroPagamento::coluna(const QString &nome) const
{
    return m_cdsPagamento.indiceCampo(nome);
}

QString FormRegistroPagamento::pagamentoAtual() const
{
    // An empty result means there is no current row, and informaProtocolo and registrar stop on
    // it.
    if (!m_cdsPagamento.ativo() || m_cdsPagamento.isEmpty())
        return {};
    return m_cdsPagamento.valor(m_lado.chavePagamento).toString().trimmed();
}

void FormRegistroPagamento::carrega()
{
    const QString ref = edID->text().trimmed();
    // A cleared reference drops everything without asking. The list closes under m_carregando and
    // m_modificado is reset, so typed rows are lost and closing later asks nothing.
    if (ref.isEmpty()) {
        m_registro.reset();
        m_carregando = true;
        m_cdsPagamento.close();
        m_carregando = false;
        m_modificado = false;
        dbeReferencia->clear();
        dbeVR_Total->clear();
        trava();
        return;
    }
    std::optional<RegistroParaAditivo> r;
    // A read that executaComAviso reports as failed leaves the form exactly as it was.
    if (!executaComAviso(kLerPagamento, m_textos.unidade, [&] {
            r = leRegistroParaAditivo(bancoConectado(), m_lado, ref);
        }))
        return;
    if (!r) {
        // The list keeps what it held.
        mensagens().erro(erroRegistroNaoCadastrado(m_lado, ref));
        edID->setFocus();
        // aposMover re-applies the "&Registrar" rule to the list that was kept.
        aposMover();
        return;
    }
    m_registro = r;
    // LiberaCampos unlocks the whole form, so the two display boxes must be disabled again
    // afterwards.
    LiberaCampos(this);
    // The display boxes stay closed to the user.
    for (QLineEdit *e : {dbeReferencia, dbeVR_Total})
        e->setEnabled(false);
    dbeReferencia->setText(r->referencia);
    dbeVR_Total->setText(r->total);
    // The label is followed by the record's currency symbol.
    lbVR_Total->setText(QStringLiteral("Valor Total: ") + r->simbolo);

    // The payments, copied into the form's own list: nothing typed reaches the database before
    // "&Salvar".
    const bool lido =
        leRegistrosDaLista(m_leitura,
                           m_sqlLeitura,
                           QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref ORDER BY %3")
                               .arg(m_lado.pagamento, m_lado.chave, m_lado.chavePagamento),
                           r->chave,
                           m_textos.unidade);
    // Copying appends rows, which protegeLista's beforeInsert refuses unless m_carregando is
    // raised. The copy runs even when the read failed (lido false), and the list is then rebuilt
    // without rows.
    m_carregando = true;
    copiaParaLista(m_leitura, m_sqlLeitura, lido, m_cdsPagamento);
    m_carregando = false;
    // The loaded numbers are kept before any typing, so "&Salvar" checks only numbers typed since.
    guardaNumerosCarregados();
    m_modificado = false;
    // The list's fields are redefined on each load, so titles, hidden columns and delegates are
    // set again after every copy.
    apresentaLista();
    // The first row is made current in both the list and the grid, so that aposMover reads the row
    // the user sees.
    if (!m_cdsPagamento.isEmpty()) {
        m_cdsPagamento.first();
        dbgPagamento->setCurrentIndex(m_dsPagamento->index(0, 0));
    }
    aposMover();
    dbgPagamento->setFocus();
}

void FormRegistroPagamento::apresentaLista()
{
    const QStringList ocultas = colunasOcultasPagamento(m_lado);
    for (int c = 0; c < m_cdsPagamento.fieldCount(); ++c) {
        const QString nome = m_cdsPagamento.definicao(c).nome;
        m_dsPagamento->setTitulo(nome, tituloColunaPagamento(m_lado, nome));
        dbgPagamento->setColumnHidden(c, ocultas.contains(nome, Qt::CaseInsensitive));
    }
    // The number column shows numeroMostradoPagamento of the stored text, and an empty cell when
    // the value is null.
    m_dsPagamento->setFormatador(m_lado.numeroPagamento, [](const QVariant &v) {
        return v.isNull() ? QString() : numeroMostradoPagamento(v.toString());
    });
    // coluna returns a negative index for a field the list lacks, and then no delegate is set.
    if (const int n = coluna(m_lado.numeroPagamento); n >= 0)
        dbgPagamento->setItemDelegateForColumn(
            n, new DelegadoMascara(QStringLiteral("99/9999999999;_"), dbgPagamento));
    if (const int d = coluna(m_lado.dataRegistroPagamento); d >= 0)
        dbgPagamento->setItemDelegateForColumn(
            d, new DelegadoMascara(QStringLiteral("99/99/9999;_"), dbgPagamento));
    dbgPagamento->resizeColumnsToContents();
    // Widths in characters as the list gives them.
    const int car = dbgPagamento->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_cdsPagamento.fieldCount(); ++c)
        if (const int largura = larguraColunaPagamento(m_lado, m_cdsPagamento.definicao(c).nome))
            dbgPagamento->setColumnWidth(c, largura * car + 8);
}

// After every move of the list and every column left: "&Registrar" opens on a row that has no
// number yet.
void FormRegistroPagamento::aposMover()
{
    // Nothing is done while a load or a programmatic edit is under way, when the grid may not
    // match the list yet.
    if (m_carregando)
        return;
    if (!m_cdsPagamento.ativo() || m_cdsPagamento.isEmpty()) {
        btnRegistrar->setEnabled(false);
        return;
    }
    const int l = m_cdsPagamento.linha();
    // The grid follows the list's row and keeps its column. A current column of -1 (no index)
    // becomes 0.
    if (dbgPagamento->currentIndex().row() != l)
        dbgPagamento->setCurrentIndex(
            m_dsPagamento->index(l, std::max(0, dbgPagamento->currentIndex().column())));
    btnRegistrar->setEnabled(
        registrarPagamentoHabilitado(m_cdsPagamento.valor(m_lado.numeroPagamento)));
}

// The current column's name is mapped through colunaDestinoPagamento to a column on the same row.
// A target the list lacks (negative) does nothing.
void FormRegistroPagamento::vaiParaNumero(bool editar)
{
    const QModelIndex atual = dbgPagamento->currentIndex();
    if (!atual.isValid())
        return;
    const QString nome = m_cdsPagamento.definicao(atual.column()).nome;
    const int destino = coluna(colunaDestinoPagamento(m_lado, nome));
    if (destino < 0)
        return;
    const QModelIndex i = m_dsPagamento->index(atual.row(), destino);
    dbgPagamento->setCurrentIndex(i);
    if (editar)
        dbgPagamento->edit(i);
}

void FormRegistroPagamento::pesquisaRegistro()
{
    PedidoPesquisa pedido;
    pedido.tabela = m_lado.registro;
    pedido.campoChave = m_lado.chave;
    pedido.opcoes = opcoesPesquisaRegistro(m_lado);
    // Only registered records are offered; a reference typed by hand loads as it is.
    pedido.filtro =
        CondicaoSql{QStringLiteral("%1 IS NOT NULL AND %1 <> ''").arg(m_lado.numero), {}};
    pedido.origem = QStringLiteral("cds") + m_lado.sigla;
    // An empty answer from the lookup reaches carrega's empty branch, which clears the form and
    // drops any typing.
    const QString ref = pesquisaChave(pedido);
    {
        // Without the blocker, setText could raise the box's signals before the explicit carrega
        // below.
        const QSignalBlocker b(edID);
        edID->setText(ref);
    }
    carrega();
    // The grid gets the focus only when a reference stands and the load unlocked the grid.
    if (!edID->text().trimmed().isEmpty() && dbgPagamento->isEnabled())
        dbgPagamento->setFocus();
}

void FormRegistroPagamento::guardaNumerosCarregados()
{
    m_numerosCarregados.clear();
    const int cPag = coluna(m_lado.chavePagamento);
    const int cNr = coluna(m_lado.numeroPagamento);
    // Keys and numbers are trimmed. If two rows share a payment key, the later row's number
    // replaces the earlier one.
    for (int l = 0; l < m_cdsPagamento.recordCount(); ++l)
        m_numerosCarregados.insert(m_cdsPagamento.valorEm(l, cPag).toString().trimmed(),
                                   m_cdsPagamento.valorEm(l, cNr).toString().trimmed());
}

void FormRegistroPagamento::informaProtocolo()
{
    const QString pagamento = pagamentoAtual();
    if (pagamento.isEmpty() || !m_registro)
        return;
    const QString registro = m_cdsPagamento.valor(m_lado.chave).toString().trimmed();
    QString protocolo;
    // The stored protocol is fetched first and handed to the input box as its text.
    if (!executaComAviso(kGravarProtocolo, m_textos.unidade, [&] {
            protocolo = protocoloDoPagamento(bancoConectado(), m_lado, registro, pagamento);
        }))
        return;
    // A cancelled or empty answer writes nothing.
    if (!mensagens().entrada(Mensagens::tituloPadrao(), m_textos.pedeProtocolo, protocolo) ||
        protocoloDigitado(protocolo).isEmpty())
        return;
    // Two letters and ten digits, or nothing is written.
    if (const QString r = recusaProtocoloDigitado(protocolo); !r.isEmpty()) {
        mensagens().aviso(r);
        return;
    }
    ProtocoloGravado g;
    // The protocol is written to the database at once, not on "&Salvar", and m_modificado is left
    // as it was.
    if (!executaComAviso(kGravarProtocolo, m_textos.unidade, [&] {
            g = gravaProtocoloPagamento(bancoConectado(), m_lado, registro, pagamento, protocolo);
        }))
        return;
    if (g.ligado) {
        // The list's hidden batch column follows the row, without counting as typing.
        const bool antes = m_carregando;
        // The previous value of m_carregando is restored rather than cleared, so a call made
        // during a load leaves the flag raised.
        m_carregando = true;
        m_cdsPagamento.edit();
        m_cdsPagamento.setValor(m_lado.estadoPagamento.loteRegistro.idLote, g.idLote);
        m_cdsPagamento.post();
        m_carregando = antes;
    }
}

void FormRegistroPagamento::registrar()
{
    // The check is repeated here because the button's state may lag behind the current row.
    if (!m_registro || pagamentoAtual().isEmpty())
        return;
    if (!registrarPagamentoHabilitado(m_cdsPagamento.valor(m_lado.numeroPagamento))) {
        mensagens().informacao(m_textos.jaRegistrado);
        return;
    }
    // The question defaults to Nao, so dismissing it sends nothing.
    if (mensagens().pergunta(perguntaRegistroPagamento(m_lado, pagamentoAtual()),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    // The call carries the session's logon host, the row's record key, the loaded record's number
    // and the current payment.
    const ChamadaPagamentoPortal c =
        chamadaPagamentoPortal(m_lado,
                               sessao().sHostLogon,
                               m_cdsPagamento.valor(m_lado.chave).toString(),
                               m_registro->numero,
                               pagamentoAtual());
    // The portal window is modal; the answer it stores shows once the reference is loaded
    // again.
    executaComAviso(QStringLiteral("REGISTRAR O ") + m_lado.siglaPagamento, m_textos.unidade, [&] {
        // The result of m_envio is not used, and the list is not read again afterwards.
        m_envio(m_lado, c);
    });
}

bool FormRegistroPagamento::salvar()
{
    // With nothing loaded there is nothing to write, and true lets a pending close go ahead.
    if (!m_registro || !m_cdsPagamento.ativo())
        return true;
    if (m_cdsPagamento.isEmpty()) {
        aposMover();
        return true;
    }
    const int cPag = coluna(m_lado.chavePagamento);
    const int cNr = coluna(m_lado.numeroPagamento);
    const int cData = coluna(m_lado.dataRegistroPagamento);
    // A number typed (not the one loaded) must fill its mask: refused naming the payment,
    // nothing written, the list on that row.
    for (int l = 0; l < m_cdsPagamento.recordCount(); ++l) {
        const QString pagamento = m_cdsPagamento.valorEm(l, cPag).toString().trimmed();
        const QString numero = m_cdsPagamento.valorEm(l, cNr).toString().trimmed();
        // Example: a row loaded with a number that has not changed is skipped even if that number
        // does not fill the mask, so only numbers typed since the load or the last save are
        // checked here.
        if (numero == m_numerosCarregados.value(pagamento))
            continue;
        const QString r = recusaNumeroDigitado(
            campoNumeroPagamento(m_lado, pagamento), numero, DigitosNumeroPagamento);
        if (r.isEmpty())
            continue;
        mensagens().aviso(r);
        dbgPagamento->setCurrentIndex(m_dsPagamento->index(l, cNr));
        return false;
    }
    // Every row is validated first; the first one refused ends the save with nothing written,
    // the list on that row and what the validation cleared shown cleared.
    for (int l = 0; l < m_cdsPagamento.recordCount(); ++l) {
        // Moving to each row fires afterScroll, so aposMover runs for every row validated.
        m_cdsPagamento.setLinha(l);
        bool aceito = true;
        const bool lido = executaComAviso(kGravarPagamento, m_textos.unidade, [&] {
            aceito = ValidaReg(m_cdsPagamento,
                               m_lado.siglaPagamento,
                               m_cdsPagamento.valorEm(l, cPag).toString(),
                               m_cdsPagamento.valorEm(l, cData).toDate());
        });
        // ValidaReg may leave the row being edited with fields it cleared. Posting keeps those
        // values in the list, so the grid shows them after a refusal.
        if (m_cdsPagamento.estado() != ClientDataSet::Estado::Navegando)
            m_cdsPagamento.post();
        // lido is false when executaComAviso reported a failure of the validation itself.
        if (!lido || !aceito) {
            dbgPagamento->setCurrentIndex(
                m_dsPagamento->index(l, std::max(0, dbgPagamento->currentIndex().column())));
            dbgPagamento->viewport()->update();
            return false;
        }
    }
    // Only after every row has passed is any number written, so a refusal leaves the database
    // untouched.
    QList<NumeroPagamento> numeros;
    for (int l = 0; l < m_cdsPagamento.recordCount(); ++l)
        numeros << NumeroPagamento{.pagamento = m_cdsPagamento.valorEm(l, cPag).toString(),
                                   .numero = m_cdsPagamento.valorEm(l, cNr).toString(),
                                   .data = m_cdsPagamento.valorEm(l, cData).toDate()};
    const QString chave = m_registro->chave;
    // On a failed write m_modificado stays set, so a later close still asks about the typing.
    if (!executaComAviso(kGravarPagamento, m_textos.unidade, [&] {
            gravaNumerosPagamento(bancoConectado(), m_lado, chave, numeros);
        }))
        return false;
    // A new snapshot is taken after the write, so the next save checks only numbers typed after
    // it.
    guardaNumerosCarregados();
    m_modificado = false;
    // The record's total as it now stands.
    std::optional<RegistroParaAditivo> r;
    // If this re-read fails, the old total stays shown and the save still counts as done.
    executaComAviso(kLerPagamento, m_textos.unidade, [&] {
        r = leRegistroParaAditivo(bancoConectado(), m_lado, chave);
    });
    if (r) {
        m_registro = r;
        dbeVR_Total->setText(r->total);
    }
    // The status message uses the reference as it stands in the box.
    MostraStatus(statusPagamentosGravados(m_lado, edID->text()));
    aposMover();
    return true;
}

void FormRegistroPagamento::closeEvent(QCloseEvent *evento)
{
    // fechaFormLista asks about unsaved typing and runs salvar when the user chooses to save. An
    // accepted close then shuts the list under m_carregando.
    fechaFormLista(
        evento, m_modificado, [this] { return salvar(); }, m_cdsPagamento, m_carregando);
}

bool FormRegistroPagamento::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const bool enter = teclaEnter(evento);
        // The key is consumed so that Enter does nothing more once the load has run.
        if (objeto == edID && enter) {
            carrega();
            return true;
        }
        if (objeto == dbgPagamento) {
            if (enter) { // while a cell is typed its editor takes the keys
                vaiParaNumero(false);
                return true;
            }
            // Rows come from the records, never from this list: Insert asks the protocol.
            if (k->key() == Qt::Key_Insert) {
                informaProtocolo();
                return true;
            }
            // Ctrl+Delete is swallowed here; deletes are also refused by protegeLista's
            // beforeDelete.
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

#include "moc_FormRegistroPagamento.cpp"
