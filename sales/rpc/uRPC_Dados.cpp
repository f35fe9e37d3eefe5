/*
 * Two-page editor for an RPC record and its operations. The first page holds the record's fields
 * with save, cancellation and deletion; the second lists the operations from the shared
 * cdsRPC_Operacao dataset and edits one at a time beside a classification panel. Leaving the
 * reference box runs carrega, which asks decideCargaRPC what to do, then resets the form, unlocks
 * the fields and shows the stored record. m_carregando marks changes made by the code, so edit
 * signals do not set m_modificado or m_opModificada. Those two flags decide what closing, changing
 * the reference or moving between operations would lose.
 */
#include "sales/rpc/uRPC_Dados.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Calendario.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "records/nucleo/GravacaoRPC.h"
#include "registers/base/FormCadastro.h"
#include "sales/rpc/RPC_Dados_Regras.h"
#include "sales/uDM3.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kUnidade = QStringLiteral("uRPC_Dados");
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
// Object names of the controls that BloqueiaCampos leaves enabled in reinicia, separated and ended
// by semicolons.
const QString kLiberados = QStringLiteral("dbeID_RPC;btnPesquisa_RPC;btnIncluir_RPC;btnSair_RPC;");

QString textoDinheiro(const std::optional<qint64> &centavos)
{
    // The amount is held in cents and shown with two places in the money format; no amount shows
    // an empty box.
    return centavos ? formataDinheiro(formataDecimal(*centavos, 2)) : QString();
}

// An amount typed in the Brazilian way; empty text is no amount. Anything else that is not a
// number refuses the save instead of storing nothing.
std::optional<qint64> leValor(const QLineEdit *e, int escala)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<qint64> v = leDecimal(t, escala, SeparadorDecimal::Virgula);
    // salvar calls leTela and salvarOperacao calls leValor inside executaComAviso, so this throw
    // ends that call before gravaRPC or the post runs.
    if (!v)
        throw Erro(QStringLiteral("Valor inválido: ") + t);
    return v;
}

// 99/9999999999 for the twelve digits of a registry number, as stored otherwise.
QString textoNrRpc(const QString &nr)
{
    const QString n = nr.trimmed();
    // Twelve characters after trimming are split 2 + 10 with a slash, so "251234567890" shows as
    // "25/1234567890"; any other length shows trimmed as it is.
    return n.size() == 12 ? n.left(2) + '/' + n.mid(2) : n;
}

QString pesquisa(const QString &tabela,
                 const QString &chave,
                 const QList<OpcaoPesquisa> &opcoes,
                 const CondicaoSql &filtro = {},
                 const QString &itemIncluir = {})
{
    // Callers treat an empty result as a cancelled lookup and leave their field unchanged.
    return pesquisaComInclusao(
        {.tabela = tabela, .campoChave = chave, .opcoes = opcoes, .filtro = filtro}, itemIncluir);
}

} // namespace

TfrmRPC_Dados::TfrmRPC_Dados(int modoRetificacao, QWidget *parent)
    : QWidget(parent)
    , m_retificacao(modoRetificacao == 1)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setObjectName(QStringLiteral("frmRPC_Dados"));
    setWindowTitle(QStringLiteral(" Dados do RPC"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The shared data module is used when one exists. Otherwise a private one is created with this
    // window as parent, so it is freed with the window.
    m_dm3 = TDM3::instancia();
    if (!m_dm3)
        m_dm3 = m_dm3Proprio = new TDM3(this);
    // montaTela must run first, since the label visibility and reinicia below use its widgets.
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    lbRetif_Dados->setVisible(m_retificacao);
    lbRetif_Operacoes->setVisible(m_retificacao);
    // The window opens with no record, just as after a reset.
    reinicia();
}

TfrmRPC_Dados::~TfrmRPC_Dados()
{
    // Any unposted operation edit is dropped and the operation query closed, so a shared TDM3
    // keeps no open query from this window.
    if (m_dm3) {
        m_dm3->cdsRPC_Operacao.cancel();
        FechaTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
    }
    RestauraPainelStatus();
}

void TfrmRPC_Dados::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    pcRPC_Dados = new QTabWidget(this);
    pcRPC_Dados->setObjectName(QStringLiteral("pcRPC_Dados"));
    raiz->addWidget(pcRPC_Dados);
    // Both pages are built and added before currentChanged is connected, so adding the first tab
    // triggers no paginaMudou.
    tsRPC_Dados = montaDados();
    tsOperacoes = montaOperacoes();
    pcRPC_Dados->addTab(tsRPC_Dados, QStringLiteral("RPC - Dados"));
    pcRPC_Dados->addTab(tsOperacoes, QStringLiteral("Operações"));
    connect(pcRPC_Dados, &QTabWidget::currentChanged, this, &TfrmRPC_Dados::paginaMudou);
    resize(760, 560);
}

