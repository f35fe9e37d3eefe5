/*
 * Edits a client group on screen: the principal's code box loads that client and its stored
 * members into the table, and rows are then added, removed or retyped before Salvar sends the
 * codes, in row order, to gravaGrupo. A code typed into a row is checked after its editor closes
 * (confereLinha), while a party added by F2 is checked only when saved. Every list action returns
 * early until m_principal holds a code. m_preenchendo marks the form's own row writes so the
 * itemChanged handler ignores them. m_alterado records unsaved edits for closeEvent, and
 * m_codigoProcessado stops a focus-out from reloading a code that Enter or the lookup already
 * loaded.
 */
#include "registers/grupos/uGrupo_Clientes.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "registers/base/FormCadastro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to every executaComAviso call together with the text of the operation.
const QString unidade = QStringLiteral("uGrupo_Clientes");
// Put in the name box when the typed code gives no client or the read fails.
const QString naoEncontrado = QStringLiteral("<Cliente não encontrado>");

// The item lacks ItemIsEditable, so the name and CNPJ/CPF columns cannot be edited; only the code
// cells made in preencheLinha and btnIncluirClick carry that flag.
QTableWidgetItem *celulaFixa(const QString &texto)
{
    auto *i = new QTableWidgetItem(texto);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

} // namespace

TfrmGrupo_Clientes::TfrmGrupo_Clientes(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , edID_ClientePrincipal(criaCampo(this, "edID_ClientePrincipal", 8))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , edClientePrincipal(criaCampo(this, "edClientePrincipal", 40))
    , edCNPJ_CPF(criaCampo(this, "edCNPJ_CPF", 18))
    , dbgGrupo(new QTableWidget(this))
    , btnIncluir(BotaoCadastro(this, "btnIncluir", QStringLiteral("&Incluir"), 36))
    , btnSalvar(BotaoCadastro(this, "btnSalvar", QStringLiteral("Sal&var"), 36))
    , btnExcluir(BotaoCadastro(this, "btnExcluir", QStringLiteral("&Excluir"), 36))
    , btnSair(BotaoCadastro(this, "btnSair", QStringLiteral("&Sair"), 36))
{
    setObjectName(QStringLiteral("frmGrupo_Clientes"));
    setWindowTitle(QStringLiteral(" Grupo de Clientes"));
    // At most nine digits, so every code the box accepts fits in an int (999999999 < 2147483647);
    // the box may also be empty.
    edID_ClientePrincipal->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    // Shown only: entering them passes the focus on.
    for (QLineEdit *e : {edClientePrincipal, edCNPJ_CPF}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        InicioVisivel(e);
    }
    dbgGrupo->setObjectName(QStringLiteral("dbgGrupo"));
    dbgGrupo->setColumnCount(3);
    dbgGrupo->setHorizontalHeaderLabels({QStringLiteral("Cod. Cliente"),
                                         QStringLiteral("Razão Social"),
                                         QStringLiteral("CNPJ / CPF")});
    dbgGrupo->setAlternatingRowColors(true);
    dbgGrupo->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgGrupo->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    dbgGrupo->verticalHeader()->hide();
    dbgGrupo->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dbgGrupo->setColumnWidth(0, 100);
    dbgGrupo->setColumnWidth(2, 150);
    // Keys of the list and keys and focus changes of the code box reach eventFilter below.
    dbgGrupo->installEventFilter(this);
    edID_ClientePrincipal->installEventFilter(this);

    auto *principal = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Cliente Principal:"), this), 0, 0);
    auto *linha = new QHBoxLayout;
    linha->addWidget(edID_ClientePrincipal);
    linha->addWidget(btnPesquisa);
    linha->addWidget(edClientePrincipal, 1);
    linha->addWidget(edCNPJ_CPF);
    grade->addLayout(linha, 0, 1);
    esquerda->addLayout(grade);
    auto *rotulos = new QHBoxLayout;
    rotulos->addWidget(new QLabel(QStringLiteral("Clientes do Grupo:"), this));
    rotulos->addStretch();
    rotulos->addWidget(new QLabel(QStringLiteral("<F2 - Consulta>"), this));
    esquerda->addLayout(rotulos);
    esquerda->addWidget(dbgGrupo, 1);
    principal->addLayout(esquerda, 1);
    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    botoes->addStretch();
    principal->addLayout(botoes);
    resize(760, 420);

    setTabOrder(edID_ClientePrincipal, btnPesquisa);
    setTabOrder(btnPesquisa, dbgGrupo);
    setTabOrder(dbgGrupo, btnIncluir);

    // Any typed change marks the box as not yet loaded, so that leaving it runs carregaPrincipal.
    connect(edID_ClientePrincipal, &QLineEdit::textEdited, this, [this] {
        m_codigoProcessado = false;
    });
    connect(btnPesquisa, &QToolButton::clicked, this, &TfrmGrupo_Clientes::btnPesquisaClick);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmGrupo_Clientes::btnIncluirClick);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmGrupo_Clientes::btnExcluirClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // itemChanged also fires for the form's own setItem and insertRow calls; m_preenchendo filters
    // those out, and edits outside the code column are ignored.
    connect(dbgGrupo, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_preenchendo || item->column() != 0)
            return;
        m_alterado = true;
        // Checked once the editor has closed: the check fills or removes the row, which must
        // not happen under the editor still committing to it.
        const QPersistentModelIndex indice(dbgGrupo->model()->index(item->row(), 0));
        QMetaObject::invokeMethod(
            this,
            [this, indice] {
                // The persistent index goes invalid if the row is removed before the queued call
                // runs, so no other row gets checked in its place.
                if (indice.isValid())
                    confereLinha(indice.row());
            },
            Qt::QueuedConnection);
    });
    // Only the member code is typed: another column brings the selection back to it.
    connect(dbgGrupo, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        if (linha >= 0 && coluna > 0)
            dbgGrupo->setCurrentCell(linha, 0);
    });
    AplicaEstilo(this, sessao().sTipoComp);
}

