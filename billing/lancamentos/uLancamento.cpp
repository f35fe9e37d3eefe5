/*
 * Edits the expense entries of one acquirer/seller in memory and stores them together. A typed or
 * looked-up party code loads the party's name and entries into m_linhas, with one changed-flag
 * each in m_alteradas. m_atual indexes the entry shown in the fields, and the grid is rebuilt from
 * m_linhas after every change. Field edits go through alteraAtual, which writes into the current
 * entry and marks it; m_mostrando is raised while the form fills fields or the grid itself, so
 * those writes are not taken as edits. The classifier, the invoice number and the billing-date
 * column appear only when the OPERADOR_GESTOR table exists.
 */
#include "billing/lancamentos/uLancamento.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "billing/despesas/Despesa_Regras.h"
#include "billing/notas/uBaixa_Auxiliar.h"
#include "platform/Aviso.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "registers/base/FormCadastro.h"
#include "registers/partes/Adq_Vend_Regras.h"

#include "base/funcoes/Logs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString unidade = QStringLiteral("uLancamento");
const QString semParte = QStringLiteral("<Adquirente / Vendedor não encontrado>");
const QString semDespesa = QStringLiteral("<Despesa não encontrada>");

// A null or invalid variant gives an empty string, anything else its trimmed text: QVariant(12)
// gives "12". An empty result is how the rest of the form sees a cancelled lookup or a missing
// key.
QString textoChave(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

} // namespace