QWidget *TfrmRPC_Dados::montaDados()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsRPC_Dados"));
    auto *g = new QGridLayout(p);

    dbeID_RPC = CaixaTexto(p, "dbeID_RPC");
    // References are limited to 20 characters.
    dbeID_RPC->setMaxLength(20);
    RecusaCaracteresInvalidos(dbeID_RPC);
    btnPesquisa_RPC = BotaoPesquisa(p, "btnPesquisa_RPC");
    btnPesquisa_RPC->setToolTip(QStringLiteral("Pesquisar RPC"));
    dbeID_Vendedor = CaixaTexto(p, "dbeID_Vendedor");
    btnPesquisa_Vendedor = BotaoPesquisa(p, "btnPesquisa_Vendedor");
    edVendedor = CaixaTexto(p, "edVendedor", true);
    dbeID_Presenca = CaixaTexto(p, "dbeID_Presenca");
    btnPesquisa_Presenca = BotaoPesquisa(p, "btnPesquisa_Presenca");
    edPresenca = CaixaTexto(p, "edPresenca", true);
    // The party codes take integers only, which matches codigoOuNulo's parse in the rules.
    for (QLineEdit *e : {dbeID_Vendedor, dbeID_Presenca})
        e->setValidator(new QIntValidator(0, 2147483647, e));
    for (QPushButton *b : {btnPesquisa_RPC, btnPesquisa_Vendedor, btnPesquisa_Presenca})
        b->setMaximumWidth(30);
    cbTipoEmpresa = new QComboBox(p);
    cbTipoEmpresa->setObjectName(QStringLiteral("cbTipoEmpresa"));
    cbTipoEmpresa->addItems(itensTipoEmpresaRPC());
    cbAno_Apuracao = new QComboBox(p);
    cbAno_Apuracao->setObjectName(QStringLiteral("cbAno_Apuracao"));
    EncheComboAno(cbAno_Apuracao);
    dbeVr_Total = CaixaTexto(p, "dbeVr_Total");
    dbeParticipacao = CaixaTexto(p, "dbeParticipacao");
    // Amounts and the participation are never negative: digits and separators only.
    const auto *numero = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*,?[0-9]*")), this);
    // One validator owned by the form serves both boxes. It accepts e.g. 1.234,56 but neither a
    // second comma nor a minus sign.
    dbeVr_Total->setValidator(numero);
    dbeParticipacao->setValidator(numero);
    dbeNR_RPC = CaixaTexto(p, "dbeNR_RPC", true);
    dtData_RPC = CaixaTexto(p, "dtData_RPC", true);
    // Fixed widths keep the short fields from stretching with the grid column.
    for (const auto &[w, largura] : {std::pair<QWidget *, int>{dbeID_RPC, 170},
                                     {dbeID_Vendedor, 110},
                                     {dbeID_Presenca, 110},
                                     {cbTipoEmpresa, 170},
                                     {cbAno_Apuracao, 110},
                                     {dbeVr_Total, 170},
                                     {dbeParticipacao, 110},
                                     {dbeNR_RPC, 170},
                                     {dtData_RPC, 110}})
        w->setFixedWidth(largura);
    dbmObservacoes = new QPlainTextEdit(p);
    dbmObservacoes->setObjectName(QStringLiteral("dbmObservacoes"));
    dbmObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbRetif_Dados = RotuloDestaque(p, "lbRetif_Dados");

    int l = 0;
    // Adds one grid row: a label in column 0 that focuses the field, and in column 1 the field, an
    // optional button and an optional name box that takes the spare width. l then moves to the
    // next row.
    const auto linha = [&](const QString &rotulo, QWidget *campo, QWidget *botao, QWidget *nome) {
        auto *r = new QLabel(rotulo, p);
        r->setBuddy(campo);
        g->addWidget(r, l, 0);
        auto *h = new QHBoxLayout;
        h->addWidget(campo);
        if (botao)
            h->addWidget(botao);
        if (nome)
            h->addWidget(nome, 3);
        if (!nome || nome == lbRetif_Dados)
            h->addStretch(); // short fields stay left; the red label only shows in some modes
        g->addLayout(h, l++, 1);
    };
    linha(QStringLiteral("Referência RPC:"), dbeID_RPC, btnPesquisa_RPC, lbRetif_Dados);
    linha(QStringLiteral("Vendedor:"), dbeID_Vendedor, btnPesquisa_Vendedor, edVendedor);
    linha(QStringLiteral("Pres. Comercial:"), dbeID_Presenca, btnPesquisa_Presenca, edPresenca);
    linha(QStringLiteral("Tipo de Empresa:"), cbTipoEmpresa, nullptr, nullptr);
    linha(QStringLiteral("Ano de Apuração:"), cbAno_Apuracao, nullptr, nullptr);
    linha(QStringLiteral("Receita Total:"), dbeVr_Total, nullptr, nullptr);
    // The percent sign is passed in the button slot, so with no name box the row ends in a
    // stretch.
    linha(QStringLiteral("Participação:"),
          dbeParticipacao,
          new QLabel(QStringLiteral("%"), p),
          nullptr);
    linha(QStringLiteral("Nº Reg. RPC:"), dbeNR_RPC, nullptr, nullptr);
    linha(QStringLiteral("Data Registro RPC:"), dtData_RPC, nullptr, nullptr);
    // The notes caption and box each span both columns, below the last field row.
    g->addWidget(new QLabel(QStringLiteral("Informações Complementares:"), p), l++, 0, 1, 2);
    g->addWidget(dbmObservacoes, l++, 0, 1, 2);

    btnIncluir_RPC = BotaoTexto(p, "btnIncluir_RPC", QStringLiteral("&Incluir"));
    btnSalvar_RPC = BotaoTexto(p, "btnSalvar_RPC", QStringLiteral("&Salvar"));
    btnCancelar_RPC = BotaoTexto(p, "btnCancelar_RPC", QStringLiteral("&Cancelar"));
    btnExcluir_RPC = BotaoTexto(p, "btnExcluir_RPC", QStringLiteral("&Excluir"));
    btnSair_RPC = BotaoTexto(p, "btnSair_RPC", QStringLiteral("&Sair"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    for (QPushButton *x :
         {btnIncluir_RPC, btnSalvar_RPC, btnCancelar_RPC, btnExcluir_RPC, btnSair_RPC})
        b->addWidget(x);
    // The button row is placed on the row after the notes, right-aligned by the leading stretch.
    g->addLayout(b, l, 0, 1, 2);

    // Leaving the reference box loads it; carrega ignores the signal while m_carregando is set, so
    // the code's own setText calls do not reload.
    connect(dbeID_RPC, &QLineEdit::editingFinished, this, &TfrmRPC_Dados::carrega);
    if (!m_mantemCaixa)
        MaiusculasAoDigitar(dbeID_RPC);
    connect(dbeID_Vendedor, &QLineEdit::editingFinished, this, &TfrmRPC_Dados::atualizaVendedor);
    connect(dbeID_Presenca, &QLineEdit::editingFinished, this, &TfrmRPC_Dados::atualizaPresenca);
    connect(btnPesquisa_RPC, &QPushButton::clicked, this, &TfrmRPC_Dados::pesquisaRPC);
    connect(btnPesquisa_Vendedor, &QPushButton::clicked, this, &TfrmRPC_Dados::pesquisaVendedor);
    connect(btnPesquisa_Presenca, &QPushButton::clicked, this, &TfrmRPC_Dados::pesquisaPresenca);
    connect(btnIncluir_RPC, &QPushButton::clicked, this, &TfrmRPC_Dados::incluir);
    connect(btnSalvar_RPC, &QPushButton::clicked, this, &TfrmRPC_Dados::salvar);
    connect(btnCancelar_RPC, &QPushButton::clicked, this, &TfrmRPC_Dados::cancelar);
    connect(btnExcluir_RPC, &QPushButton::clicked, this, &TfrmRPC_Dados::excluir);
    connect(btnSair_RPC, &QPushButton::clicked, this, &QWidget::close);
    // textEdited fires only for typing, so text set while loading marks nothing; the combos use
    // activated for the same reason.
    for (QLineEdit *e : {dbeID_Vendedor, dbeID_Presenca, dbeVr_Total, dbeParticipacao})
        connect(e, &QLineEdit::textEdited, this, &TfrmRPC_Dados::marcaModificado);
    // On leaving the box the total is reformatted, the same way as on loading.
    connect(dbeVr_Total, &QLineEdit::editingFinished, this, &TfrmRPC_Dados::formataTotal);
    for (QComboBox *c : {cbTipoEmpresa, cbAno_Apuracao})
        connect(c, &QComboBox::activated, this, &TfrmRPC_Dados::marcaModificado);
    // textChanged also fires on setPlainText and clear, so marcaModificado has to skip loads and
    // the no-record state.
    connect(dbmObservacoes, &QPlainTextEdit::textChanged, this, &TfrmRPC_Dados::marcaModificado);
    return p;
}

QWidget *TfrmRPC_Dados::montaOperacoes()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsOperacoes"));
    auto *raiz = new QVBoxLayout(p);

    auto *pnlOperacao = new QGroupBox(p);
    pnlOperacao->setObjectName(QStringLiteral("pnlOperacao"));
    auto *g = new QGridLayout(pnlOperacao);
    dbeID_Operacao = CaixaTexto(pnlOperacao, "dbeID_Operacao", true);
    dbeID_RPC_Operacao = CaixaTexto(pnlOperacao, "dbeID_RPC_Operacao", true);
    dbeID_NBS = CaixaTexto(pnlOperacao, "dbeID_NBS");
    // The NBS box is masked; soDigitos removes the separators before every lookup and save.
    CaixaMascarada(dbeID_NBS, QStringLiteral("9.9999.99.99;_"));
    btnPesquisa_NBS = BotaoPesquisa(pnlOperacao, "btnPesquisa_NBS");
    btnPesquisa_NBS->setMaximumWidth(30);
    edNBS = CaixaTexto(pnlOperacao, "edNBS", true);
    dbeVr_Fatura = CaixaTexto(pnlOperacao, "dbeVr_Fatura");
    // Same digits-and-one-comma rule as the amounts on the data page, with a validator of its own.
    dbeVr_Fatura->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*,?[0-9]*")), dbeVr_Fatura));
    lbRetif_Operacoes = RotuloDestaque(pnlOperacao, "lbRetif_Operacoes");
    g->addWidget(new QLabel(QStringLiteral("Nº Operação:"), pnlOperacao), 0, 0);
    g->addWidget(dbeID_Operacao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Referência RPC:"), pnlOperacao), 0, 2);
    g->addWidget(dbeID_RPC_Operacao, 0, 3);
    g->addWidget(lbRetif_Operacoes, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Código NBS:"), pnlOperacao), 1, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(dbeID_NBS);
    h->addWidget(btnPesquisa_NBS);
    h->addWidget(edNBS, 3);
    g->addLayout(h, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Valor Faturado em Dólar:"), pnlOperacao), 2, 0);
    g->addWidget(dbeVr_Fatura, 2, 1);
    g->addWidget(
        new QLabel(QStringLiteral("Operações Cadastradas Neste RPC:"), pnlOperacao), 3, 0, 1, 5);
    dbgOperacao = new QTableView(pnlOperacao);
    dbgOperacao->setObjectName(QStringLiteral("dbgOperacao"));
    dbgOperacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgOperacao->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgOperacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgOperacao->setAlternatingRowColors(true);
    dbgOperacao->verticalHeader()->hide();
    // The grid reads the shared operation dataset through a read-only source; edits reach the
    // dataset only through the boxes and the buttons.
    m_dsOp = new DataSource(&m_dm3->cdsRPC_Operacao, this);
    m_dsOp->setSomenteLeitura(true);
    m_dsOp->setTitulo(QStringLiteral("ID_OPERACAO"), QStringLiteral("Operação"));
    m_dsOp->setTitulo(QStringLiteral("ID_NBS"), QStringLiteral("NBS"));
    m_dsOp->setTitulo(QStringLiteral("VR_FATURA"), QStringLiteral("Valor Faturado"));
    // The grid shows amounts in the money format and NBS codes through TextoNBS, without changing
    // the stored values.
    m_dsOp->setFormatador(QStringLiteral("VR_FATURA"),
                          [](const QVariant &v) { return formataDinheiro(v); });
    m_dsOp->setFormatador(QStringLiteral("ID_NBS"),
                          [](const QVariant &v) { return TextoNBS(v.toString()); });
    dbgOperacao->setModel(m_dsOp);
    dbgOperacao->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    dbgOperacao->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(dbgOperacao, 4, 0, 1, 5);
    btnIncluir_Operacao =
        BotaoTexto(pnlOperacao, "btnIncluir_Operacao", QStringLiteral("&Incluir"));
    btnSalvar_Operacao = BotaoTexto(pnlOperacao, "btnSalvar_Operacao", QStringLiteral("&Salvar"));
    btnExcluir_Operacao =
        BotaoTexto(pnlOperacao, "btnExcluir_Operacao", QStringLiteral("&Excluir"));
    btnSair_Operacao = BotaoTexto(pnlOperacao, "btnSair_Operacao", QStringLiteral("Sai&r"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    for (QPushButton *x :
         {btnIncluir_Operacao, btnSalvar_Operacao, btnExcluir_Operacao, btnSair_Operacao})
        b->addWidget(x);
    g->addLayout(b, 5, 0, 1, 5);
    // The operation panel and the classification panel share the page height in a 3 to 2 ratio.
    raiz->addWidget(pnlOperacao, 3);

    // RPC_ENQUADRAMENTO keeps no exclusion marks: the mode changes nothing in the panel, and
    // the RPC's own rectification mark comes from the operation's save.
    PainelEnquadramento::Config config;
    config.esquema = &esquemaEnquadramentoRPC();
    config.retificacao = m_retificacao;
    config.unidade = kUnidade;
    config.caixaRC = QStringLiteral("dbeNumero_RC");
    config.pesquisaPorCodigo = true;
    pnlEnquadramento = new PainelEnquadramento(config, p);
    pnlEnquadramento->setObjectName(QStringLiteral("pnlEnquadramento"));
    // The panel's code box is filtered by this form as well, so Enter can move focus to the RC
    // box; eventFilter finds it by object name.
    pnlEnquadramento->findChild<QLineEdit *>(QStringLiteral("dbeID_Enquadramento"))
        ->installEventFilter(this);
    raiz->addWidget(pnlEnquadramento, 2);

    // A click on a row other than the dataset's current one selects that operation. mostraOperacao
    // blocks these signals when it moves the selection itself, so the two do not call each other.
    connect(dbgOperacao->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && atual.row() != m_dm3->cdsRPC_Operacao.linha())
                    selecionaOperacao(atual.row());
            });
    // The grid's key presses go to eventFilter for Insert and Delete.
    dbgOperacao->installEventFilter(this);
    // Typing in the NBS or amount box marks the operation unsaved, which closeEvent checks.
    for (QLineEdit *e : {dbeID_NBS, dbeVr_Fatura})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_carregando)
                m_opModificada = true;
        });
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, &TfrmRPC_Dados::atualizaNBS);
    connect(btnPesquisa_NBS, &QPushButton::clicked, this, &TfrmRPC_Dados::pesquisaNBS);
    connect(btnIncluir_Operacao, &QPushButton::clicked, this, &TfrmRPC_Dados::incluirOperacao);
    connect(btnSalvar_Operacao, &QPushButton::clicked, this, &TfrmRPC_Dados::salvarOperacao);
    connect(btnExcluir_Operacao, &QPushButton::clicked, this, &TfrmRPC_Dados::excluirOperacao);
    connect(btnSair_Operacao, &QPushButton::clicked, this, &QWidget::close);
    connect(pnlEnquadramento, &PainelEnquadramento::sair, this, &QWidget::close);
    return p;
}