TfrmGrupo_Clientes::~TfrmGrupo_Clientes()
{
    // An editor still open commits while the widgets go: nothing of this form may run then.
    disconnect(dbgGrupo, nullptr, this, nullptr);
}

// Blank and non-numeric codes are skipped and duplicates are kept: rows "12", "", "12" give [12,
// 12].
QList<int> TfrmGrupo_Clientes::membros() const
{
    QList<int> l;
    for (int i = 0; i < dbgGrupo->rowCount(); ++i)
        if (const QTableWidgetItem *c = dbgGrupo->item(i, 0))
            if (const auto id = codigoCliente(c->text()))
                l << *id;
    return l;
}

// Leaves one row out so that confereMembro's duplicate check compares that row only with the
// others and never with itself.
QList<int> TfrmGrupo_Clientes::codigosExceto(int linha) const
{
    QList<int> l;
    for (int i = 0; i < dbgGrupo->rowCount(); ++i)
        if (i != linha)
            if (const QTableWidgetItem *c = dbgGrupo->item(i, 0))
                if (const auto id = codigoCliente(c->text()))
                    l << *id;
    return l;
}

void TfrmGrupo_Clientes::limpaLista()
{
    m_preenchendo = true;
    dbgGrupo->setRowCount(0);
    m_preenchendo = false;
    // A list just emptied holds no pending edit.
    m_alterado = false;
}

void TfrmGrupo_Clientes::reinicia()
{
    // With m_principal cleared, every list action returns early until a principal loads again.
    m_principal.reset();
    edID_ClientePrincipal->clear();
    edClientePrincipal->clear();
    edCNPJ_CPF->clear();
    BloqueiaCampos(this, QStringLiteral("edID_ClientePrincipal;btnPesquisa;btnIncluir;btnSair;"));
}