TfrmLancamento::TfrmLancamento(QWidget *parent)
    : QWidget(parent)
    , dbeID_Adq_Vend(CaixaTexto(this, QStringLiteral("dbeID_Adq_Vend")))
    , btnPesquisa_Adq_Vend(criaBotaoPesquisa(this, "btnPesquisa_Adq_Vend"))
    , edNome(CaixaLeitura(this, QStringLiteral("edNome")))
    , dbeID_Despesa(CaixaTexto(this, QStringLiteral("dbeID_Despesa")))
    , btnPesquisa_Despesa(criaBotaoPesquisa(this, "btnPesquisa_Despesa"))
    , edDespesa(CaixaLeitura(this, QStringLiteral("edDespesa")))
    , dtData_Lcto(CaixaTexto(this, QStringLiteral("dtData_Lcto")))
    , dbeValor(CaixaTexto(this, QStringLiteral("dbeValor")))
    , dbeDescricao(CaixaTexto(this, QStringLiteral("dbeDescricao")))
    , lbClassificador(new QLabel(QStringLiteral("Classificador:"), this))
    , cbClassificador(new QComboBox(this))
    , lbNr_NF(new QLabel(QStringLiteral("Número da NF:"), this))
    , dbeNr_NF(CaixaTexto(this, QStringLiteral("dbeNr_NF")))
    , dbgLcto(new QTableWidget(this))
    , btnIncluir(BotaoTexto(this, QStringLiteral("btnIncluir"), QStringLiteral("&Incluir")))
    , btnSalvar(BotaoTexto(this, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar")))
    , btnExcluir(BotaoTexto(this, QStringLiteral("btnExcluir"), QStringLiteral("&Excluir")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("&Sair")))
{
    setObjectName(QStringLiteral("frmLancamento"));
    setWindowTitle(QStringLiteral(" Lançamento de Despesas"));
    // Lookups and the invoice dialog go through function members; by default they open the record
    // lookup and escolheNotaFiscal for this form.
    pesquisa = [](const PedidoPesquisa &p) {
        return PesquisaRegistro(p);
    };
    // Returns nullopt when nothing is chosen in the dialog, otherwise the chosen invoice's key and
    // number.
    dialogoNF = [this](qint64 cliente,
                       const QString &numero) -> std::optional<QPair<qint64, QString>> {
        const std::optional<NotaEscolhida> n = escolheNotaFiscal(this, cliente, numero);
        if (!n)
            return std::nullopt;
        return qMakePair(n->chave, n->numero);
    };
    btnPesquisa_Adq_Vend->setToolTip(QStringLiteral("Pesquisar Adquirente / Vendedor"));
    btnPesquisa_Despesa->setToolTip(QStringLiteral("Pesquisar Despesa"));
    cbClassificador->setObjectName(QStringLiteral("cbClassificador"));
    dbgLcto->setObjectName(QStringLiteral("dbgLcto"));
    dbgLcto->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLcto->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; entries change only through the fields above it.
    dbgLcto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLcto->verticalHeader()->hide();
    CaixaDeData(dtData_Lcto);
    dbeValor->setAlignment(Qt::AlignRight);
    dbeDescricao->setMaxLength(200);
    dbeNr_NF->setMaxLength(20);
    edNome->setMinimumWidth(300);
    // Both code fields are sized for ten digits plus a margin.
    for (QLineEdit *e : {dbeID_Adq_Vend, dbeID_Despesa})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    dbeValor->setMaximumWidth(
        dbeValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 12);
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
    }

    montaLayout();
    ligaSinais();
    AplicaEstilo(this, sessao().sTipoComp);
}

// The fields in a grid above the list of entries and the buttons; the tab order follows the
// fields as a user fills them.
void TfrmLancamento::montaLayout()
{
    auto *principal = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    // Helper that puts widgets side by side; with estica, a trailing stretch keeps them packed to
    // the left.
    auto linha = [this](std::initializer_list<QWidget *> ws, bool estica = true) {
        auto *l = new QHBoxLayout;
        for (QWidget *w : ws)
            l->addWidget(w);
        if (estica)
            l->addStretch();
        return l;
    };
    grade->addWidget(new QLabel(QStringLiteral("Adquirente / Vendedor:"), this), 0, 0);
    grade->addLayout(linha({dbeID_Adq_Vend, btnPesquisa_Adq_Vend, edNome}, false), 0, 1);
    edNome->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edDespesa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grade->addWidget(new QLabel(QStringLiteral("Despesa:"), this), 1, 0);
    grade->addLayout(linha({dbeID_Despesa, btnPesquisa_Despesa, edDespesa}, false), 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data Lançamento:"), this), 2, 0);
    auto *dataValor = linha({dtData_Lcto}, false);
    dataValor->addSpacing(16);
    dataValor->addWidget(new QLabel(QStringLiteral("Valor:"), this));
    dataValor->addWidget(dbeValor);
    dataValor->addSpacing(16);
    dataValor->addWidget(lbNr_NF);
    dataValor->addWidget(dbeNr_NF);
    dataValor->addStretch();
    grade->addLayout(dataValor, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 3, 0);
    grade->addWidget(dbeDescricao, 3, 1);
    grade->addWidget(lbClassificador, 4, 0);
    grade->addLayout(linha({cbClassificador}), 4, 1);
    cbClassificador->setMinimumWidth(250);
    principal->addLayout(grade);
    principal->addWidget(
        new QLabel(QStringLiteral("Lançamentos Cadastrados: <F2 - Consulta>"), this));
    principal->addWidget(dbgLcto, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    principal->addLayout(botoes);
    resize(880, 520);

    // Tab order follows the order in which a user fills the fields, then moves to the grid and the
    // buttons.
    QWidget *ordem[] = {dbeID_Adq_Vend,
                        btnPesquisa_Adq_Vend,
                        dbeID_Despesa,
                        btnPesquisa_Despesa,
                        dtData_Lcto,
                        dbeValor,
                        dbeNr_NF,
                        dbeDescricao,
                        cbClassificador,
                        dbgLcto,
                        btnIncluir,
                        btnSalvar,
                        btnExcluir,
                        btnSair};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // These four widgets route their keys through eventFilter for Enter, Insert and Delete.
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Adq_Vend),
                       static_cast<QWidget *>(dbeID_Despesa),
                       static_cast<QWidget *>(dbeNr_NF),
                       static_cast<QWidget *>(dbgLcto)})
        w->installEventFilter(this);
}

