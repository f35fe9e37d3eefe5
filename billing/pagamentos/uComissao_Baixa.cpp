/*
 * Lets the user record what was paid on each invoice of a client within a period. carrega checks
 * the filter and loads the invoices into m_linhas through carregaPagamentosNF, and mostra rebuilds
 * the table from that list. Only the Valor Pago column is editable, and each edit goes through
 * digitado back into m_linhas and marks the row changed. aplica writes the rows with
 * aplicaPagamentosNF, and closing asks about unsaved rows through decideFechamento. m_mostrando is
 * set while the table is filled, so the table's own signals are not taken for user edits.
 */
#include "billing/pagamentos/uComissao_Baixa.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString unidade = QStringLiteral("uComissao_Baixa");

// The amount received is typed over the whole value: the editor opens with all of it selected,
// and the double click that opens it selects all of it again instead of the word under the
// pointer (the decimals, which typing "230" over "230,00" turned into "230,230").
class DelegadoValorPago : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The filter is installed on each new editor. The cast is needed because setEditorData is
    // const.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            e->selectAll();
            e->installEventFilter(const_cast<DelegadoValorPago *>(this));
        }
    }

    // Swallows the double click on the editor, so the selection stays whole.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (auto *e = qobject_cast<QLineEdit *>(objeto)) {
            if (evento->type() == QEvent::MouseButtonDblClick) {
                e->selectAll();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }
};

} // namespace