void TfrmGrupo_Clientes::preencheLinha(int linha, const ClienteGrupo &c)
{
    // Under m_preenchendo the itemChanged raised by setItem does not queue another check of the
    // row being filled, which would otherwise repeat after each fill.
    m_preenchendo = true;
    auto *codigo = new QTableWidgetItem(QString::number(c.id));
    codigo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    dbgGrupo->setItem(linha, 0, codigo);
    dbgGrupo->setItem(linha, 1, celulaFixa(c.nome));
    dbgGrupo->setItem(linha, 2, celulaFixa(c.cnpjCpf));
    m_preenchendo = false;
}

void TfrmGrupo_Clientes::acrescenta(const ClienteGrupo &c)
{
    const int linha = dbgGrupo->rowCount();
    m_preenchendo = true;
    dbgGrupo->insertRow(linha);
    m_preenchendo = false;
    preencheLinha(linha, c);
}

void TfrmGrupo_Clientes::carregaPrincipal()
{
    // Set first, so that a focus-out while warnings or the lookup are open does not start a second
    // load.
    m_codigoProcessado = true;
    // List and principal are cleared before the read, so any failure below leaves no members of
    // the previous principal on screen.
    limpaLista();
    m_principal.reset();
    const std::optional<int> codigo = codigoCliente(edID_ClientePrincipal->text());
    std::optional<ClienteGrupo> cliente;
    std::optional<int> grupo;
    QList<ClienteGrupo> lista;
    const bool ok = executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
        if (!codigo)
            return;
        cliente = leCliente(bancoConectado(), *codigo);
        if (!cliente)
            return;
        grupo = grupoDoMembro(bancoConectado(), *codigo);
        // Members are read only for a client that belongs to no group, because such a client is
        // refused as principal below.
        if (!grupo)
            lista = membrosGrupo(bancoConectado(), *codigo);
    });
    if (!ok || !cliente) {
        // reinicia clears the code box as well, so the typed text is kept and put back next to the
        // not-found mark.
        const QString texto = edID_ClientePrincipal->text();
        reinicia();
        edID_ClientePrincipal->setText(texto);
        edClientePrincipal->setText(naoEncontrado);
        return;
    }
    // A member of another group cannot be a principal: warned with the same text as a refused
    // member.
    if (grupo) {
        mensagens().aviso(textoRecusaMembro(RecusaMembro::EmOutroGrupo, cliente->id, cliente->nome),
                          TituloAvisoGrupo);
        reinicia();
        return;
    }
    LiberaCampos(this);
    m_principal = cliente->id;
    edClientePrincipal->setText(cliente->nome);
    edCNPJ_CPF->setText(cliente->cnpjCpf);
    for (const ClienteGrupo &c : std::as_const(lista))
        acrescenta(c);
    // Filling the list from storage is not an edit.
    m_alterado = false;
}

void TfrmGrupo_Clientes::btnPesquisaClick()
{
    // An empty key still goes through carregaPrincipal, where no code gives the not-found state;
    // focus moves to the list only when a principal loaded.
    const QString chave =
        PesquisaRegistro(
            pesquisaClienteGrupo(itemMenuPrincipal(QStringLiteral("AdquirenteVendedor1"))))
            .toString()
            .trimmed();
    edID_ClientePrincipal->setText(chave);
    carregaPrincipal();
    if (!chave.isEmpty() && m_principal)
        dbgGrupo->setFocus();
}

void TfrmGrupo_Clientes::btnIncluirClick()
{
    if (!m_principal)
        return;
    // The blank row is checked once its editor commits a code, through the itemChanged handler.
    const int linha = dbgGrupo->rowCount();
    m_preenchendo = true;
    dbgGrupo->insertRow(linha);
    auto *codigo = new QTableWidgetItem;
    codigo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    dbgGrupo->setItem(linha, 0, codigo);
    dbgGrupo->setItem(linha, 1, celulaFixa({}));
    dbgGrupo->setItem(linha, 2, celulaFixa({}));
    m_preenchendo = false;
    dbgGrupo->setFocus();
    dbgGrupo->setCurrentCell(linha, 0);
    dbgGrupo->editItem(codigo);
}

