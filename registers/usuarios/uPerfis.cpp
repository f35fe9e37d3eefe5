/*
 * Edits which main-menu options each profile grants: a combo of profile names and a two-column
 * table whose ticks live in m_opcoes. The table is redrawn from m_opcoes by mostraOpcoes, and the
 * ticks change only through inverte or marcaTodos. The first show calls mostra, which loads every
 * option unticked and the profile names. escolhePerfil then enables the controls, except for ADMIN
 * or an empty combo, and CarregaPermissao ticks what the chosen profile grants. Each database call
 * runs inside executaComAviso, whose false result ends the action, and m_alterado marks unsaved
 * ticks that closing the window offers to save.
 */
#include "registers/usuarios/uPerfis.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The unit name given to executaComAviso and written at the head of ERRO.LOG lines.
const QString unidade = QStringLiteral("uPerfis");

} // namespace

// Builds and lays out the widgets and wires the buttons; nothing is read from the database until
// the first show.
TfrmPerfis::TfrmPerfis(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , cbPerfis(new QComboBox(this))
    , dbgPermissoes(new QTableWidget(this))
    , btnMarcarTodos(BotaoCadastro(this, "btnMarcarTodos", QStringLiteral("&Marcar Todos"), 36))
    , btnDesmarcarTodos(
          BotaoCadastro(this, "btnDesmarcarTodos", QStringLiteral("&Desmarcar Todos"), 36))
    , btnIncluir(BotaoCadastro(this, "btnIncluir", QStringLiteral("&Incluir"), 36))
    , btnSalvar(BotaoCadastro(this, "btnSalvar", QStringLiteral("&Salvar"), 36))
    , btnExcluir(BotaoCadastro(this, "btnExcluir", QStringLiteral("&Excluir"), 36))
    , btnSair(BotaoCadastro(this, "btnSair", QStringLiteral("Sai&r"), 36))
{
    setObjectName(QStringLiteral("frmPerfis"));
    setWindowTitle(QStringLiteral(" Perfis e Acessos"));
    cbPerfis->setObjectName(QStringLiteral("cbPerfis"));
    cbPerfis->setMinimumContentsLength(30);
    dbgPermissoes->setObjectName(QStringLiteral("dbgPermissoes"));
    dbgPermissoes->setColumnCount(2);
    dbgPermissoes->setHorizontalHeaderLabels(
        {QStringLiteral("Opção do Sistema"), QStringLiteral("Permitir ?")});
    dbgPermissoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPermissoes->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell editor ever opens, so the tick column changes only through this form's own handlers.
    dbgPermissoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPermissoes->setAlternatingRowColors(true);
    dbgPermissoes->verticalHeader()->hide();
    dbgPermissoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgPermissoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    dbgPermissoes->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Key presses arrive on the table itself and mouse events on its viewport, so eventFilter must
    // watch both objects.
    dbgPermissoes->installEventFilter(this);
    dbgPermissoes->viewport()->installEventFilter(this);

    auto *principal = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(cbPerfis);
    esquerda->addWidget(dbgPermissoes, 1);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(btnMarcarTodos);
    marcas->addWidget(btnDesmarcarTodos);
    marcas->addStretch();
    esquerda->addLayout(marcas);
    principal->addLayout(esquerda, 1);
    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    botoes->addStretch();
    principal->addLayout(botoes);
    resize(560, 480);

    // activated fires only when the user picks an item, not on setCurrentIndex, so mostra and
    // btnIncluirClick call escolhePerfil themselves.
    connect(cbPerfis, &QComboBox::activated, this, [this] { escolhePerfil(); });
    connect(btnMarcarTodos, &QPushButton::clicked, this, [this] { marcaTodos(true); });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] { marcaTodos(false); });
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmPerfis::btnIncluirClick);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmPerfis::btnExcluirClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmPerfis::mostra()
{
    // The list and the flag are cleared first, so a failed option load leaves an empty table
    // rather than the previous ticks. Abortar is swallowed silently, while other errors are shown
    // and logged.
    m_opcoes.clear();
    m_alterado = false;
    try {
        m_opcoes = carregaOpcoes(bancoConectado());
    } catch (const Abortar &) {
    } catch (const std::exception &e) {
        const QString erro = textoErro(e).trimmed();
        mensagens().erro(textoSuporte(QStringLiteral("NA TABELA TEMPORÁRIA"), erro));
        GravaLogArquivo(QStringLiteral("ERRO.LOG"), unidade + QStringLiteral(" - ERRO: ") + erro);
    }
    QStringList perfis;
    executaComAviso(QStringLiteral("ABRIR A TABELA DE PERFIS"), unidade, [&] {
        perfis = nomesPerfis(bancoConectado());
    });
    cbPerfis->clear();
    cbPerfis->addItems(perfis);
    // With no profiles the index is -1, the combo shows nothing and escolhePerfil disables the
    // table and the editing buttons.
    cbPerfis->setCurrentIndex(perfis.isEmpty() ? -1 : 0);
    escolhePerfil();
}