void TfrmRPC_Dados::marcaModificado()
{
    // With no reference loaded there is nothing to save, so edits are not tracked.
    if (!m_carregando && !m_ref.isEmpty())
        m_modificado = true;
}

// The form without a record: only the reference, its lookup, "Incluir" and "Sair" take input.
void TfrmRPC_Dados::reinicia()
{
    // m_carregando stays set through the whole reset, so the clears and setCurrentWidget neither
    // mark changes nor run paginaMudou.
    m_carregando = true;
    m_ref.clear();
    m_novo = false;
    m_incluindo = false;
    m_nrRpc.clear();
    m_cancelado = QVariant();
    m_modificado = false;
    pcRPC_Dados->setCurrentWidget(tsRPC_Dados);
    for (QLineEdit *e : {dbeID_Vendedor,
                         edVendedor,
                         dbeID_Presenca,
                         edPresenca,
                         dbeVr_Total,
                         dbeParticipacao,
                         dbeNR_RPC,
                         dtData_RPC})
        e->clear();
    dbmObservacoes->clear();
    cbTipoEmpresa->setCurrentIndex(-1);
    cbAno_Apuracao->setCurrentIndex(-1);
    lbRetif_Dados->setText(rotuloRetificacaoRPC(false, m_retificacao));
    lbRetif_Operacoes->setText(lbRetif_Dados->text());
    // Pending operation edits are dropped and the query closed before the boxes are cleared and
    // the panel retargeted.
    m_dm3->cdsRPC_Operacao.cancel();
    FechaTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
    limpaOperacao();
    // With the query closed, operacaoAtual gives 0, so the panel is pointed at an empty reference
    // and operation 0.
    AtualizaEnquad();
    // The operations page and every control outside kLiberados stay locked until a reference is
    // loaded.
    tsOperacoes->setEnabled(false);
    BloqueiaCampos(this, kLiberados);
    // Rectification mode changes registered RPCs only: no new ones, no deletions.
    if (m_retificacao)
        btnIncluir_RPC->setEnabled(false);
    // The name boxes start with the not-found text until a code is looked up.
    edVendedor->setText(QStringLiteral("<Vendedor não encontrado>"));
    edPresenca->setText(QStringLiteral("<Presença Comercial não encontrada>"));
    m_carregando = false;
}