void TfrmLancamento::ligaSinais()
{
    connect(dbeID_Adq_Vend, &QLineEdit::editingFinished, this, [this] {
        // Reloads only when the text differs from the loaded party. With party 15 loaded, leaving
        // "15" does nothing and "16" reloads; with no party loaded, an empty field compares equal
        // to "" and does nothing.
        if (!m_mostrando && dbeID_Adq_Vend->text().trimmed() !=
                                (m_parte > 0 ? QString::number(m_parte) : QString()))
            cargaParte();
    });
    connect(btnPesquisa_Adq_Vend, &QToolButton::clicked, this, [this] {
        // A cancelled lookup empties the code, and cargaParte then shows the "not found" state.
        const QString k = textoChave(pesquisa(pesquisaAdqVend()));
        dbeID_Adq_Vend->setText(k);
        cargaParte();
        if (m_parte > 0)
            dbeID_Despesa->setFocus();
    });
    connect(dbeID_Despesa, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Each keystroke stores the typed code in the current entry; the description is looked up
        // only when the field is left.
        alteraAtual([&](Lancamento &l) { l.despesa = chaveInteira(t); });
    });
    connect(dbeID_Despesa, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando)
            mostraDespesa();
    });
    connect(btnPesquisa_Despesa, &QToolButton::clicked, this, [this] {
        const QString k =
            textoChave(pesquisa(pesquisaDespesa(itemMenuPrincipal(QStringLiteral("Despesa1")))));
        // A cancelled lookup leaves the entry and the field as they were.
        if (k.isEmpty())
            return;
        dbeID_Despesa->setText(k);
        alteraAtual([&](Lancamento &l) { l.despesa = chaveInteira(k); });
        mostraDespesa();
        dtData_Lcto->setFocus();
    });
    connect(dtData_Lcto, &QLineEdit::textEdited, this, [this] {
        alteraAtual([this](Lancamento &l) { l.data = DataDaCaixa(dtData_Lcto); });
    });
    connect(dbeValor, &QLineEdit::textEdited, this, [this](const QString &t) {
        alteraAtual([&](Lancamento &l) { l.valor = valorDoTexto(t); });
    });
    connect(dbeValor, &QLineEdit::editingFinished, this, [this] {
        // After typing, the field is rewritten from the parsed value, so it shows what the entry
        // actually holds.
        if (const Lancamento *l = atual(); l && !m_mostrando)
            dbeValor->setText(textoValor(l->valor));
    });
    connect(dbeDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        alteraAtual([&](Lancamento &l) { l.descricao = t; });
    });
    // activated fires only for a user's choice, not for the setCurrentIndex calls the form makes
    // itself.
    connect(cbClassificador, &QComboBox::activated, this, [this] {
        const QString c = cbClassificador->currentText().trimmed();
        alteraAtual([&](Lancamento &l) { l.classificador = c; });
    });
    connect(dbeNr_NF, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando)
            saiNF();
    });
    // The rebuilds in mostraGrade and mostraAtual move the current cell under m_mostrando, so only
    // a user's move to a different row changes the entry.
    connect(dbgLcto, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando && linha >= 0 && linha != m_atual)
            vaiPara(linha);
    });
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmLancamento::btnIncluirClick);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmLancamento::btnExcluirClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // F2 works while the focus is anywhere inside this form.
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &TfrmLancamento::pesquisaLancamento);
}

const Lancamento *TfrmLancamento::atual() const
{
    // Null when no entry is current (m_atual is -1) or when the index has run past the list.
    return m_atual >= 0 && m_atual < m_linhas.size() ? &m_linhas[m_atual] : nullptr;
}

void TfrmLancamento::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The form is reset on the first show only.
    if (m_mostrado)
        return;
    m_mostrado = true;
    reinicia();
}

void TfrmLancamento::closeEvent(QCloseEvent *e)
{
    // Unsaved entries go with the window.
    RestauraPainelStatus();
    e->accept();
}