void TfrmPerfis::escolhePerfil()
{
    // The name must match PerfilAdministrador exactly. The read-only ADMIN profile and an empty
    // selection both disable the table, which also makes inverte ignore clicks and keys.
    const bool admin = cbPerfis->currentText() == PerfilAdministrador;
    for (QWidget *w : {static_cast<QWidget *>(btnMarcarTodos),
                       static_cast<QWidget *>(btnDesmarcarTodos),
                       static_cast<QWidget *>(btnSalvar),
                       static_cast<QWidget *>(btnExcluir),
                       static_cast<QWidget *>(dbgPermissoes)})
        w->setEnabled(!admin && cbPerfis->currentIndex() >= 0);
    CarregaPermissao();
}

void TfrmPerfis::CarregaPermissao()
{
    const QString nome = cbPerfis->currentText();
    bool achou = false;
    executaComAviso(QStringLiteral("ABRIR A TABELA DE PERFIS"), unidade, [&] {
        // When no profile has the name, the ticks and m_alterado are left as they were; the table
        // is redrawn in both cases.
        achou = ::CarregaPermissao(bancoConectado(), nome, m_opcoes);
    });
    if (achou) {
        m_alterado = false;
        MostraStatus(QStringLiteral("Permissões do Perfil ") + nome);
    }
    mostraOpcoes();
}

void TfrmPerfis::mostraOpcoes()
{
    // The current row is kept across the rebuild when it still exists, moved to the tick column.
    const int atual = dbgPermissoes->currentRow();
    dbgPermissoes->setRowCount(int(m_opcoes.size()));
    for (int i = 0; i < m_opcoes.size(); ++i) {
        // Descriptions are cut to 60 characters, and the option id is stored alongside under
        // Qt::UserRole.
        auto *nome = new QTableWidgetItem(m_opcoes[i].descricao.left(60));
        nome->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        nome->setData(Qt::UserRole, m_opcoes[i].id);
        dbgPermissoes->setItem(i, 0, nome);
        // Shown as a box, flipped by this form only: Qt must not tick it on its own as well.
        auto *permitir = new QTableWidgetItem;
        permitir->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        permitir->setCheckState(m_opcoes[i].permitir ? Qt::Checked : Qt::Unchecked);
        dbgPermissoes->setItem(i, 1, permitir);
    }
    if (atual >= 0 && atual < m_opcoes.size())
        dbgPermissoes->setCurrentCell(atual, 1);
}

void TfrmPerfis::inverte(int linha)
{
    // rowAt gives -1 for a click below the last row, and a disabled table means ADMIN or no
    // profile, so both leave the ticks alone.
    if (linha < 0 || linha >= m_opcoes.size() || !dbgPermissoes->isEnabled())
        return;
    // The model is flipped first, then only this row's box is updated instead of a full redraw.
    m_opcoes[linha].permitir = !m_opcoes[linha].permitir;
    m_alterado = true;
    dbgPermissoes->setCurrentCell(linha, 1);
    dbgPermissoes->item(linha, 1)->setCheckState(m_opcoes[linha].permitir ? Qt::Checked
                                                                          : Qt::Unchecked);
}

void TfrmPerfis::marcaTodos(bool permitir)
{
    for (OpcaoPermissao &o : m_opcoes)
        o.permitir = permitir;
    // Marked changed even when every option already had that value.
    m_alterado = true;
    mostraOpcoes();
}