// Every input control, then the locks of the mode: a registered RPC in rectification mode takes
// neither new operations nor deletions, and its registry number stays as the registry gave it.
void TfrmRPC_Dados::liberaCampos()
{
    // LiberaCampos unlocks every control first, so the mode's locks must follow it.
    LiberaCampos(this);
    for (QWidget *w : {static_cast<QWidget *>(dbeNR_RPC), static_cast<QWidget *>(dtData_RPC)})
        w->setEnabled(!m_retificacao);
    if (m_retificacao)
        for (QPushButton *b :
             {btnIncluir_RPC, btnExcluir_RPC, btnIncluir_Operacao, btnExcluir_Operacao})
            b->setEnabled(false);
    // The operation number and its reference are filled by the code only.
    dbeID_Operacao->setEnabled(false);
    dbeID_RPC_Operacao->setEnabled(false);
}

void TfrmRPC_Dados::incluir()
{
    // Rectification mode never creates RPCs.
    if (m_retificacao)
        return;
    // reinicia clears m_incluindo, so the flag is set after it. carrega reads and clears it when
    // the reference box is left.
    reinicia();
    dbeID_RPC->clear();
    m_incluindo = true;
    dbeID_RPC->setFocus();
}

void TfrmRPC_Dados::carrega()
{
    // Ignores the editingFinished raised by this class's own setText calls and resets.
    if (m_carregando)
        return;
    const QString digitada = dbeID_RPC->text().trimmed();
    // E.g. " ab12 " becomes "AB12" unless the case is kept.
    const QString ref = m_mantemCaixa ? digitada : digitada.toUpper();
    if (!m_ref.isEmpty() && ref == m_ref)
        return; // leaving the field again changes nothing
    // Unsaved edits get the closing question, with salvar as the save step. When podeFechar
    // returns false the current record stays.
    if (m_modificado && !podeFechar(
                            true, [this] { return salvar(); }, [] {})) {
        // Staying with the record on the form: the field shows it again.
        m_carregando = true;
        dbeID_RPC->setText(m_ref);
        m_carregando = false;
        return;
    }
    // An empty reference skips the read. A failed read returns with the typed text still in the
    // box and the previous record on the form.
    std::optional<RegistroRPC> r;
    if (!ref.isEmpty() && !executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                                           kUnidade,
                                           [&] { r = leRPC(bancoConectado(), ref); }))
        return;
    // A reference typed after "Incluir" is a new RPC the user already asked for.
    const CargaRPC c = decideCargaRPC(ref,
                                      m_retificacao,
                                      r.has_value(),
                                      r ? r->nrRpc : QString(),
                                      std::exchange(m_incluindo, false));
    // The box shows the normalised reference without starting another load.
    m_carregando = true;
    dbeID_RPC->setText(ref);
    m_carregando = false;
    // A refused reference leaves the form blank, ready for another one.
    const auto recusa = [this] {
        reinicia();
        m_carregando = true;
        dbeID_RPC->clear();
        m_carregando = false;
        dbeID_RPC->setFocus();
    };
    switch (c) {
    case CargaRPC::Reinicia:
        reinicia();
        return;
    case CargaRPC::JaRegistrado:
    case CargaRPC::AindaNaoRegistrado:
        mensagens().aviso(textoCargaRPC(c, ref));
        recusa();
        return;
    case CargaRPC::PerguntaInclusao:
        if (mensagens().perguntaComIcone(textoCargaRPC(c, ref),
                                         Mensagens::Icone::Informacao,
                                         Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim) {
            recusa();
            return;
        }
        // A "Sim" answer goes on exactly like Inclui: a new record under this reference.
        [[fallthrough]];
    case CargaRPC::Inclui:
        // reinicia clears m_ref, m_novo and m_modificado, so they are set after it.
        reinicia();
        m_ref = ref;
        m_novo = true;
        m_modificado = true; // a new record is unsaved until "Salvar"
        liberaCampos();
        dbeID_Vendedor->setFocus();
        break;
    case CargaRPC::Carrega:
        reinicia();
        m_ref = ref;
        liberaCampos();
        // Only the Carrega case fills the fields; reinicia left m_nrRpc and m_cancelado empty
        // until mostraRegistro sets them.
        mostraRegistro(*r);
        break;
    }
    // Both outcomes that reach this point refresh the two names; for a new record the codes are
    // empty.
    atualizaVendedor();
    atualizaPresenca();
}

