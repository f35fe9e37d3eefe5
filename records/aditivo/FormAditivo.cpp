/*
 * Screen for the amendments of a registered record's operations, one form per record side
 * (m_lado). The typed or looked-up reference goes through carrega, which reads the record, lets
 * decideCargaAditivo choose the outcome and fills the grid with its operations, amendments in
 * green. Picking a row shows that operation in the fields. Edits set m_modificado. Incluir takes
 * the next number and lists a provisional row; Salvar reads the fields, checks them and stores
 * them, then reloads the grid. While code fills the widgets, m_mostrando is set so the signal
 * handlers ignore the changes, and aplicaTrava decides afterwards which fields and buttons stay
 * open. Closing asks about unsaved edits and then recalculates the record's totals.
 */
#include "records/aditivo/FormAditivo.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/didre/ProcVinc.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "registers/base/FormCadastro.h"
#include "registers/servicos/Servico_Regras.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Texts handed to executaComAviso with each read, write or delete, so the user sees which kind of
// database step was running.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
const QString kDeletar = QStringLiteral("DELETAR O REGISTRO NA TABELA");
const QString kLer = QStringLiteral("LER O REGISTRO DA TABELA");
// Foreground of amendment rows, both the stored ones and the provisional row of a new amendment;
// the legend under the grid refers to it.
const QColor kVerde(0x00, 0x80, 0x00);

// Empty text for an operation without a value. Otherwise the stored integer is formatted with two
// decimals, the same scale leTela reads back with leDecimal(v, 2, …).
QString textoValor(const std::optional<qint64> &v)
{
    return v ? formataDinheiro(formataDecimal(*v, 2)) : QString();
}

// Column order of dbgOperacao: matches the header list in montaOperacao and the cells built in
// recarregaOperacoes.
enum Coluna { cOperacao, cNBS, cPais, cInicio, cConclusao, cValor, cNrAditivo, cDataAditivo };

} // namespace

// Only modoRetificacao == 1 turns on rectification mode; any other value edits normally.
// m_mantemCaixa decides whether carrega upper-cases the typed reference. reinicia runs last, so
// the form opens with no record and its fields locked.
FormAditivo::FormAditivo(const LadoLote &lado, int modoRetificacao, QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_retificacao(modoRetificacao == 1)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setWindowTitle(QLatin1Char(' ') + lado.sigla + QStringLiteral(" - Aditivo"));
    // The form deletes itself once closed; its destructor then restores the status panel.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    lbRetif_Aditivo->setVisible(m_retificacao);
    reinicia();
}

FormAditivo::~FormAditivo()
{
    RestauraPainelStatus();
}

// Name passed with every executaComAviso call and to recusaNBS; for a side whose sigla is "X" it
// gives "uX_Aditivo".
QString FormAditivo::unidade() const
{
    return QStringLiteral("u") + m_lado.sigla + QStringLiteral("_Aditivo");
}

// The panels are built first, because the tab order and the signal connections refer to widgets
// that must already exist. The operation panel takes the stretch, so the grid grows with the
// window.
void FormAditivo::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(montaOperacao(), 1);
    raiz->addWidget(montaEnquadramento());
    ordenaTabulacao();
    ligaSinais();
}