bool TfrmLancamento::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter is consumed here, so the load runs once. Focus moves on only when the party was
        // found.
        if (o == dbeID_Adq_Vend && enter) {
            cargaParte();
            if (m_parte > 0)
                dbeID_Despesa->setFocus();
            return true;
        }
        if (o == dbeID_Despesa && enter) {
            mostraDespesa();
            dtData_Lcto->setFocus();
            dtData_Lcto->setCursorPosition(0);
            return true;
        }
        // Insert in the invoice field opens the invoice dialog instead of reaching the line edit.
        if (o == dbeNr_NF && k->key() == Qt::Key_Insert) {
            dialogoNotaFiscal();
            return true;
        }
        if (o == dbgLcto && k->key() == Qt::Key_Insert) {
            btnIncluirClick();
            return true;
        }
        // Delete acts only on a stored entry (id > 0), but the key is consumed either way.
        if (o == dbgLcto && k->key() == Qt::Key_Delete) {
            if (const Lancamento *l = atual(); l && l->id > 0)
                btnExcluirClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmLancamento::bloqueia(bool sim)
{
    // With sim, BloqueiaCampos gets the names of the party code, its lookup, Incluir and Sair.
    // Salvar, Excluir and the expense lookup then follow the flag on their own. The two read-only
    // name boxes are re-enabled in both cases.
    if (sim)
        BloqueiaCampos(this,
                       QStringLiteral("dbeID_Adq_Vend;btnPesquisa_Adq_Vend;btnIncluir;btnSair;"));
    else
        LiberaCampos(this);
    for (QWidget *w : {static_cast<QWidget *>(btnSalvar),
                       static_cast<QWidget *>(btnExcluir),
                       static_cast<QWidget *>(btnPesquisa_Despesa)})
        w->setEnabled(!sim);
    edNome->setEnabled(true);
    edDespesa->setEnabled(true);
}

void TfrmLancamento::reinicia()
{
    m_mostrando = true;
    edNome->clear();
    edDespesa->clear();
    cbClassificador->clear();
    // The blank first item is index 0, which mostraAtual uses for an entry with no classifier.
    cbClassificador->addItem(QString());
    executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [this] {
        m_temOperador = ExisteTabela(bancoConectado(), QStringLiteral("OPERADOR_GESTOR"));
        if (m_temOperador)
            cbClassificador->addItems(classificadores(bancoConectado()));
    });
    // The classifier and invoice-number widgets are shown only when OPERADOR_GESTOR exists.
    for (QWidget *w : {static_cast<QWidget *>(lbClassificador),
                       static_cast<QWidget *>(cbClassificador),
                       static_cast<QWidget *>(lbNr_NF),
                       static_cast<QWidget *>(dbeNr_NF)})
        w->setVisible(m_temOperador);
    m_parte = 0;
    m_linhas.clear();
    m_alteradas.clear();
    m_atual = -1;
    for (QLineEdit *e :
         {dbeID_Adq_Vend, dbeID_Despesa, dtData_Lcto, dbeValor, dbeDescricao, dbeNr_NF})
        e->clear();
    // With the list just emptied, this leaves the grid with headers and no rows.
    mostraGrade();
    m_mostrando = false;
    bloqueia(true);
    dbeID_Adq_Vend->setFocus();
}

void TfrmLancamento::cargaParte()
{
    bool ok = false;
    // Non-numeric or empty text leaves ok false, so no query runs and the party counts as not
    // found.
    const qint64 p = dbeID_Adq_Vend->text().trimmed().toLongLong(&ok);
    std::optional<QString> nome;
    QList<Lancamento> linhas;
    // If the read fails, the method returns before touching m_linhas, and the previous party stays
    // on screen.
    if (!executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
            if (ok)
                nome = nomeDaParte(bancoConectado(), p);
            if (nome)
                linhas = lancamentosDaParte(bancoConectado(), p);
        }))
        return;
    m_linhas = linhas;
    // Loaded entries start unmarked; only later edits or new entries are saved.
    m_alteradas = QList<bool>(m_linhas.size(), false);
    m_atual = -1;
    // When the party is not found, the entries are dropped and the fields cleared. mostraDespesa
    // then shows semDespesa because no entry is current, and only the party fields stay usable.
    if (!nome) {
        m_parte = 0;
        m_mostrando = true;
        edNome->setText(semParte);
        for (QLineEdit *e : {dbeID_Despesa, dtData_Lcto, dbeValor, dbeDescricao, dbeNr_NF})
            e->clear();
        cbClassificador->setCurrentIndex(0);
        m_mostrando = false;
        mostraDespesa();
        mostraGrade();
        bloqueia(true);
        return;
    }
    m_parte = p;
    bloqueia(false);
    edNome->setText(*nome);
    // A party with no entries gets one blank entry, ready to fill.
    if (m_linhas.isEmpty())
        novoLancamento();
    else {
        mostraGrade();
        vaiPara(0);
    }
}