TfrmComissao_Baixa::TfrmComissao_Baixa(QWidget *parent)
    : QWidget(parent)
    , edID_Cliente(CaixaTexto(this, QStringLiteral("edID_Cliente")))
    , btnPesquisa_Cliente(new QToolButton(this))
    , edNome(CaixaLeitura(this, QStringLiteral("edNome")))
    , dtDataInicial(caixaDataPeriodo(this, QStringLiteral("dtDataInicial"), PontaPeriodo::Inicial))
    , dtDataFinal(caixaDataPeriodo(this, QStringLiteral("dtDataFinal"), PontaPeriodo::Final))
    , btnCarregar(
          BotaoTexto(this, QStringLiteral("btnCarregar"), QStringLiteral("Carregar Processos")))
    , cbZerados(new QCheckBox(QStringLiteral("Mostrar NF's com Saldo Zerado"), this))
    , dbgComissao(new QTableWidget(this))
    , btnAplicar(BotaoTexto(this, QStringLiteral("btnAplicar"), QStringLiteral("&Aplicar")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("&Sair")))
{
    setObjectName(QStringLiteral("frmComissao_Baixa"));
    setWindowTitle(QStringLiteral(" Baixa de Pagamentos - SISCOSERV"));
    btnPesquisa_Cliente->setObjectName(QStringLiteral("btnPesquisa_Cliente"));
    BotaoDePesquisa(btnPesquisa_Cliente);
    btnPesquisa_Cliente->setToolTip(QStringLiteral("Pesquisar Cliente"));
    edNome->setToolTip(QStringLiteral("Nome do Cliente"));
    edNome->setFocusPolicy(Qt::NoFocus);
    edNome->setMinimumWidth(320);
    // Wide enough for ten digits plus a margin.
    edID_Cliente->setMaximumWidth(
        edID_Cliente->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    cbZerados->setObjectName(QStringLiteral("cbZerados"));
    dbgComissao->setObjectName(QStringLiteral("dbgComissao"));
    btnAplicar->setToolTip(QStringLiteral("Aplicar Baixa / Retirada aos Processos Selecionados"));
    // Keeps the buttons from acting as default buttons on Enter.
    for (QPushButton *b : {btnCarregar, btnAplicar, btnSair})
        b->setAutoDefault(false);
    dbgComissao->setColumnCount(5);
    dbgComissao->setHorizontalHeaderLabels({QStringLiteral("Número da NF "),
                                            QStringLiteral("Cliente"),
                                            QStringLiteral("Data da NF "),
                                            QStringLiteral("Valor da NF"),
                                            QStringLiteral("Valor Pago")});
    dbgComissao->verticalHeader()->hide();
    dbgComissao->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only from the keyboard. Clicks go through vaiAoPago below, which moves to the
    // paid column and opens its editor.
    dbgComissao->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::EditKeyPressed);
    TitulosInteiros(dbgComissao);
    // Only the client column stretches; mostra sets this again after sizing the columns to their
    // contents.
    dbgComissao->horizontalHeader()->setSectionResizeMode(Cliente, QHeaderView::Stretch);
    dbgComissao->setItemDelegateForColumn(ValorPago, new DelegadoValorPago(dbgComissao));

    auto *principal = new QVBoxLayout(this);
    auto *l1 = new QHBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    l1->addWidget(edID_Cliente);
    l1->addWidget(btnPesquisa_Cliente);
    l1->addWidget(edNome, 1);
    principal->addLayout(l1);
    auto *l2 = new QHBoxLayout;
    l2->addWidget(new QLabel(QStringLiteral("Período:"), this));
    l2->addWidget(dtDataInicial);
    l2->addWidget(new QLabel(QStringLiteral("a"), this));
    l2->addWidget(dtDataFinal);
    l2->addSpacing(12);
    l2->addWidget(btnCarregar);
    l2->addSpacing(12);
    l2->addWidget(cbZerados);
    l2->addStretch();
    principal->addLayout(l2);
    principal->addWidget(new QLabel(QStringLiteral("Notas Fiscais:"), this));
    principal->addWidget(dbgComissao, 1);
    auto *l3 = new QHBoxLayout;
    l3->addStretch();
    btnAplicar->setMinimumHeight(32);
    btnSair->setMinimumHeight(32);
    l3->addWidget(btnAplicar);
    l3->addWidget(btnSair);
    principal->addLayout(l3);
    resize(820, 520);

    // The tab order follows the layout, each widget to the next.
    QWidget *ordem[] = {edID_Cliente,
                        btnPesquisa_Cliente,
                        dtDataInicial,
                        dtDataFinal,
                        btnCarregar,
                        cbZerados,
                        dbgComissao,
                        btnAplicar,
                        btnSair};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Both filters go to eventFilter below: Enter in the client code, and F5, Insert, Enter and
    // Space in the table.
    edID_Cliente->installEventFilter(this);
    dbgComissao->installEventFilter(this);
    connect(edID_Cliente, &QLineEdit::editingFinished, this, &TfrmComissao_Baixa::nomeCliente);
    // An empty key from the search leaves the client field as it was.
    connect(btnPesquisa_Cliente, &QToolButton::clicked, this, [this] {
        const QString k = pesquisaParte();
        if (k.isEmpty())
            return;
        edID_Cliente->setText(k);
        nomeCliente();
        btnCarregar->setFocus();
    });
    connect(dtDataInicial, &QDateEdit::editingFinished, this, &TfrmComissao_Baixa::confereDatas);
    connect(dtDataFinal, &QDateEdit::editingFinished, this, &TfrmComissao_Baixa::confereDatas);
    connect(btnCarregar, &QPushButton::clicked, this, [this] { carrega(); });
    connect(btnAplicar, &QPushButton::clicked, this, [this] { aplica(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // Moving into the paid column may propose a value for the row. This is ignored while mostra
    // fills the table.
    connect(dbgComissao, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        if (!m_mostrando && coluna == ValorPago)
            entraValorPago(linha);
    });
    auto vaiAoPago = [this](int linha) {
        if (linha < 0)
            return;
        dbgComissao->setCurrentCell(linha, ValorPago);
        dbgComissao->editItem(dbgComissao->item(linha, ValorPago));
    };
    connect(dbgComissao, &QTableWidget::cellClicked, this, vaiAoPago);
    connect(dbgComissao, &QTableWidget::cellDoubleClicked, this, vaiAoPago);
    // Each change of a paid cell outside mostra is a typed amount and goes to digitado.
    connect(dbgComissao, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!m_mostrando && it->column() == ValorPago)
            digitado(it->row(), it->text());
    });
    AplicaEstilo(this, sessao().sTipoComp);
}

// Cuts the children's connections to this form first, so signals sent while the children are
// destroyed reach none of this form's slots.
TfrmComissao_Baixa::~TfrmComissao_Baixa()
{
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
}