void TfrmRPC_Dados::mostraRegistro(const RegistroRPC &r)
{
    // The fills are bracketed by m_carregando, and m_modificado is reset at the end, so a freshly
    // shown record counts as unchanged.
    m_carregando = true;
    m_nrRpc = r.nrRpc;
    m_cancelado = r.cancelado;
    dbeID_Vendedor->setText(r.idVendedor);
    dbeID_Presenca->setText(r.idPresenca);
    cbTipoEmpresa->setCurrentIndex(r.tipoEmpresa);
    // A blank year gives -1 directly; a stored year that is not among the combo's items gives -1
    // through findText. Either way nothing is selected.
    cbAno_Apuracao->setCurrentIndex(
        r.anoApuracao.isEmpty() ? -1 : cbAno_Apuracao->findText(r.anoApuracao.trimmed()));
    dbeVr_Total->setText(textoDinheiro(r.vrTotal));
    // The participation keeps four places: a stored 123456 shows as 12,3456, and 1000000 as
    // 100,0000.
    dbeParticipacao->setText(
        r.participacao ? formataDecimal(*r.participacao, 4, SeparadorDecimal::Virgula) : QString());
    dbeNR_RPC->setText(textoNrRpc(r.nrRpc));
    dtData_RPC->setText(DataTexto(r.dataRpc));
    dbmObservacoes->setPlainText(r.observacoes);
    // The label is rebuilt from the stored CANCELADO, and the operations page copies it.
    lbRetif_Dados->setText(rotuloRetificacaoRPC(rpcCancelado(r.cancelado), m_retificacao));
    lbRetif_Operacoes->setText(lbRetif_Dados->text());
    m_modificado = false;
    m_carregando = false;
}

RegistroRPC TfrmRPC_Dados::leTela() const
{
    RegistroRPC r;
    r.id = m_ref;
    r.idVendedor = dbeID_Vendedor->text().trimmed();
    r.idPresenca = dbeID_Presenca->text().trimmed();
    // Only the editable fields are read: the registry number and its date are not part of the
    // record handed to gravaRPC.
    r.tipoEmpresa = cbTipoEmpresa->currentIndex();
    // currentText is empty when no year is selected.
    r.anoApuracao = cbAno_Apuracao->currentText();
    // leValor throws on text it cannot read; this runs only inside executaComAviso in salvar.
    r.vrTotal = leValor(dbeVr_Total, 2);
    r.participacao = leValor(dbeParticipacao, 4);
    r.observacoes = dbmObservacoes->toPlainText();
    return r;
}

bool TfrmRPC_Dados::salvar()
{
    // With no reference loaded nothing is saved, and the failure is what podeFechar and closeEvent
    // receive.
    if (m_ref.isEmpty())
        return false;
    // Validation runs before any database access. E.g. a participation of 120 is 1200000 at four
    // places, above the 1000000 limit, and is refused.
    if (const QStringList problemas =
            validaValoresRPC(dbeVr_Total->text(), dbeParticipacao->text());
        !problemas.isEmpty()) {
        mensagens().aviso(problemas.join(QLatin1Char('\r')));
        (problemaValorDigitado({}, dbeVr_Total->text(), 2).isEmpty() ? dbeParticipacao
                                                                     : dbeVr_Total)
            ->setFocus();
        return false;
    }
    QString acao;
    if (!executaComAviso(kGravar, kUnidade, [&] {
            // gravaRPC gets the new-record and mode flags and returns the action text that is
            // logged below.
            acao = gravaRPC(bancoConectado(), leTela(), m_novo, m_retificacao);
        }))
        return false;
    m_novo = false;
    m_modificado = false;
    // Reformats the total the way it will look when the record is loaded again.
    formataTotal();
    GravaLogTabela(QStringLiteral("RPC"), m_ref, acao);
    MostraStatus(QStringLiteral("RPC ") + m_ref + QStringLiteral(" gravada com êxito!"));
    // Rectification mode leaves the operations page locked after a save.
    if (!m_retificacao)
        tsOperacoes->setEnabled(true);
    return true;
}