void TfrmLancamento::novoLancamento()
{
    Lancamento l;
    // The new entry carries the party and is marked, so Salvar includes it even when no field is
    // touched.
    l.parte = m_parte;
    m_linhas << l;
    m_alteradas << true;
    mostraGrade();
    vaiPara(int(m_linhas.size()) - 1);
}

void TfrmLancamento::mostraGrade()
{
    // The guard is restored rather than lowered, because this rebuild is also called from code
    // that has already raised it.
    const bool antes = m_mostrando;
    m_mostrando = true;
    QStringList titulos{QStringLiteral("Cód. Lançamento "),
                        QStringLiteral("Cód. Adq./Vend. "),
                        QStringLiteral("Cód Despesa "),
                        QStringLiteral("Descrição "),
                        QStringLiteral("Data Lançamento "),
                        QStringLiteral("Valor Lançamento ")};
    // textos below always has seven items; without the operator table the grid has six columns,
    // and the loop over columnCount drops the billing date.
    if (m_temOperador)
        titulos << QStringLiteral("Data Baixa ");
    dbgLcto->clear();
    dbgLcto->setColumnCount(int(titulos.size()));
    dbgLcto->setHorizontalHeaderLabels(titulos);
    dbgLcto->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Lancamento &l = m_linhas[i];
        const QStringList textos{l.id > 0 ? QString::number(l.id) : QString(),
                                 QString::number(l.parte),
                                 textoChave(l.despesa),
                                 l.descricao,
                                 TextoDaData(l.data),
                                 textoValor(l.valor),
                                 TextoDaData(l.dataFaturamento)};
        for (int c = 0; c < dbgLcto->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            // Column 5 is the entry value, right-aligned.
            if (c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An entry whose faturado is -1 is drawn in red across the whole row.
            if (l.faturado == -1)
                item->setForeground(Qt::red);
            dbgLcto->setItem(i, c, item);
        }
    }
    // The description column is set to about thirty characters wide.
    dbgLcto->setColumnWidth(3, dbgLcto->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);
    TitulosInteiros(dbgLcto);
    // The current row is restored under the guard, so rebuilding the grid does not trigger
    // vaiPara.
    if (m_atual >= 0 && m_atual < dbgLcto->rowCount())
        dbgLcto->setCurrentCell(m_atual, 0);
    m_mostrando = antes;
}

void TfrmLancamento::vaiPara(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    m_atual = linha;
    mostraAtual();
}

void TfrmLancamento::mostraAtual()
{
    const Lancamento *l = atual();
    if (!l)
        return;
    m_mostrando = true;
    dbeID_Despesa->setText(textoChave(l->despesa));
    dtData_Lcto->setText(TextoDaData(l->data));
    dbeValor->setText(textoValor(l->valor));
    dbeDescricao->setText(l->descricao);
    // An empty classifier, or one not in the list, selects the blank item at index 0.
    const int c = l->classificador.isEmpty() ? 0 : cbClassificador->findText(l->classificador);
    cbClassificador->setCurrentIndex(c < 0 ? 0 : c);
    // The entry's invoice by its key: showing it never changes the entry.
    QString nr;
    // If the lookup fails, nr stays empty and the field is shown blank.
    executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
        nr = numeroDaNF(bancoConectado(), l->nf);
    });
    dbeNr_NF->setText(nr);
    if (dbgLcto->currentRow() != m_atual)
        dbgLcto->setCurrentCell(m_atual, 0);
    m_mostrando = false;
    // Called after the guard is lowered; it only writes the read-only description box.
    mostraDespesa();
}