// Only warns and moves the focus to the final date; the dates stay as typed. An invalid date skips
// the check.
void TfrmComissao_Baixa::confereDatas()
{
    const QDate i = dataDaCaixa(dtDataInicial);
    const QDate f = dataDaCaixa(dtDataFinal);
    if (f.isValid() && i.isValid() && i > f) {
        mensagens().informacao(
            QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!"));
        dtDataFinal->setFocus();
    }
}

// A failed lookup leaves nome empty, so the field shows the same text as for an unknown client.
void TfrmComissao_Baixa::nomeCliente()
{
    QString nome;
    executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
        nome = nomeParte(bancoConectado(), edID_Cliente->text());
    });
    edNome->setText(nome.isEmpty() ? QStringLiteral("<Cliente não encontrado>") : nome);
}

// True when any row was edited since the last load or save; closeEvent uses it.
bool TfrmComissao_Baixa::alterado() const
{
    for (const LinhaPagamentoNF &l : m_linhas)
        if (l.alterada)
            return true;
    return false;
}

// Returns false when another run is going on, the filter is refused or the load fails. The table
// is redrawn even after a failure, from m_linhas. The list keeps its rows when carregaPagamentosNF
// throws, because nothing is assigned then.
bool TfrmComissao_Baixa::carrega()
{
    if (ExecucaoEmCurso(this))
        return false;
    const FiltroPagamentosNF f{edID_Cliente->text(),
                               dataDaCaixa(dtDataInicial),
                               dataDaCaixa(dtDataFinal),
                               cbZerados->isChecked()};
    if (const QString erro = validaFiltroPagamentos(f); !erro.isEmpty()) {
        mensagens().aviso(erro);
        edID_Cliente->setFocus();
        return false;
    }
    ExecucaoUnica unica(QStringLiteral("TfrmComissao_Baixa::carrega"));
    if (!unica.iniciada())
        return false;
    bool ok = false;
    {
        TravaExecucao trava(this);
        ok = executaComAviso(QStringLiteral("FILTRAR AS NFs"), unidade, [&] {
            progresso().aguarde(QStringLiteral("Filtrando NF´s, aguarde..."));
            // Fim closes the wait message when the block ends, also when the load throws.
            struct Fim
            {
                ~Fim() { progresso().fimAguarde(); }
            } fim;
            m_linhas = carregaPagamentosNF(bancoConectado(), f, agora().date());
        });
    }
    mostra();
    // The first row is selected on the number column, so no value is proposed for it yet.
    if (dbgComissao->rowCount() > 0)
        dbgComissao->setCurrentCell(0, Numero);
    dbgComissao->setFocus();
    return ok;
}

// Rebuilds every row from m_linhas. With m_mostrando set, the item and cell signals that
// setRowCount and setItem raise are ignored.
void TfrmComissao_Baixa::mostra()
{
    m_mostrando = true;
    dbgComissao->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i)
        mostraLinha(i);
    dbgComissao->resizeColumnsToContents();
    TitulosInteiros(dbgComissao);
    dbgComissao->horizontalHeader()->setSectionResizeMode(Cliente, QHeaderView::Stretch);
    m_mostrando = false;
}

// Saves and restores m_mostrando, so a call from mostra keeps it set and a call on its own still
// keeps digitado out while the row's items are replaced. Each call makes new items. Only Valor
// Pago is editable, and the two values are right-aligned and red when saldoZerado holds.
void TfrmComissao_Baixa::mostraLinha(int i)
{
    const bool antes = m_mostrando;
    m_mostrando = true;
    const LinhaPagamentoNF &l = m_linhas[i];
    const QStringList textos = {l.numero,
                                l.nomeCliente,
                                l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy"))
                                                 : QString(),
                                textoDecimalAgrupado(l.valor, 2),
                                textoDecimalAgrupado(l.valorPago, 2)};
    const bool zerado = saldoZerado(l);
    for (int c = 0; c < textos.size(); ++c) {
        auto *it = new QTableWidgetItem(textos[c]);
        if (c != ValorPago)
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        if (c >= Valor) {
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (zerado)
                it->setForeground(Qt::red);
        }
        dbgComissao->setItem(i, c, it);
    }
    m_mostrando = antes;
}

// propoeValor may fill in the paid amount; the row is redrawn only when it reports a change.
void TfrmComissao_Baixa::entraValorPago(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    if (propoeValor(m_linhas[linha]))
        mostraLinha(linha);
}