void TfrmRPC_Dados::cancelar()
{
    // An RPC not saved yet has nothing to cancel.
    if (m_ref.isEmpty() || m_novo || rpcCancelado(m_cancelado))
        return;
    const QString ref = m_ref;
    // The default answer is "Não", so a stray Enter cancels nothing.
    if (mensagens().perguntaComIcone(QStringLiteral("Deseja CANCELAR o RPC ") + ref + '?',
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    if (!executaComAviso(
            QStringLiteral("CANCELAR O RPC"), kUnidade, [&] { cancelaRPC(bancoConectado(), ref); }))
        return;
    // Reloaded as stored: the labels of both pages say so, pending edits are gone.
    m_modificado = false;
    // Clearing m_ref makes carrega treat the same reference as new input and read it again.
    // m_modificado is cleared first, so carrega asks nothing.
    m_ref.clear();
    dbeID_RPC->setText(ref);
    carrega();
    GravaLogTabela(QStringLiteral("RPC"), ref, QStringLiteral("Cancelamento de RPC"));
    MostraStatus(QStringLiteral("RPC ") + ref + QStringLiteral(" CANCELADO com êxito!"));
}

void TfrmRPC_Dados::excluir()
{
    // Rectification mode never deletes.
    if (m_ref.isEmpty() || m_retificacao)
        return;
    const QString ref = m_ref;
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o RPC ") + ref + QStringLiteral("\r") +
                                         QStringLiteral("Confirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    // A record never saved is not in the database, so only the form is reset and the log lines are
    // written.
    if (!m_novo && !executaComAviso(kExcluir, kUnidade, [&] {
            // The operation query is closed before the RPC is deleted, so the dataset holds none
            // of its rows afterwards.
            m_dm3->cdsRPC_Operacao.cancel();
            FechaTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
            excluiRPC(bancoConectado(), ref);
        }))
        return;
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), QStringLiteral("Exclusão de RPC:") + ref);
    GravaLogTabela(QStringLiteral("RPC"), ref, QStringLiteral("Exclusão de RPC"));
    MostraStatus(QStringLiteral("RPC ") + ref + QStringLiteral(" excluído com êxito!"));
    // reinicia leaves the reference box as typed, hence the separate clear.
    reinicia();
    dbeID_RPC->clear();
}

void TfrmRPC_Dados::atualizaVendedor()
{
    std::optional<QString> nome;
    // If the read fails, nome stays empty and the not-found text is shown.
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        nome = nomeParteRPC(bancoConectado(), dbeID_Vendedor->text());
    });
    edVendedor->setText(nome ? *nome : QStringLiteral("<Vendedor não encontrado>"));
}

void TfrmRPC_Dados::atualizaPresenca()
{
    std::optional<QString> nome;
    // Stays -1 when the read fails, so a failed read never changes the combo.
    int tipo = -1;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        nome = nomeParteRPC(bancoConectado(), dbeID_Presenca->text());
        tipo = tipoEmpresaDaPresenca(bancoConectado(), dbeID_Presenca->text());
    });
    edPresenca->setText(nome ? *nome : QStringLiteral("<Presença Comercial não encontrada>"));
    // An RPC without a company type shows the one its presence is registered with; saving
    // stores it.
    if (!m_ref.isEmpty() && cbTipoEmpresa->currentIndex() <= 0 && tipo > 0)
        cbTipoEmpresa->setCurrentIndex(tipo);
}

void TfrmRPC_Dados::formataTotal()
{
    // "#,##0.00" once the amount is typed, as on loading: 100000,00 shows 100.000,00.
    const QString t = dbeVr_Total->text().trimmed();
    const std::optional<qint64> v = leDecimal(t, 2, SeparadorDecimal::Virgula);
    // Unreadable or negative text is left as typed, for salvar's validation to report.
    if (!t.isEmpty() && v && *v >= 0) {
        // The previous value is restored rather than cleared, so a call during a load keeps the
        // load's guard.
        const bool antes = m_carregando;
        m_carregando = true;
        dbeVr_Total->setText(textoDinheiro(v));
        m_carregando = antes;
    }
}