void TfrmGrupo_Clientes::confereLinha(int linha)
{
    if (!m_principal || linha < 0 || linha >= dbgGrupo->rowCount())
        return;
    const QString texto = dbgGrupo->item(linha, 0)->text().trimmed();
    // A blank row is left untouched; btnSalvarClick skips it.
    if (texto.isEmpty())
        return;
    const std::optional<int> codigo = codigoCliente(texto);
    // A code that is no whole number skips the lambda, so it keeps this value and is reported as
    // not found.
    RecusaMembro recusa = RecusaMembro::NaoEncontrado;
    std::optional<ClienteGrupo> cliente;
    if (!executaComAviso(QStringLiteral("ABRIR A TABELA"), unidade, [&] {
            if (!codigo)
                return;
            recusa = confereMembro(bancoConectado(), *m_principal, *codigo, codigosExceto(linha));
            cliente = leCliente(bancoConectado(), *codigo);
        }))
        return;
    // Set even for a refused or unknown code, because the list differs from what was loaded.
    m_alterado = true;
    // The unknown code stays in its row and the selection returns there so it can be retyped.
    if (recusa == RecusaMembro::NaoEncontrado) {
        mensagens().aviso(QStringLiteral("Cliente ") + texto + QStringLiteral(" não encontrado!"),
                          TituloAvisoGrupo);
        dbgGrupo->setCurrentCell(linha, 0);
        return;
    }
    if (recusa != RecusaMembro::Nenhuma) {
        // The refusal differs from NaoEncontrado only when the lambda ran, so *codigo holds a
        // value here.
        mensagens().aviso(textoRecusaMembro(recusa, *codigo, cliente ? cliente->nome : QString()),
                          TituloAvisoGrupo);
        // Only the refused row goes: the rest of the unsaved list stays.
        m_preenchendo = true;
        dbgGrupo->removeRow(linha);
        m_preenchendo = false;
        return;
    }
    // Nenhuma comes only from confereMembro, whose rule requires the client to exist, and cliente
    // was read in the same call.
    preencheLinha(linha, *cliente);
}

void TfrmGrupo_Clientes::pesquisaMembro()
{
    if (!m_principal)
        return;
    const QString chave =
        PesquisaRegistro(
            pesquisaClienteGrupo(itemMenuPrincipal(QStringLiteral("AdquirenteVendedor1"))))
            .toString()
            .trimmed();
    const std::optional<int> codigo = codigoCliente(chave);
    // A code already listed is ignored silently, as is a cancelled or non-numeric lookup.
    if (!codigo || membros().contains(*codigo))
        return;
    std::optional<ClienteGrupo> cliente;
    if (!executaComAviso(QStringLiteral("ABRIR A TABELA"),
                         unidade,
                         [&] { cliente = leCliente(bancoConectado(), *codigo); }) ||
        !cliente)
        return;
    // Checked with the rest of the list when saved.
    acrescenta(*cliente);
    m_alterado = true;
    // The selection goes to the row just appended.
    dbgGrupo->setCurrentCell(dbgGrupo->rowCount() - 1, 0);
}