// The record's operations and the amendment's fields.
QWidget *FormAditivo::montaOperacao()
{
    const QString s = m_lado.sigla;
    auto *pnlOperacao = new QWidget(this);
    pnlOperacao->setObjectName(QStringLiteral("pnl%1_Operacao").arg(s));
    auto *g = new QGridLayout(pnlOperacao);
    QWidget *p = pnlOperacao;
    // l is the grid row being filled; each full row advances it with l++, or with ++l after a pair
    // of par calls.
    int l = 0;

    edID_Registro = CaixaTexto(p, QStringLiteral("edID_") + s);
    edID_Registro->setMaxLength(20);
    RecusaCaracteresInvalidos(edID_Registro);
    // The filter lets eventFilter turn Enter in this field into a load.
    edID_Registro->installEventFilter(this);
    btnPesquisa_Registro = BotaoPesquisa(p, QStringLiteral("btnPesquisa_") + s);
    btnPesquisa_Registro->setMaximumWidth(30);
    dbeReferencia = CaixaTexto(p, QStringLiteral("dbeReferencia"), true);
    lbRetif_Aditivo =
        RotuloDestaque(p, QStringLiteral("lbRetif_Aditivo"), QStringLiteral("RETIFICAÇÃO"));
    {
        g->addWidget(new QLabel(QStringLiteral("Referência ") + s + QLatin1Char(':'), p), l, 0);
        auto *h = new QHBoxLayout;
        edID_Registro->setMaximumWidth(160);
        h->addWidget(edID_Registro);
        h->addWidget(btnPesquisa_Registro);
        h->addWidget(new QLabel(QStringLiteral("Ref. Cliente:"), p));
        h->addWidget(dbeReferencia, 1);
        h->addWidget(lbRetif_Aditivo);
        g->addLayout(h, l++, 1, 1, 3);
    }

    g->addWidget(
        new QLabel(QStringLiteral("Operações Cadastradas Neste ") + s + QLatin1Char(':'), p),
        l++,
        0,
        1,
        4);
    // Headers follow the Coluna order.
    dbgOperacao = GradeLista(p,
                             QStringLiteral("dbgOperacao"),
                             QStringLiteral("Selecione a Operação Desejada"),
                             {QStringLiteral("Operação"),
                              QStringLiteral("NBS"),
                              QStringLiteral("País"),
                              QStringLiteral("Data de Início"),
                              QStringLiteral("Data Conclusão"),
                              QStringLiteral("Valor Operação"),
                              QStringLiteral("Nº Aditivo"),
                              QStringLiteral("Data Aditivo")});
    // Keys pressed in the grid reach eventFilter, which can route them to the Incluir/Excluir
    // buttons.
    dbgOperacao->installEventFilter(this);
    dbgOperacao->setMinimumHeight(110);
    AlinhaGrade(dbgOperacao, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    g->addWidget(dbgOperacao, l++, 0, 1, 4);
    auto *legenda = new QLabel(QStringLiteral("Operações em Verde: Aditivos"), p);
    legenda->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    g->addWidget(legenda, l++, 0, 1, 4);

    // Puts a label, made the field's buddy, and the field side by side at column and column+1 of
    // row l without advancing l. Two calls share a row, followed by ++l.
    const auto par = [&](const QString &rotulo, QWidget *campo, int coluna) {
        auto *r = new QLabel(rotulo, p);
        r->setBuddy(campo);
        g->addWidget(r, l, coluna);
        g->addWidget(campo, l, coluna + 1);
    };
    // One row for a code field, its lookup button and the read-only description that stretches
    // over columns 1 to 3; it advances l itself.
    const auto linhaCodigo =
        [&](const QString &rotulo, QLineEdit *cod, QPushButton *b, QLineEdit *nome) {
            auto *r = new QLabel(rotulo, p);
            r->setBuddy(cod);
            g->addWidget(r, l, 0);
            auto *h = new QHBoxLayout;
            cod->setMaximumWidth(120);
            b->setMaximumWidth(30);
            h->addWidget(cod);
            h->addWidget(b);
            h->addWidget(nome, 1);
            g->addLayout(h, l++, 1, 1, 3);
        };
    edID_Operacao = CaixaTexto(p, QStringLiteral("edID_Operacao"), true);
    dbeNR_Aditivo = CaixaTexto(p, QStringLiteral("dbeNR_Aditivo"), true);
    par(QStringLiteral("Operação:"), edID_Operacao, 0);
    par(QStringLiteral("Nº Aditivo:"), dbeNR_Aditivo, 2);
    ++l;
    dbeID_Servico = CaixaTexto(p, QStringLiteral("dbeID_Servico"));
    dbeID_Servico->setMaxLength(20);
    btnPesquisa_Servico = BotaoPesquisa(p, "btnPesquisa_Servico");
    edServico = CaixaTexto(p, QStringLiteral("edServico"), true);
    linhaCodigo(QStringLiteral("Cód. Serviço:"), dbeID_Servico, btnPesquisa_Servico, edServico);
    dbeID_NBS = CaixaTexto(p, QStringLiteral("dbeID_NBS"));
    CaixaMascarada(dbeID_NBS, QStringLiteral("9.9999.99.99;_")); // stored as its 9 digits
    btnPesquisa_NBS = BotaoPesquisa(p, "btnPesquisa_NBS");
    edNBS = CaixaTexto(p, QStringLiteral("edNBS"), true);
    linhaCodigo(QStringLiteral("Código NBS:"), dbeID_NBS, btnPesquisa_NBS, edNBS);
    dbeID_Pais = CaixaTexto(p, QStringLiteral("dbeID_Pais"));
    dbeID_Pais->setMaxLength(3);
    btnPesquisa_Pais = BotaoPesquisa(p, "btnPesquisa_Pais");
    edPais = CaixaTexto(p, QStringLiteral("edPais"), true);
    linhaCodigo(QStringLiteral("País:"), dbeID_Pais, btnPesquisa_Pais, edPais);
    cbModoPrestacao = new QComboBox(p);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    EncheComboModoPrestacao(cbModoPrestacao);
    // Mode 3 (commercial presence in Brazil) is never an amendment's: drawn grey.
    cbModoPrestacao->setItemData(kIndiceModoRecusado, QColor(Qt::gray), Qt::ForegroundRole);
    par(QStringLiteral("Modo Prestação:"), cbModoPrestacao, 0);
    dbeValor = CaixaTexto(p, QStringLiteral("dbeValor"));
    dbeValor->setAlignment(Qt::AlignRight);
    // Kept as a member because carrega appends the record's currency symbol to it and reinicia
    // puts back the bare text.
    lbValor = new QLabel(QStringLiteral("Valor:"), p);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    g->addWidget(lbValor, l, 2);
    g->addWidget(dbeValor, l++, 3);
    dtDataInicio = CaixaTexto(p, QStringLiteral("dtDataInicio"));
    CaixaDeData(dtDataInicio);
    dtDataConclusao = CaixaTexto(p, QStringLiteral("dtDataConclusao"));
    CaixaDeData(dtDataConclusao);
    par(QStringLiteral("Data de Início:"), dtDataInicio, 0);
    par(QStringLiteral("Data Conclusão:"), dtDataConclusao, 2);
    ++l;

    auto *botoes = new QHBoxLayout;
    btnProc_Vinc = BotaoTexto(p, "btnProc_Vinc", QStringLiteral("&Mov. Temp. de Bens"));
    btnIncluir_Operacao = BotaoTexto(p, "btnIncluir_Operacao", QStringLiteral("&Incluir"));
    btnSalvar_Operacao = BotaoTexto(p, "btnSalvar_Operacao", QStringLiteral("&Salvar"));
    btnExcluir_Operacao = BotaoTexto(p, "btnExcluir_Operacao", QStringLiteral("&Excluir"));
    btnSair_Operacao = BotaoTexto(p, "btnSair_Operacao", QStringLiteral("Sai&r"));
    botoes->addWidget(btnProc_Vinc);
    botoes->addStretch();
    for (QPushButton *b :
         {btnIncluir_Operacao, btnSalvar_Operacao, btnExcluir_Operacao, btnSair_Operacao})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);
    return pnlOperacao;
}