void TfrmRPC_Dados::pesquisaRPC()
{
    // In rectification mode the lookup offers registered RPCs only.
    const QString ref =
        pesquisa(QStringLiteral("RPC"),
                 QStringLiteral("ID_RPC"),
                 {{QStringLiteral("Código do RPC"), QStringLiteral("ID_RPC")},
                  {QStringLiteral("Cod.Vendedor"), QStringLiteral("ID_VENDEDOR")},
                  {QStringLiteral("Nº de Registro do RPC"), QStringLiteral("NR_RPC")},
                  {QStringLiteral("Ano de Apuração"), QStringLiteral("ANO_APURACAO")}},
                 filtroPesquisaRPC(m_retificacao));
    if (ref.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    dbeID_RPC->setText(ref);
    // carrega then applies the same rules as typing, including the unsaved-changes question.
    carrega();
}

void TfrmRPC_Dados::pesquisaVendedor()
{
    // Seller and presence are both chosen from the same party table.
    const QString c = pesquisaCodigo(TabelaCodigo::Parte);
    if (c.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    dbeID_Vendedor->setText(c);
    // setText does not fire textEdited, so the change is marked here by hand.
    marcaModificado();
    atualizaVendedor();
    dbeID_Presenca->setFocus();
}

void TfrmRPC_Dados::pesquisaPresenca()
{
    const QString c = pesquisaCodigo(TabelaCodigo::Parte);
    if (c.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    dbeID_Presenca->setText(c);
    marcaModificado();
    atualizaPresenca();
    cbTipoEmpresa->setFocus();
}

void TfrmRPC_Dados::paginaMudou(int pagina)
{
    // Page changes made by the code itself, in reinicia and in volta, are ignored.
    if (m_carregando)
        return;
    if (pagina == pcRPC_Dados->indexOf(tsOperacoes)) {
        mostraPaginaOperacoes();
        return;
    }
    // Back on the record page the combos show what the form holds; nothing to redo.
}

void TfrmRPC_Dados::mostraPaginaOperacoes()
{
    // Sends the user back to the data page without running paginaMudou again.
    const auto volta = [this] {
        m_carregando = true;
        pcRPC_Dados->setCurrentWidget(tsRPC_Dados);
        m_carregando = false;
    };
    if (m_ref.isEmpty()) {
        volta();
        return;
    }
    // A registered RPC shows its operations only in rectification mode, and then read-only; in
    // normal mode the page refuses.
    if (rpcRegistrado(m_nrRpc)) {
        if (!m_retificacao) {
            volta();
            return;
        }
        abreOperacoes(); // shown, not changed: the sheet stays locked
        mostraOperacao();
        AtualizaEnquad();
        return;
    }
    // For an unregistered RPC the query is opened even for a new record, before the page is
    // refused below.
    abreOperacoes();
    if (m_novo) {
        volta(); // a record never saved has no operations yet
        return;
    }
    // A saved RPC without registry number takes operations; the first visit of one without
    // any starts operation 1.
    tsOperacoes->setEnabled(true);
    if (m_dm3->cdsRPC_Operacao.isEmpty())
        incluirOperacao();
    else {
        mostraOperacao();
        AtualizaEnquad();
    }
    // The operation number stays read-only whichever branch ran.
    dbeID_Operacao->setEnabled(false);
}

void TfrmRPC_Dados::abreOperacoes()
{
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
        SqlDataSet &sql = m_dm3->sqlDsRPC_Operacao;
        // Pending edits are dropped and the query closed before its text and parameter change.
        cds.cancel();
        FechaTabela(cds, sql);
        sql.setCommandText(
            QStringLiteral("SELECT * FROM RPC_OPERACAO WHERE ID_RPC = :id ORDER BY ID_OPERACAO"));
        sql.limpaParams();
        sql.setParam(QStringLiteral("id"), m_ref);
        AbreTabela(cds, sql);
    });
    // Of the dataset's columns, only ID_OPERACAO, ID_NBS and VR_FATURA stay visible in the grid.
    const int colRpc = m_dm3->cdsRPC_Operacao.indiceCampo(QStringLiteral("ID_RPC"));
    for (int c = 0; c < m_dsOp->columnCount(); ++c) {
        const QString nome = m_dm3->cdsRPC_Operacao.definicao(c).nome;
        dbgOperacao->setColumnHidden(c,
                                     c == colRpc || (nome != QLatin1String("ID_OPERACAO") &&
                                                     nome != QLatin1String("ID_NBS") &&
                                                     nome != QLatin1String("VR_FATURA")));
    }
}

int TfrmRPC_Dados::operacaoAtual() const
{
    const ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    // 0 stands for no operation: a closed or empty dataset.
    if (!cds.ativo() || cds.isEmpty())
        return 0;
    return cds.valor(QStringLiteral("ID_OPERACAO")).toInt();
}

void TfrmRPC_Dados::limpaOperacao()
{
    // Clearing the boxes also clears the unsaved mark of the operation.
    m_opModificada = false;
    for (QLineEdit *e : {dbeID_Operacao, dbeID_RPC_Operacao, dbeID_NBS, edNBS, dbeVr_Fatura})
        e->clear();
}

void TfrmRPC_Dados::mostraOperacao()
{
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    if (!cds.ativo() || cds.isEmpty()) {
        limpaOperacao();
        return;
    }
    // Showing a row clears the unsaved mark, and setText below does not set it again.
    m_opModificada = false;
    const int op = operacaoAtual();
    dbeID_Operacao->setText(op > 0 ? QString::number(op) : QString());
    dbeID_RPC_Operacao->setText(cds.valor(QStringLiteral("ID_RPC")).toString());
    dbeID_NBS->setText(cds.valor(QStringLiteral("ID_NBS")).toString());
    const QVariant v = cds.valor(QStringLiteral("VR_FATURA"));
    // decideDoValor aside, decimalDoValor turns the stored value into cents, which then get the
    // same money format as the total.
    dbeVr_Fatura->setText(v.isNull() ? QString() : textoDinheiro(decimalDoValor(v, 2)));
    // The NBS description follows the code shown.
    atualizaNBS();
    if (cds.linha() >= 0) {
        // Blocking the selection signals keeps this row change from calling selecionaOperacao
        // back.
        QSignalBlocker b(dbgOperacao->selectionModel());
        dbgOperacao->selectRow(cds.linha());
    }
}

void TfrmRPC_Dados::descartaOperacao()
{
    // Drops an insert or edit not yet posted; posted rows stay.
    m_dm3->cdsRPC_Operacao.cancel();
}

void TfrmRPC_Dados::selecionaOperacao(int linha)
{
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    if (!cds.ativo())
        return;
    // Moving on discards what was not saved: only "Salvar" writes an operation.
    descartaOperacao();
    executaComAviso(
        QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] { cds.setLinha(linha); });
    mostraOperacao();
    // Turns back on the panel that incluirOperacao disabled while a new operation was unsaved.
    pnlEnquadramento->setEnabled(true);
    AtualizaEnquad();
}

void TfrmRPC_Dados::incluirOperacao()
{
    // Refused without a record, in rectification mode, or while the operations page is locked.
    if (m_ref.isEmpty() || m_retificacao || !tsOperacoes->isEnabled())
        return;
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    // Opens the query when the page was never shown.
    if (!cds.ativo())
        abreOperacoes();
    // Any unposted row is dropped before the new one starts.
    descartaOperacao();
    int numero = 0;
    // A refusal of the sale-side rules stops the include silently.
    if (!executaComAviso(kGravar, kUnidade, [&] {
            // The number is read from the stored rows, not from the rows on screen.
            numero = proximaOperacaoRPC(bancoConectado(), m_ref);
            cds.insert();
            cds.setValor(QStringLiteral("ID_RPC"), m_ref);
            cds.setValor(QStringLiteral("ID_OPERACAO"), numero);
        })) {
        // On a failure the half-started row is dropped and the current operation shown again.
        descartaOperacao();
        mostraOperacao();
        return;
    }
    // The panel stays disabled until salvarOperacao or selecionaOperacao turns it back on.
    pnlEnquadramento->setEnabled(false);
    // limpaOperacao also clears m_opModificada, so a new operation counts as unsaved only once
    // something is typed.
    limpaOperacao();
    dbeID_Operacao->setText(QString::number(numero));
    dbeID_RPC_Operacao->setText(m_ref);
    // The insert state makes AtualizaEnquad pass operation 0 to the panel.
    AtualizaEnquad();
    dbeID_Operacao->setEnabled(false);
    dbeID_NBS->setFocus();
}