void TfrmLancamento::mostraDespesa()
{
    const Lancamento *l = atual();
    std::optional<QString> d;
    if (l)
        executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
            d = descricaoDaDespesa(bancoConectado(), l->despesa);
        });
    // No current entry, or no description for its code, both show semDespesa.
    edDespesa->setText(d ? *d : semDespesa);
}

void TfrmLancamento::alteraAtual(const std::function<void(Lancamento &)> &f)
{
    // Ignored while the form fills its own widgets or when no entry is current.
    if (m_mostrando || m_atual < 0 || m_atual >= m_linhas.size())
        return;
    f(m_linhas[m_atual]);
    m_alteradas[m_atual] = true;
    // The grid is rebuilt after every keystroke; mostraGrade puts the current row back.
    mostraGrade();
}

void TfrmLancamento::btnIncluirClick()
{
    // Only a loaded party can receive new entries.
    if (m_parte <= 0)
        return;
    // The other entries keep their pending changes: Salvar stores them all.
    novoLancamento();
    dbeID_Despesa->setFocus();
}

bool TfrmLancamento::btnSalvarClick()
{
    if (m_parte <= 0)
        return false;
    QList<LancamentoAGravar> gravar;
    // Only marked entries are passed to gravaLancamentos, each with a log key built from the
    // party, expense code and value text.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_alteradas[i])
            gravar << LancamentoAGravar{&m_linhas[i],
                                        chaveLogLancamento(QString::number(m_parte),
                                                           textoChave(m_linhas[i].despesa),
                                                           textoValor(m_linhas[i].valor))};
    const QList<Lancamento> antes = m_linhas;
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), unidade, [&] {
            gravaLancamentos(bancoConectado(), gravar);
        })) {
        m_linhas = antes; // keys drawn for the undone inserts are dropped
        return false;
    }
    // After a successful write, every entry counts as unchanged.
    for (bool &a : m_alteradas)
        a = false;
    MostraStatus(QStringLiteral("Lançamento gravado com êxito!"));
    // The current entry's key is recorded, or 0 when no entry is current.
    const qint64 id = atual() ? atual()->id : 0;
    UltimaChaveGravada = QString::number(id);
    // With the operator table, the form returns to its empty state. Otherwise the party is
    // reloaded and the stored entry is found again by id; if none matches, the first entry
    // selected by cargaParte stays current.
    if (m_temOperador) {
        reinicia();
        return true;
    }
    cargaParte();
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].id == id)
            vaiPara(i);
    return true;
}

void TfrmLancamento::btnExcluirClick()
{
    const Lancamento *l = atual();
    // An entry without an expense code cannot be deleted, even an unsaved one.
    if (!l || textoChave(l->despesa).isEmpty())
        return;
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o Lançamento selecionado?"),
                                     Mensagens::Icone::Aviso) != Mensagens::Resposta::Sim)
        return;
    // The entry is copied first because l points into m_linhas, which the removal below changes.
    const Lancamento apagado = *l;
    const int linha = m_atual;
    // An entry never stored (id ≤ 0) is only dropped from the list: no database call, status
    // message or log follows.
    if (apagado.id > 0 && !executaComAviso(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"),
                                           unidade,
                                           [&] { excluiLancamento(bancoConectado(), apagado); }))
        return;
    m_linhas.removeAt(linha);
    m_alteradas.removeAt(linha);
    m_atual = -1;
    if (apagado.id > 0) {
        // The log key joins its parts with no separator: party 15 and expense 3 give "153"
        // followed by the value text.
        const QString chave = QString::number(apagado.parte) + textoChave(apagado.despesa) +
                              textoValor(apagado.valor);
        MostraStatus(QStringLiteral("Lançamento excluído com êxito!"));
        GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                        QStringLiteral("Exclusão de Lançamento: ") + chave);
        GravaLogTabela(QStringLiteral("LANCTO"), chave, QStringLiteral("Exclusão de Lançamento"));
    }
    // The list is never left empty; removing the last entry adds a blank one.
    if (m_linhas.isEmpty()) {
        novoLancamento();
        return;
    }
    mostraGrade();
    // The next entry moves into the removed row and becomes current. With three entries and index
    // 2 removed, index 1 becomes current.
    vaiPara(qMin(linha, int(m_linhas.size()) - 1));
}