PainelEnquadramento *FormAditivo::montaEnquadramento()
{
    PainelEnquadramento::Config c;
    c.lado = &m_lado;
    c.retificacao = m_retificacao;
    c.aditivo = true;
    c.unidade = unidade();
    pnlEnquadramento = new PainelEnquadramento(c, this);
    pnlEnquadramento->setObjectName(QStringLiteral("pnl%1_Enquadramento").arg(m_lado.sigla));
    // An amendment's classifications carry no RC number: the sale side's field stays hidden.
    if (auto *rc = pnlEnquadramento->findChild<QLineEdit *>(QStringLiteral("dbeNR_RC"))) {
        rc->hide();
        // The RC field's label is found by its buddy and hidden along with the field.
        for (QLabel *r : pnlEnquadramento->findChildren<QLabel *>())
            if (r->buddy() == rc)
                r->hide();
    }
    return pnlEnquadramento;
}

// Tab order follows the screen.
void FormAditivo::ordenaTabulacao()
{
    setTabOrder(edID_Registro, btnPesquisa_Registro);
    setTabOrder(btnPesquisa_Registro, dbgOperacao);
    setTabOrder(dbgOperacao, dbeID_Servico);
    setTabOrder(dbeID_Servico, btnPesquisa_Servico);
    setTabOrder(btnPesquisa_Servico, dbeID_NBS);
    setTabOrder(dbeID_NBS, btnPesquisa_NBS);
    setTabOrder(btnPesquisa_NBS, dbeID_Pais);
    setTabOrder(dbeID_Pais, btnPesquisa_Pais);
    setTabOrder(btnPesquisa_Pais, cbModoPrestacao);
    setTabOrder(cbModoPrestacao, dbeValor);
    setTabOrder(dbeValor, dtDataInicio);
    setTabOrder(dtDataInicio, dtDataConclusao);
    setTabOrder(dtDataConclusao, btnProc_Vinc);
    setTabOrder(btnProc_Vinc, btnIncluir_Operacao);
    setTabOrder(btnIncluir_Operacao, btnSalvar_Operacao);
    setTabOrder(btnSalvar_Operacao, btnExcluir_Operacao);
    setTabOrder(btnExcluir_Operacao, btnSair_Operacao);
}

void FormAditivo::ligaSinais()
{
    // Leaving the reference field loads it, unless code is filling the widgets. A load already
    // done by Enter is not repeated, because carrega returns early for the record shown.
    connect(edID_Registro, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando)
            carrega();
    });
    connect(btnPesquisa_Registro, &QPushButton::clicked, this, &FormAditivo::pesquisaRegistro);
    // Only the row argument is used. The bounds check also skips the provisional row of a new
    // amendment, which sits at index m_operacoes.size(): with 3 stored operations the new one is
    // row 3, and selecting it does nothing.
    connect(dbgOperacao, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (m_mostrando || linha < 0 || linha >= m_operacoes.size())
            return;
        if (m_nova) {
            // Moving away from a new amendment drops it, as the list's cancel did.
            m_nova = false;
            m_mostrando = true;
            // Cutting the row count back to the stored operations removes the provisional row.
            // With 3 stored, the count goes from 4 to 3 before row 1, say, is shown.
            dbgOperacao->setRowCount(int(m_operacoes.size()));
            m_mostrando = false;
        }
        atualizaOperacao(QString::number(m_operacoes[linha].id));
    });
    connect(dbeID_Servico, &QLineEdit::editingFinished, this, &FormAditivo::servicoSaida);
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, &FormAditivo::nbsSaida);
    connect(dbeID_Pais, &QLineEdit::editingFinished, this, &FormAditivo::paisSaida);
    connect(dtDataInicio, &QLineEdit::editingFinished, this, &FormAditivo::confereDataInicio);
    connect(dtDataConclusao, &QLineEdit::editingFinished, this, &FormAditivo::confereDataConclusao);
    connect(btnPesquisa_Servico, &QPushButton::clicked, this, &FormAditivo::pesquisaServico);
    connect(btnPesquisa_NBS, &QPushButton::clicked, this, &FormAditivo::pesquisaNBS);
    connect(btnPesquisa_Pais, &QPushButton::clicked, this, &FormAditivo::pesquisaPais);
    connect(btnIncluir_Operacao, &QPushButton::clicked, this, &FormAditivo::incluirOperacao);
    connect(btnSalvar_Operacao, &QPushButton::clicked, this, &FormAditivo::salvarOperacao);
    connect(btnExcluir_Operacao, &QPushButton::clicked, this, &FormAditivo::excluirOperacao);
    connect(btnSair_Operacao, &QPushButton::clicked, this, &QWidget::close);
    connect(btnProc_Vinc, &QPushButton::clicked, this, &FormAditivo::procVinc);
    connect(pnlEnquadramento, &PainelEnquadramento::sair, this, &QWidget::close);
    // Every pick counts as an edit. Picking the refused mode clears the choice and reopens the
    // list, so another mode has to be picked; the reopen happens only while the combo is on
    // screen.
    connect(cbModoPrestacao, &QComboBox::activated, this, [this](int i) {
        marcaModificado();
        if (i != kIndiceModoRecusado)
            return;
        cbModoPrestacao->setCurrentIndex(-1);
        if (cbModoPrestacao->isVisible())
            cbModoPrestacao->showPopup();
    });
    // Enter moves on, as leaving the field does.
    connect(dbeID_Servico, &QLineEdit::returnPressed, dbeID_NBS, [this] { dbeID_NBS->setFocus(); });
    connect(dbeID_NBS, &QLineEdit::returnPressed, dbeID_Pais, [this] { dbeID_Pais->setFocus(); });
    connect(dbeID_Pais, &QLineEdit::returnPressed, cbModoPrestacao, [this] {
        cbModoPrestacao->setFocus();
    });
    // textEdited fires only on the user's typing, not on setText, so filling the fields from code
    // never marks the form as modified.
    for (QLineEdit *e :
         {dbeID_Servico, dbeID_NBS, dbeID_Pais, dbeValor, dtDataInicio, dtDataConclusao})
        connect(e, &QLineEdit::textEdited, this, &FormAditivo::marcaModificado);
}