bool TfrmRPC_Dados::salvarOperacao()
{
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    // Nothing is saved without a record or an open dataset; an empty dataset is refused in every
    // case by the next check.
    if (m_ref.isEmpty() || !cds.ativo() || (cds.isEmpty() && !tsOperacoes->isEnabled()))
        return false;
    if (cds.isEmpty())
        return false;
    if (const QString problema = problemaValorFaturadoRPC(dbeVr_Fatura->text());
        !problema.isEmpty()) {
        mensagens().aviso(problema);
        dbeVr_Fatura->setFocus();
        return false;
    }
    // The number and row are taken before the post, for the log text and for returning to the same
    // row.
    const int numero = operacaoAtual();
    const int linha = cds.linha();
    if (!executaComAviso(kGravar, kUnidade, [&] {
            // Read inside the guarded call: an unreadable amount throws before the transaction
            // opens.
            const std::optional<qint64> valor = leValor(dbeVr_Fatura, 2);
            const QString nbs = soDigitos(dbeID_NBS->text());
            // The rectification mark and the post share one transaction, and commit runs only
            // after both have returned.
            Transacao t(bancoConectado());
            if (m_retificacao)
                marcaRetificacaoRPC(bancoConectado(), m_ref);
            // A row being shown is put into edit mode; a row being inserted is already editable.
            if (cds.estado() == ClientDataSet::Estado::Navegando)
                cds.edit();
            // A blank NBS code or amount is stored as null.
            cds.setValor(QStringLiteral("ID_NBS"), nbs.isEmpty() ? QVariant() : QVariant(nbs));
            cds.setValor(QStringLiteral("VR_FATURA"),
                         valor ? QVariant(formataDecimal(*valor, 2)) : QVariant());
            cds.post();
            t.commit();
        }))
        return false;
    pnlEnquadramento->setEnabled(true);
    // Goes back to the saved row while its index is still within the dataset.
    if (linha >= 0 && linha < cds.recordCount())
        cds.setLinha(linha);
    mostraOperacao();
    AtualizaEnquad();
    GravaLogTabela(QStringLiteral("RPC"),
                   m_ref,
                   QStringLiteral("Inclusão / Alteração de Operação: ") + QString::number(numero));
    MostraStatus(QStringLiteral("Operação ") + QString::number(numero) +
                 QStringLiteral(" do RPC ") + m_ref + QStringLiteral(" gravada com êxito!"));
    return true;
}

void TfrmRPC_Dados::excluirOperacao()
{
    ClientDataSet &cds = m_dm3->cdsRPC_Operacao;
    if (m_retificacao || !cds.ativo() || cds.isEmpty())
        return;
    if (cds.estado() == ClientDataSet::Estado::Inserindo) {
        descartaOperacao(); // never saved: nothing to ask
        mostraOperacao();
        AtualizaEnquad();
        return;
    }
    // The number is taken before the removal, for the question and the logs.
    const QString numero = QString::number(operacaoAtual());
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir a Operação ") + numero +
                                         QStringLiteral("\r") +
                                         QStringLiteral("Confirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    // Any edit in progress is dropped before the delete.
    descartaOperacao();
    // Its classifications go by the database's cascade.
    if (!executaComAviso(kExcluir, kUnidade, [&] { cds.remove(); }))
        return;
    // Afterwards the first operation is shown, or empty boxes when none is left.
    if (cds.isEmpty())
        limpaOperacao();
    else
        cds.first();
    mostraOperacao();
    AtualizaEnquad();
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Operação Vinculada ao RPC ") + m_ref +
                        QStringLiteral(": ") + numero);
    GravaLogTabela(QStringLiteral("RPC"), m_ref, QStringLiteral("Exclusão de Operação: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" do RPC ") + m_ref +
                 QStringLiteral(" excluída com êxito!"));
}

void TfrmRPC_Dados::atualizaNBS()
{
    std::optional<QString> d;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        // The mask's separators are stripped before the lookup, so an unfilled mask gives an empty
        // code and the not-found text.
        d = descricaoNBS(bancoConectado(), soDigitos(dbeID_NBS->text()));
    });
    edNBS->setText(d ? *d : QStringLiteral("<NBS não encontrada>"));
}

void TfrmRPC_Dados::pesquisaNBS()
{
    const QString c = pesquisa(QStringLiteral("NBS"),
                               QStringLiteral("ID_NBS"),
                               {{QStringLiteral("Código da NBS"), QStringLiteral("ID_NBS")},
                                {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")}},
                               {},
                               QStringLiteral("NBS1"));
    if (c.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    // The chosen code's description is shown at once, and focus moves on to the amount.
    dbeID_NBS->setText(c);
    atualizaNBS();
    dbeVr_Fatura->setFocus();
}

void TfrmRPC_Dados::AtualizaEnquad()
{
    // A row being inserted has no stored number yet, so the panel gets operation 0 until it is
    // saved.
    const bool iniciando = m_dm3->cdsRPC_Operacao.estado() == ClientDataSet::Estado::Inserindo;
    pnlEnquadramento->setOperacao(m_ref, iniciando ? 0 : operacaoAtual());
}

bool TfrmRPC_Dados::eventFilter(QObject *objeto, QEvent *evento)
{
    // Insert and Delete in the operation list, outside rectification mode only.
    if (objeto == dbgOperacao && evento->type() == QEvent::KeyPress && !m_retificacao) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Insert) {
            incluirOperacao();
            return true;
        }
        if (tecla == Qt::Key_Delete) {
            // Delete with no operation shown is swallowed without effect.
            if (operacaoAtual() > 0)
                excluirOperacao();
            return true;
        }
    }
    // Enter on a valid classification code goes on to its RC number (seen before the panel's
    // own filter, which only checks the code).
    if (objeto->objectName() == QLatin1String("dbeID_Enquadramento") &&
        evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (pnlEnquadramento->confereCodigo())
                if (auto *rc =
                        pnlEnquadramento->findChild<QLineEdit *>(QStringLiteral("dbeNumero_RC")))
                    rc->setFocus();
            // Returning true consumes Enter whether or not the code checks out.
            return true;
        }
    }
    // All other events take the normal path.
    return QWidget::eventFilter(objeto, evento);
}

void TfrmRPC_Dados::closeEvent(QCloseEvent *evento)
{
    // The record and the operation being typed are both work that closing would lose.
    const bool opPendente = tsOperacoes->isEnabled() && m_opModificada;
    decideFechamento(
        evento,
        m_modificado || opPendente,
        [this, opPendente] {
            // The record is saved first, then the operation. If the record save fails, the
            // operation save is not attempted and the result is false.
            return (!m_modificado || salvar()) && (!opPendente || salvarOperacao());
        },
        [this] {
            // Discarding drops both marks and any unposted operation row.
            m_modificado = false;
            m_opModificada = false;
            m_dm3->cdsRPC_Operacao.cancel();
        });
    // A refused close leaves the form and the dataset as they were.
    if (!evento->isAccepted())
        return;
    // The query is closed here as well as in the destructor, since the data module may be shared
    // with other windows.
    m_dm3->cdsRPC_Operacao.cancel();
    FechaTabela(m_dm3->cdsRPC_Operacao, m_dm3->sqlDsRPC_Operacao);
    QWidget::closeEvent(evento);
}

#include "moc_uRPC_Dados.cpp"