bool TfrmGrupo_Clientes::btnSalvarClick()
{
    if (!m_principal)
        return false;
    // Rows and their list positions, blank rows left out.
    QList<int> linhas;
    // linhas and codigos stay parallel, so r.posicao maps back to a table row: rows "5", "", "9"
    // give linhas [0, 2] and codigos [5, 9], and a refusal at posicao 1 removes row 2.
    QList<int> codigos;
    for (int i = 0; i < dbgGrupo->rowCount(); ++i)
        if (const QTableWidgetItem *c = dbgGrupo->item(i, 0))
            if (const auto id = codigoCliente(c->text())) {
                linhas << i;
                codigos << *id;
            }
    ResultadoGrupo r;
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), unidade, [&] {
            r = gravaGrupo(bancoConectado(), *m_principal, codigos);
        }))
        return false;
    if (!r.gravado) {
        // value() with -1 leaves the table untouched when posicao is outside the list.
        const int linha = linhas.value(r.posicao, -1);
        mensagens().aviso(textoRecusaMembro(r.recusa, codigos.value(r.posicao), r.nome),
                          TituloAvisoGrupo);
        if (linha >= 0) {
            m_preenchendo = true;
            dbgGrupo->removeRow(linha);
            m_preenchendo = false;
        }
        // false keeps closeEvent's save-then-close from closing the window.
        return false;
    }
    m_alterado = false;
    return true;
}

void TfrmGrupo_Clientes::btnExcluirClick()
{
    const int linha = dbgGrupo->currentRow();
    if (!m_principal || linha < 0)
        return;
    const QTableWidgetItem *codigo = dbgGrupo->item(linha, 0);
    if (!codigo || codigo->text().trimmed().isEmpty())
        return;
    const QTableWidgetItem *nome = dbgGrupo->item(linha, 1);
    // The question defaults to Não, so Enter does not remove the row.
    if (mensagens().perguntaComIcone(QStringLiteral("Deseja excluir o Cliente \r") +
                                         (nome ? nome->text().trimmed() : QString()) +
                                         QStringLiteral(" ?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    // The stored group, and its logs, change at Salvar.
    m_preenchendo = true;
    dbgGrupo->removeRow(linha);
    m_preenchendo = false;
    m_alterado = true;
    MostraStatus(QStringLiteral("Cliente excluído do grupo com êxito!"));
}

bool TfrmGrupo_Clientes::eventFilter(QObject *objeto, QEvent *evento)
{
    // Insert, Delete and F2 are consumed in the list (true is returned) so the table's own
    // handling does not also run; Delete on a blank row does nothing.
    if (objeto == dbgGrupo && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        switch (k->key()) {
        case Qt::Key_Insert:
            btnIncluirClick();
            return true;
        case Qt::Key_Delete: {
            const QTableWidgetItem *c = dbgGrupo->item(dbgGrupo->currentRow(), 0);
            if (c && !c->text().trimmed().isEmpty())
                btnExcluirClick();
            return true;
        }
        case Qt::Key_F2:
            pesquisaMembro();
            return true;
        default:
            break;
        }
    } else if (objeto == edID_ClientePrincipal && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Enter loads the principal and, when it loads, moves on to the list.
        if (teclaEnter(k)) {
            carregaPrincipal();
            if (m_principal)
                dbgGrupo->setFocus();
            return true;
        }
    } else if (objeto == edID_ClientePrincipal && evento->type() == QEvent::FocusOut) {
        // Another window taking the focus (a warning, a lookup) is no leaving the box.
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        if (!m_codigoProcessado && razao != Qt::ActiveWindowFocusReason &&
            razao != Qt::PopupFocusReason)
            carregaPrincipal();
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmGrupo_Clientes::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Only the first show resets the form; showing it again keeps what is on screen.
    if (m_mostrado)
        return;
    m_mostrado = true;
    reinicia();
    edID_ClientePrincipal->setFocus();
}

void TfrmGrupo_Clientes::closeEvent(QCloseEvent *evento)
{
    // A code still being typed is unsaved work too: its editor commits when the list takes
    // the focus back.
    if (QWidget *w = QApplication::focusWidget(); w && dbgGrupo->viewport()->isAncestorOf(w))
        dbgGrupo->setFocus();
    // decideFechamento gets the unsaved flag and a save callback, and the event's accepted state
    // afterwards tells whether the window closes.
    decideFechamento(
        evento, m_alterado, [this] { return btnSalvarClick(); }, [] {});
    if (!evento->isAccepted())
        return;
    // Reached only when closing goes ahead.
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

#include "moc_uGrupo_Clientes.cpp"