// Edits count only for a new amendment or a selected stored operation, and never while code is
// filling the widgets.
void FormAditivo::marcaModificado()
{
    if (!m_mostrando && (m_nova || m_idAtual > 0))
        m_modificado = true;
}

// Enter in the reference field loads at once and is consumed. Keys in the grid are offered to
// TeclaDeBotoes with the Incluir and Excluir buttons and are consumed when it handles them;
// anything else goes to the base filter.
bool FormAditivo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (objeto == edID_Registro && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            carrega();
            return true;
        }
        // The grid's keys follow the buttons, and never in rectification mode.
        if (objeto == dbgOperacao && !m_retificacao &&
            TeclaDeBotoes(k, btnIncluir_Operacao, btnExcluir_Operacao))
            return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Back to the state with no record: lists, selection, flags and fields are cleared under
// m_mostrando so no handler reacts. All fields lock except the ones excecoesSemRegistro lists, and
// the classification panel is locked too.
void FormAditivo::reinicia()
{
    m_mostrando = true;
    m_registro = {};
    m_operacoes.clear();
    m_idAtual = 0;
    m_nova = false;
    m_modificado = false;
    m_nbsBloqueada = false;
    m_servicoAnterior.clear();
    dbgOperacao->setRowCount(0);
    dbeReferencia->clear();
    mostraOperacao(nullptr);
    AtualizaEnquad();
    lbValor->setText(QStringLiteral("Valor:"));
    BloqueiaCampos(this, excecoesSemRegistro(m_lado));
    pnlEnquadramento->setBloqueado(true);
    m_mostrando = false;
}

void FormAditivo::carrega()
{
    // The reference is trimmed and, unless the setting keeps the case, upper-cased. The normalised
    // text is written back with the field's signals blocked.
    QString ref = edID_Registro->text().trimmed();
    if (!m_mantemCaixa)
        ref = ref.toUpper();
    if (ref != edID_Registro->text()) {
        const QSignalBlocker b(edID_Registro);
        edID_Registro->setText(ref);
    }
    // The record already shown is not read again; this is what stops Enter followed by leaving the
    // field from loading twice.
    if (m_registro.encontrado && ref == m_registro.chave)
        return; // the record shown
    RegistroAditivo r;
    // An empty reference skips the read and leaves r default-constructed. A failed read returns
    // with the screen unchanged.
    if (!ref.isEmpty() && !executaComAviso(kLer, unidade(), [&] {
            r = leRegistroAditivo(bancoConectado(), m_lado, ref);
        }))
        return;
    const TextosAditivo textos = textosAditivo(m_lado, ref);
    // decideCargaAditivo picks one of four outcomes. An empty reference just clears the screen; a
    // record that is not stored gets an error, one not yet registered gets a warning, and both
    // send focus back to the reference.
    switch (decideCargaAditivo(ref, r)) {
    case CargaAditivo::Vazio:
        reinicia();
        return;
    case CargaAditivo::NaoCadastrado:
        reinicia();
        mensagens().erro(textos.naoCadastrado);
        edID_Registro->setFocus();
        return;
    case CargaAditivo::NaoRegistrado:
        reinicia();
        mensagens().aviso(textos.naoRegistrado);
        edID_Registro->setFocus();
        return;
    case CargaAditivo::Carrega:
        break;
    }
    // reinicia clears m_registro, so the record read above is assigned only after it.
    reinicia();
    m_registro = r;
    LiberaCampos(this);
    lbValor->setText(QStringLiteral("Valor: ") + r.simbolo);
    dbeReferencia->setText(r.cliente);
    // 0 chooses the first row: linhaDaOperacao finds no operation 0 (unless one has that number),
    // and recarregaOperacoes clamps the -1 to row 0.
    recarregaOperacoes(0);
    // The stored totals follow the stored rows.
    executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                    m_lado.unidadeRegistro,
                    [&] { CalcTotal(m_lado, r.chave); });
    if (dbeID_NBS->isEnabled())
        dbeID_NBS->setFocus();
}