// A text that is not an amount is dropped. An amount up to the invoice's value is kept and marks
// the row changed. An amount above it is kept only once the user confirms.
void TfrmComissao_Baixa::digitado(int linha, const QString &texto)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    const std::optional<QVariant> v = valorPagoDigitado(texto);
    const bool acima = v && acimaDoValor(m_linhas[linha], *v);
    if (v && !acima) {
        m_linhas[linha].valorPago = *v;
        m_linhas[linha].alterada = true;
    }
    // What is shown is always the amount kept: a text that is no amount goes back, and so does
    // an amount above the invoice's value until the user keeps it.
    mostraLinha(linha);
    if (!acima)
        return;
    // Asked once the editor has closed: the box takes the focus, which would close the editor
    // in the middle of handing its text over.
    const qint64 nf = m_linhas[linha].idNF;
    const QVariant valor = *v;
    QMetaObject::invokeMethod(
        this,
        [this, nf, valor] {
            // The row is found again by its invoice, because m_linhas may have been reloaded
            // before the question runs. When the invoice is gone, nothing happens.
            for (int i = 0; i < m_linhas.size(); ++i) {
                if (m_linhas[i].idNF != nf)
                    continue;
                using R = Mensagens::Resposta;
                // The default answer is No, and any answer but Yes keeps the earlier amount.
                if (mensagens().perguntaComIcone(perguntaAcimaDoValor(m_linhas[i], valor),
                                                 Mensagens::Icone::Aviso,
                                                 R::Nao) != R::Sim)
                    return;
                m_linhas[i].valorPago = valor;
                m_linhas[i].alterada = true;
                mostraLinha(i);
                return;
            }
        },
        Qt::QueuedConnection);
}

// The result is what closeEvent's save callback returns: true only when nothing was refused.
bool TfrmComissao_Baixa::aplica()
{
    if (ExecucaoEmCurso(this))
        return false;
    // Taking the focus from an open editor commits its text first, through itemChanged and
    // digitado, so the typed amount is saved too.
    if (QWidget *editor = dbgComissao->indexWidget(dbgComissao->currentIndex()))
        editor->clearFocus();
    dbgComissao->setCurrentCell(dbgComissao->currentRow(), Numero);
    ResultadoPagamentosNF r;
    const bool ok = executaComAviso(QStringLiteral("ATUALIZAR AS NFs"), unidade, [&] {
        r = aplicaPagamentosNF(bancoConectado(), m_linhas);
    });
    if (!ok)
        return false;
    if (!r.alteradas.isEmpty()) {
        // Another user's amounts stay as they were saved; the list shows them again.
        // One alone in its box, more in one window.
        mostraRecusas(
            r.alteradas,
            QStringLiteral("As %1 NF´s abaixo não foram atualizadas:").arg(r.alteradas.size()));
        // Flags are cleared before the reload so the refused rows do not count as unsaved. False
        // tells the caller that not everything was saved.
        for (LinhaPagamentoNF &l : m_linhas)
            l.alterada = false;
        carrega();
        return false;
    }
    for (LinhaPagamentoNF &l : m_linhas)
        l.alterada = false;
    mensagens().informacao(QStringLiteral("NF´s atualizadas com êxito!"));
    return true;
}

// No closing while a run is going on. Otherwise decideFechamento gets the unsaved state, a save
// that may fail and a discard that empties the list.
void TfrmComissao_Baixa::closeEvent(QCloseEvent *e)
{
    if (ExecucaoEmCurso(this)) {
        e->ignore();
        return;
    }
    decideFechamento(
        e, alterado(), [this] { return aplica(); }, [this] { m_linhas.clear(); });
    // The status panel is restored only when the form really closes.
    if (e->isAccepted())
        RestauraPainelStatus();
}

// Enter in the client code looks the name up and moves on to Load. In the table, F5 reloads,
// Insert is swallowed, and Enter or Space moves to the paid column, where currentCellChanged may
// propose a value.
bool TfrmComissao_Baixa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == edID_Cliente && enter) {
            nomeCliente();
            btnCarregar->setFocus();
            return true;
        }
        if (o == dbgComissao) {
            if (k->key() == Qt::Key_F5) {
                carrega();
                return true;
            }
            if (k->key() == Qt::Key_Insert)
                return true; // no invoice is added here
            if ((enter || k->key() == Qt::Key_Space) && dbgComissao->currentRow() >= 0) {
                dbgComissao->setCurrentCell(dbgComissao->currentRow(), ValorPago);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

#include "moc_uComissao_Baixa.cpp"