bool TfrmPerfis::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == dbgPermissoes->viewport()) {
        // A click flips its row when released. A double click brings a second press and
        // release: its release is skipped, so that the double click ticks once, not twice.
        if (evento->type() == QEvent::MouseButtonDblClick) {
            m_pularSoltura = true;
            return true;
        }
        if (evento->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(evento);
            // Any left release is consumed, flipped or not, so the view's own release handling
            // never runs; other buttons pass on.
            if (m->button() == Qt::LeftButton) {
                if (m_pularSoltura)
                    m_pularSoltura = false;
                else
                    inverte(dbgPermissoes->rowAt(int(m->position().y())));
                return true;
            }
        }
    } else if (objeto == dbgPermissoes && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Space, Return and Enter flip the current row and are consumed; other keys, such as the
        // arrows, keep moving through the table.
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            inverte(dbgPermissoes->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmPerfis::btnIncluirClick()
{
    QString nome;
    // A cancelled prompt or a blank name creates nothing.
    if (!mensagens().entrada(
            Mensagens::tituloPadrao(), QStringLiteral("Informe o nome\rdo novo perfil:"), nome))
        return;
    // Trimmed and upper-cased before the rule sees it, so " novo " becomes "NOVO".
    nome = nome.trimmed().toUpper();
    ResultadoPerfil r = ResultadoPerfil::NomeVazio;
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), unidade, [&] {
            r = criaPerfil(bancoConectado(), nome);
        }))
        return;
    if (r == ResultadoPerfil::JaExiste) {
        mensagens().erro(QStringLiteral("Perfil ") + nome + QStringLiteral(" já existe!"));
        return;
    }
    // NomeVazio and Administrador refusals end silently, leaving the combo unchanged.
    if (r != ResultadoPerfil::Feito)
        return;
    // The new name is appended and selected by hand, then escolhePerfil enables the controls and
    // loads its ticks.
    cbPerfis->addItem(nome);
    cbPerfis->setCurrentIndex(cbPerfis->count() - 1);
    escolhePerfil();
}

// Returns true only when the ticks were stored, which the close check relies on. An empty name or
// ADMIN is refused before any database access.
bool TfrmPerfis::btnSalvarClick()
{
    const QString nome = cbPerfis->currentText();
    if (nome.isEmpty() || nome == PerfilAdministrador)
        return false;
    ResultadoPerfil r = ResultadoPerfil::NaoExiste;
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), unidade, [&] {
            r = gravaPermissoes(bancoConectado(), nome, m_opcoes);
        }))
        return false;
    if (r != ResultadoPerfil::Feito)
        return false;
    // m_alterado is cleared only after a stored save, so a failed or refused one still prompts on
    // close.
    m_alterado = false;
    MostraStatus(QStringLiteral("Alterações gravadas com êxito!"));
    return true;
}

void TfrmPerfis::btnExcluirClick()
{
    const QString nome = cbPerfis->currentText();
    if (nome.isEmpty() || nome == PerfilAdministrador)
        return;
    if (mensagens().perguntaComIcone(QStringLiteral("Deseja excluir o perfil ") + nome +
                                         QStringLiteral(" ?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
        return;
    ResultadoPerfil r = ResultadoPerfil::NaoExiste;
    if (!executaComAviso(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"), unidade, [&] {
            r = excluiPerfil(bancoConectado(), nome);
        }))
        return;
    // Every completed call reloads names and options, even after a refusal, so unsaved ticks are
    // dropped and the combo returns to its first profile.
    mostra();
    if (r == ResultadoPerfil::Feito)
        MostraStatus(QStringLiteral("Perfil excluído com êxito!"));
}

void TfrmPerfis::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Loading happens on the first show only; showing the window again after hiding it keeps the
    // ticks being edited.
    if (m_mostrado)
        return;
    m_mostrado = true;
    mostra();
}

void TfrmPerfis::closeEvent(QCloseEvent *evento)
{
    // With unsaved ticks, decideFechamento is given btnSalvarClick as the save step. An event left
    // ignored keeps the window open and returns before RestauraPainelStatus.
    decideFechamento(
        evento, m_alterado, [this] { return btnSalvarClick(); }, [] {});
    if (!evento->isAccepted())
        return;
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

#include "moc_uPerfis.cpp"