// Reads the record's operations again and rebuilds the grid. A failed read leaves the grid and
// m_operacoes as they were. The rows are filled under m_mostrando so currentCellChanged stays
// quiet, and resetting the row count also drops any provisional row, which is why m_nova is
// cleared. With no operations the fields go blank and the locks are reapplied. Otherwise the
// operation numbered selecionar is shown, or the first row when that number is absent; after
// saving operation 7, recarregaOperacoes(7) selects its row.
void FormAditivo::recarregaOperacoes(int selecionar)
{
    QList<OperacaoAditivo> ops;
    if (!executaComAviso(kLer, unidade(), [&] {
            ops = operacoesRegistro(bancoConectado(), m_lado, m_registro.chave);
        }))
        return;
    m_mostrando = true;
    m_operacoes = ops;
    dbgOperacao->setRowCount(int(ops.size()));
    for (int i = 0; i < ops.size(); ++i) {
        const OperacaoAditivo &o = ops[i];
        const QStringList celulas{QString::number(o.id),
                                  o.nbs,
                                  o.pais,
                                  TextoDaData(o.inicio),
                                  TextoDaData(o.conclusao),
                                  textoValor(o.valor),
                                  o.nrAditivo,
                                  TextoDaData(o.dataAditivo)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            if (o.aditivo)
                item->setForeground(kVerde);
            dbgOperacao->setItem(i, c, item);
        }
    }
    dbgOperacao->resizeColumnsToContents();
    m_mostrando = false;
    m_nova = false;
    if (ops.isEmpty()) {
        m_idAtual = 0;
        mostraOperacao(nullptr);
        aplicaTrava();
        return;
    }
    const int linha = std::max(0, linhaDaOperacao(selecionar));
    atualizaOperacao(QString::number(ops[linha].id));
}

// Linear search by operation number; -1 when no stored operation has it.
int FormAditivo::linhaDaOperacao(int id) const
{
    for (int i = 0; i < m_operacoes.size(); ++i)
        if (m_operacoes[i].id == id)
            return i;
    return -1;
}

// Points into m_operacoes, so the pointer holds only until recarregaOperacoes next replaces the
// list.
const OperacaoAditivo *FormAditivo::operacaoAtual() const
{
    const int i = linhaDaOperacao(m_idAtual);
    return i < 0 ? nullptr : &m_operacoes[i];
}

// A blank id keeps the number already in edID_Operacao. Nothing happens while no record is loaded.
void FormAditivo::atualizaOperacao(const QString &idOperacao)
{
    if (!m_registro.encontrado)
        return;
    if (!idOperacao.trimmed().isEmpty())
        edID_Operacao->setText(idOperacao.trimmed());
    ChecaOperacao();
    aplicaTrava();
    update();
}

// Looks up the number in edID_Operacao among the stored operations, unless a new amendment is
// being edited. An unknown number gives an error and leaves the fields as they were. A known one
// becomes m_idAtual, clears the modified flag, selects its row quietly, fills the fields and
// refreshes the classification panel.
void FormAditivo::ChecaOperacao()
{
    if (!m_registro.encontrado)
        return;
    const QString numero = edID_Operacao->text().trimmed();
    if (!numero.isEmpty() && !m_nova) {
        const int linha = linhaDaOperacao(numero.toInt());
        if (linha < 0) {
            mensagens().erro(QStringLiteral("Operação ") + numero +
                             QStringLiteral(" não encontrada no ") + m_lado.sigla +
                             QLatin1Char(' ') + m_registro.chave);
        } else {
            m_idAtual = m_operacoes[linha].id;
            m_modificado = false;
            m_mostrando = true;
            dbgOperacao->setCurrentCell(linha, 0);
            m_mostrando = false;
            mostraOperacao(&m_operacoes[linha]);
            AtualizaEnquad();
        }
    }
    // The NBS code stays while a registered payment (invoicing) holds rows of the operation.
    m_nbsBloqueada = false;
    // The lock is reset before the query, so a blank number or a failed read leaves the NBS fields
    // open.
    if (!numero.isEmpty())
        executaComAviso(kLer, unidade(), [&] {
            m_nbsBloqueada =
                moedaTravada(bancoConectado(), m_lado, m_registro.chave, numero.toInt());
        });
    dbeID_NBS->setEnabled(!m_nbsBloqueada);
    btnPesquisa_NBS->setEnabled(!m_nbsBloqueada);
}

// A new amendment passes operation 0 to the panel, so no classifications show until it has been
// saved. On the sale side, column 2 of the panel's grid is hidden.
void FormAditivo::AtualizaEnquad()
{
    pnlEnquadramento->setOperacao(m_registro.chave, m_nova ? 0 : m_idAtual);
    if (m_lado.venda)
        if (auto *g = pnlEnquadramento->findChild<QTableView *>(QStringLiteral("dbgEnquadramento")))
            g->setColumnHidden(2, true);
}

// m_mostrando is saved and restored rather than cleared, because the callers may already hold it
// set. A null op fills the fields from a default OperacaoAditivo. Modes 1 to 4 map to combo rows 0
// to 3: mode 2 selects row 1, and 0 or any other value leaves no choice. m_servicoAnterior records
// the service shown, so servicoSaida can tell a change and restore it.
void FormAditivo::mostraOperacao(const OperacaoAditivo *op)
{
    const bool antes = m_mostrando;
    m_mostrando = true;
    const OperacaoAditivo vazio;
    const OperacaoAditivo &o = op ? *op : vazio;
    edID_Operacao->setText(op ? QString::number(o.id) : QString());
    dbeID_Servico->setText(o.servico);
    dbeID_NBS->setText(o.nbs);
    dbeID_Pais->setText(o.pais);
    cbModoPrestacao->setCurrentIndex(o.modo >= 1 && o.modo <= 4 ? o.modo - 1 : -1);
    dbeValor->setText(textoValor(o.valor));
    dtDataInicio->setText(TextoDaData(o.inicio));
    dtDataConclusao->setText(TextoDaData(o.conclusao));
    dbeNR_Aditivo->setText(o.nrAditivo);
    m_servicoAnterior = o.servico;
    // Descriptions are looked up only for a real operation; a stored service code that is no
    // longer on file shows the not-found text.
    if (op) {
        edServico->clear();
        nbsSaida();
        paisSaida();
        if (!o.servico.isEmpty()) {
            std::optional<ServicoModelo> m;
            executaComAviso(
                kLer, unidade(), [&] { m = leServicoModelo(bancoConectado(), o.servico); });
            edServico->setText(m ? m->descricao : QStringLiteral("<Serviço não encontrado>"));
        }
    } else {
        edServico->clear();
        edNBS->clear();
        edPais->clear();
    }
    m_mostrando = antes;
}