void TfrmLancamento::pesquisaLancamento()
{
    if (m_parte <= 0)
        return;
    PedidoPesquisa p;
    p.tabela = QStringLiteral("LANCAMENTO");
    p.campoChave = QStringLiteral("ID_LCTO");
    p.opcoes = {{QStringLiteral("Descrição do Lançamento"), QStringLiteral("DESCRICAO")},
                {QStringLiteral("Cod.Adquirente/Vendedor"), QStringLiteral("ID_ADQ_VEND")},
                {QStringLiteral("Cód.Despesa"), QStringLiteral("ID_DESPESA")},
                {QStringLiteral("Data do Lançamento"), QStringLiteral("DATA")}};
    // The lookup lists only this party's entries.
    p.filtro =
        CondicaoSql{QStringLiteral("ID_ADQ_VEND = :parte"), {{QStringLiteral("parte"), m_parte}}};
    p.origem = QStringLiteral("cdsLcto");
    // If the chosen key matches no entry in m_linhas, the current entry stays as it is.
    const QString escolhido = textoChave(pesquisa(p));
    if (escolhido.isEmpty())
        return;
    // The grid goes to the chosen entry; the party on screen stays.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (QString::number(m_linhas[i].id) == escolhido) {
            vaiPara(i);
            dbgLcto->setFocus();
            return;
        }
}

void TfrmLancamento::saiNF()
{
    const Lancamento *l = atual();
    if (!l)
        return;
    const QString nr = dbeNr_NF->text().trimmed();
    // Emptying the field clears the invoice key only when the entry had one, so leaving an empty
    // field on an entry without an invoice never marks it.
    if (nr.isEmpty()) {
        // An emptied number detaches the entry from its invoice on save.
        if (l->nf > 0)
            alteraAtual([](Lancamento &x) { x.nf = 0; });
        return;
    }
    std::optional<qint64> nf;
    QString atualNr;
    // The current number is read first; the party's invoices are searched only when the typed
    // number differs.
    if (!executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
            atualNr = numeroDaNF(bancoConectado(), l->nf);
            if (nr != atualNr)
                nf = nfDoCliente(bancoConectado(), nr, m_parte);
        }))
        return;
    // An unchanged number leaves the entry untouched and unmarked.
    if (nr == atualNr)
        return;
    // An unknown number keeps the entry's previous invoice, warns the user and returns the focus
    // to the field.
    if (!nf) {
        mensagens().aviso(QStringLiteral("NF ") + nr + QStringLiteral(" não cadastrada!"));
        dbeNr_NF->setFocus();
        return;
    }
    alteraAtual([&](Lancamento &x) { x.nf = *nf; });
}

void TfrmLancamento::dialogoNotaFiscal()
{
    // Needs a current entry and a dialog function to call.
    if (!atual() || !dialogoNF)
        return;
    const auto escolhida = dialogoNF(m_parte, dbeNr_NF->text().trimmed());
    if (!escolhida)
        return;
    // The key goes into the entry first; the number is then written into the field under the
    // guard.
    alteraAtual([&](Lancamento &x) { x.nf = escolhida->first; });
    m_mostrando = true;
    dbeNr_NF->setText(escolhida->second);
    m_mostrando = false;
}

TfrmLancamento::~TfrmLancamento()
{
    // The fields lose the focus while they are destroyed, after this form's members: their
    // exit handlers must not run then.
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
}

#include "moc_uLancamento.cpp"