// Without a record everything locks as in reinicia. A new amendment, a selected stored operation
// (judged by travaOperacao with the rectification flag) and the case where nothing is selected
// each get their own lock values.
void FormAditivo::aplicaTrava()
{
    if (!m_registro.encontrado) {
        BloqueiaCampos(this, excecoesSemRegistro(m_lado));
        pnlEnquadramento->setBloqueado(true);
        return;
    }
    const OperacaoAditivo *op = m_nova ? nullptr : operacaoAtual();
    const TravaOperacao trava = m_nova ? TravaOperacao{true, false, false}
                                : op   ? travaOperacao(*op, m_retificacao)
                                       : TravaOperacao{false, !m_retificacao, false};
    if (trava.editavel) {
        LiberaCampos(this);
        edID_Operacao->setEnabled(false);
        dbeReferencia->setEnabled(false);
        dbeID_NBS->setEnabled(!m_nbsBloqueada);
        btnPesquisa_NBS->setEnabled(!m_nbsBloqueada);
        // Classifications and temporary goods movements need an operation that is stored, so both
        // stay closed for a new amendment.
        pnlEnquadramento->setEnabled(!m_nova);
        pnlEnquadramento->setBloqueado(m_nova);
        btnProc_Vinc->setEnabled(!m_nova);
    } else {
        BloqueiaCampos(this, excecoesOperacaoBloqueada(m_lado));
        pnlEnquadramento->setBloqueado(true);
    }
    btnIncluir_Operacao->setEnabled(trava.incluir);
    // Excluir also opens for a new amendment outside rectification, so the unsaved row can be
    // dropped.
    btnExcluir_Operacao->setEnabled(trava.excluir || (m_nova && !m_retificacao));
}

// Not available without a record or in rectification mode. The next number is taken from the
// database under the write text; if that fails, the screen is left as it was.
void FormAditivo::incluirOperacao()
{
    if (!m_registro.encontrado || m_retificacao)
        return;
    int numero = 0;
    if (!executaComAviso(kGravar, unidade(), [&] {
            numero = proximaOperacao(bancoConectado(), m_lado, m_registro.chave);
        }))
        return;
    m_nova = true;
    m_idAtual = numero;
    m_modificado = false;
    mostraOperacao(nullptr);
    edID_Operacao->setText(QString::number(numero));
    // The new amendment is listed at once, green and last, until it is saved or dropped.
    m_mostrando = true;
    // One past the last stored row, i.e. the index the grid handler treats as out of range.
    const int linha = int(m_operacoes.size());
    dbgOperacao->setRowCount(linha + 1);
    auto *item = new QTableWidgetItem(QString::number(numero));
    item->setForeground(kVerde);
    dbgOperacao->setItem(linha, 0, item);
    dbgOperacao->setCurrentCell(linha, 0);
    m_mostrando = false;
    m_servicoAnterior.clear();
    // Nothing is paid on an operation not yet stored: its NBS is open, whatever lock the
    // operation selected before it held.
    m_nbsBloqueada = false;
    AtualizaEnquad(); // empty: the classifications wait for the first save
    aplicaTrava();
    dbeID_Servico->setFocus();
}

// Builds the operation from the screen without touching the database. valido turns false only when
// a value is typed and leDecimal cannot read it; an empty value leaves o.valor unset. Unreadable
// dates become null QDates here, and salvarOperacao checks them before storing.
OperacaoAditivo FormAditivo::leTela(bool &valido) const
{
    OperacaoAditivo o;
    o.id = m_idAtual;
    o.aditivo = true;
    o.servico = dbeID_Servico->text().trimmed().toUpper();
    o.nbs = soDigitos(dbeID_NBS->text());
    o.pais = dbeID_Pais->text().trimmed();
    o.modo = cbModoPrestacao->currentIndex() + 1; // no choice stores 0
    o.inicio = DataDigitada(dtDataInicio).value_or(QDate());
    o.conclusao = DataDigitada(dtDataConclusao).value_or(QDate());
    valido = true;
    const QString v = dbeValor->text().trimmed();
    if (!v.isEmpty()) {
        o.valor = leDecimal(v, 2, SeparadorDecimal::Virgula);
        valido = o.valor.has_value();
    }
    return o;
}

// Returns true only when the operation was stored; servicoSaida and closeEvent depend on that. The
// checks run in order: a record and a current number; for a stored operation, that it is still
// editable; the value; both dates; the NBS code. Each refusal shows its message, moves focus to
// the field at fault and stores nothing.
bool FormAditivo::salvarOperacao()
{
    if (!m_registro.encontrado || m_idAtual <= 0)
        return false;
    if (!m_nova) {
        const OperacaoAditivo *op = operacaoAtual();
        if (!op || !travaOperacao(*op, m_retificacao).editavel)
            return false;
    }
    bool valido = false;
    const OperacaoAditivo o = leTela(valido);
    if (!valido) {
        mensagens().aviso(QStringLiteral("Valor inválido!"));
        dbeValor->setFocus();
        return false;
    }
    // Each date box must hold a date DataDigitada can read; the first one that fails stops the
    // save and takes the focus.
    for (QLineEdit *data : {dtDataInicio, dtDataConclusao})
        if (!DataDigitada(data)) {
            mensagens().aviso(TextoDataInvalida);
            data->setFocus();
            return false;
        }
    // The registry refuses an operation without a known NBS code: it is not saved either.
    if (const QString recusa = recusaNBS(o.nbs, unidade()); !recusa.isEmpty()) {
        mensagens().aviso(recusa);
        if (dbeID_NBS->isEnabled())
            dbeID_NBS->setFocus();
        return false;
    }
    const QString ref = m_registro.chave;
    ResultadoAditivo r;
    if (!executaComAviso(kGravar, unidade(), [&] {
            r = gravaOperacaoAditivo(bancoConectado(), m_lado, ref, o, m_nova, m_retificacao);
        }))
        return false;
    // A store refused because of the total, as the message says, leaves the edits on screen.
    if (r.situacao == GravacaoAditivo::Recusada) {
        // Nothing was stored: the edits stay on screen for the user to correct.
        mensagens().aviso(textosAditivo(m_lado, ref).totalInferior);
        dbeValor->setFocus();
        return false;
    }
    m_modificado = false;
    // The reload selects the row of the number the store returned, and it also drops the
    // provisional row of a new amendment, which the reload lists as a stored one.
    recarregaOperacoes(r.numero);
    const QString numero = QString::number(r.numero);
    GravaLogTabela(m_lado.sigla, ref, QStringLiteral("Inclusão/Alteração de Aditivo: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" (Aditivo) do ") +
                 m_lado.sigla + QLatin1Char(' ') + ref + QStringLiteral(" gravada com êxito!"));
    return true;
}

// Refused without a record, in rectification, with no number, or while the button is disabled, so
// the lock from aplicaTrava also holds when the call comes another way. For a stored operation,
// recusaExclusaoOperacao is asked first, and a non-empty reason is shown instead of deleting. The
// confirmation defaults to No.
void FormAditivo::excluirOperacao()
{
    const QString numero = edID_Operacao->text().trimmed();
    if (!m_registro.encontrado || m_retificacao || numero.isEmpty() ||
        !btnExcluir_Operacao->isEnabled())
        return;
    QString recusa;
    if (!m_nova && !executaComAviso(kExcluir, unidade(), [&] {
            recusa =
                recusaExclusaoOperacao(bancoConectado(), m_lado, m_registro.chave, numero.toInt());
        }))
        return;
    if (!recusa.isEmpty())
        return mensagens().aviso(recusa);
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir a Operação ") + numero +
                                         QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const QString ref = m_registro.chave;
    // A new amendment exists only on screen: reloading the grid removes its row, with nothing to
    // delete or log.
    if (m_nova) { // never stored
        m_nova = false;
        m_modificado = false;
        recarregaOperacoes(0);
        return;
    }
    if (!executaComAviso(kExcluir, unidade(), [&] {
            excluiOperacaoAditivo(bancoConectado(), m_lado, ref, numero.toInt());
        }))
        return;
    m_modificado = false;
    recarregaOperacoes(0);
    // A stored deletion is written both to EXCLUSAO.LOG and to the record's own log.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Aditivo Vinculado ao ") + m_lado.sigla +
                        QLatin1Char(' ') + ref + QStringLiteral(": ") + numero);
    GravaLogTabela(m_lado.sigla, ref, QStringLiteral("Exclusão de Aditivo: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" (Aditivo) do ") +
                 m_lado.sigla + QLatin1Char(' ') + ref + QLatin1Char(' ') +
                 textosAditivo(m_lado, ref).operacaoExcluida + QStringLiteral(" com êxito!"));
}

// Opens the temporary goods movements only for a stored operation, passing the record, the
// operation number and the rectification flag.
void FormAditivo::procVinc()
{
    if (!m_registro.encontrado || m_nova || m_idAtual <= 0)
        return;
    abreProcVinc(PedidoProcVinc{.lado = &m_lado,
                                .registro = m_registro.chave,
                                .operacao = m_idAtual,
                                .retificacao = m_retificacao},
                 this);
}

// ---- service template, descriptions, lookups and field checks ---------------------------

void FormAditivo::nbsSaida()
{
    // The description is looked up from the digits of the masked code only.
    edNBS->setText(descricaoNaTela(DescricaoServico::NBS, soDigitos(dbeID_NBS->text()), unidade()));
}

void FormAditivo::paisSaida()
{
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), unidade()));
}

// Puts back the last service shown or stored, with its description: a code no longer on file shows
// the not-found text, and an empty previous code leaves the description blank.
void FormAditivo::restauraServico()
{
    dbeID_Servico->setText(m_servicoAnterior);
    std::optional<ServicoModelo> m;
    if (!m_servicoAnterior.isEmpty())
        executaComAviso(
            kLer, unidade(), [&] { m = leServicoModelo(bancoConectado(), m_servicoAnterior); });
    edServico->setText(m                             ? m->descricao
                       : m_servicoAnterior.isEmpty() ? QString()
                                                     : QStringLiteral("<Serviço não encontrado>"));
}

// Runs when the service field is left, and not while filling, without a record or operation, or
// when the field is locked. An empty code clears the service; the same code as before just
// restores its description. A code not on file marks the description and changes nothing else. If
// importaDadosServico or the currency check refuses, the previous service comes back (after a
// currency refusal only when there was one). Otherwise the template's NBS (only while that field
// is open), country and mode are filled in, the operation is saved, and only after a save that
// succeeds are its classifications replaced by the service's and the new code remembered.
void FormAditivo::servicoSaida()
{
    if (m_mostrando || !m_registro.encontrado || m_idAtual <= 0 || !dbeID_Servico->isEnabled())
        return;
    const QString codigo = dbeID_Servico->text().trimmed().toUpper();
    if (codigo.isEmpty() || codigo == m_servicoAnterior) {
        if (codigo.isEmpty()) {
            dbeID_Servico->clear();
            edServico->clear();
        } else {
            restauraServico();
        }
        return;
    }
    std::optional<ServicoModelo> modelo;
    if (!executaComAviso(
            kLer, unidade(), [&] { modelo = leServicoModelo(bancoConectado(), codigo); }))
        return;
    if (!modelo) {
        edServico->setText(QStringLiteral("<Serviço não encontrado>"));
        return;
    }
    if (!importaDadosServico(codigo, QStringLiteral("esta Operação"))) {
        restauraServico(); // an operation without a service is left without one
        return;
    }
    const QString moeda = m_registro.moeda;
    if (!aceitaMoedaServico(codigo, modelo->moeda, m_lado.sigla, m_registro.chave, moeda)) {
        if (!m_servicoAnterior.isEmpty())
            restauraServico();
        return;
    }
    m_mostrando = true;
    dbeID_Servico->setText(codigo);
    edServico->setText(modelo->descricao);
    if (dbeID_NBS->isEnabled())
        dbeID_NBS->setText(modelo->nbs);
    dbeID_Pais->setText(modelo->pais);
    // A template mode outside 1 to 4, or one that falls on the refused entry, leaves no mode
    // chosen rather than selecting it.
    cbModoPrestacao->setCurrentIndex(modelo->modo >= 1 && modelo->modo <= 4 &&
                                             modelo->modo - 1 != kIndiceModoRecusado
                                         ? modelo->modo - 1
                                         : -1);
    m_mostrando = false;
    nbsSaida();
    paisSaida();
    // The operation first: its classifications are replaced only once it is stored, so a
    // refused save leaves them as they were.
    if (!salvarOperacao())
        return;
    const AlvoEnquadramento alvo{.lado = &m_lado,
                                 .registro = m_registro.chave,
                                 .operacao = m_idAtual,
                                 .retificacao = m_retificacao,
                                 .aditivo = true};
    executaComAviso(
        kDeletar, unidade(), [&] { substituiPeloServico(bancoConectado(), alvo, codigo); });
    m_servicoAnterior = codigo;
    AtualizaEnquad();
}

// Lists only records whose number column is filled. The chosen key is written with signals blocked
// and carrega is called directly, so the record loads exactly once.
void FormAditivo::pesquisaRegistro()
{
    PedidoPesquisa pedido;
    pedido.tabela = m_lado.registro;
    pedido.campoChave = m_lado.chave;
    pedido.opcoes = opcoesPesquisaRegistro(m_lado);
    // Only registered records take amendments.
    pedido.filtro.texto = QStringLiteral("%1 IS NOT NULL AND %1 <> ''").arg(m_lado.numero);
    const QString ref = pesquisaChave(pedido);
    if (ref.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    {
        const QSignalBlocker b(edID_Registro);
        edID_Registro->setText(ref);
    }
    carrega();
}

void FormAditivo::pesquisaServico()
{
    // The picked code goes through the same handling as leaving the field; focus moves on to the
    // NBS only when a code ended up in the field.
    preencheDaPesquisa(TabelaCodigo::Servico, dbeID_Servico, [this] {
        servicoSaida();
        if (!dbeID_Servico->text().trimmed().isEmpty())
            dbeID_NBS->setFocus();
    });
}

void FormAditivo::pesquisaNBS()
{
    // A picked NBS counts as an edit and refreshes its description; dbeID_Pais, the next field in
    // tab order, is passed along.
    preencheDaPesquisa(
        TabelaCodigo::NBS,
        dbeID_NBS,
        [this] {
            marcaModificado();
            nbsSaida();
        },
        dbeID_Pais);
}

void FormAditivo::pesquisaPais()
{
    // As for the NBS, with the mode combo as the next field in tab order.
    preencheDaPesquisa(
        TabelaCodigo::Pais,
        dbeID_Pais,
        [this] {
            marcaModificado();
            paisSaida();
        },
        cbModoPrestacao);
}

void FormAditivo::confereDataInicio()
{
    // Only a warning shown at the field: the start date is judged against today's date from
    // agora(), and nothing is blocked here.
    const QString aviso = avisoInicioAditivo(DataDaCaixa(dtDataInicio), agora().date());
    AvisaNoCampo(aviso, dtDataInicio);
}

void FormAditivo::confereDataConclusao()
{
    // The conclusion date is judged against the start date, with a warning only.
    const QString aviso =
        avisoConclusaoAditivo(DataDaCaixa(dtDataInicio), DataDaCaixa(dtDataConclusao));
    AvisaNoCampo(aviso, dtDataConclusao);
}

// decideFechamento receives the modified flag, a save callback (salvarOperacao's result) and a
// discard callback that drops the new amendment and the modified flag. A close it refuses returns
// here.
void FormAditivo::closeEvent(QCloseEvent *evento)
{
    decideFechamento(
        evento,
        m_modificado,
        [this] { return salvarOperacao(); },
        [this] {
            m_nova = false;
            m_modificado = false;
        });
    if (!evento->isAccepted())
        return;
    // The totals from the stored rows only: edits never saved do not count.
    if (m_registro.encontrado && !edID_Operacao->text().trimmed().isEmpty())
        executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                        m_lado.unidadeRegistro,
                        [&] { CalcTotal(m_lado, m_registro.chave); });
}

#include "moc_FormAditivo.cpp"
