/*
 * Builds the classification panel of one operation: a code field with its description and an
 * optional RC number box, a grid over an in-memory model, and the include, save, exclude and exit
 * buttons. Reads and writes go through the rule functions (listaEnquadramentos,
 * confereCodigoEnquadramento, gravaEnquadramento, excluiEnquadramento), each run inside
 * executaComAviso. setOperacao stores the target and AtualizaEnquad reloads the model, and
 * selecting a grid row copies that row into the fields. m_sincroniza guards that link: a method
 * that moves the selection itself first sets it false, so the grid's handler does not overwrite
 * the fields, and then sets it true again.
 */
#include "records/enquadramento/PainelEnquadramento.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "records/nucleo/LinhasVivas.h"
#include "registers/base/FormCadastro.h"
#include "registers/tabelas/Tabelas_Regras.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

// Captions given to executaComAviso for the write and for the exclusion.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");

} // namespace

// The in-memory list the grid shows; never written to the database itself.
class ModeloEnquadramentos : public QAbstractTableModel
{
public:
    // retificacao decides whether exclusion colours are painted, and comRC adds the RC number
    // column.
    ModeloEnquadramentos(bool retificacao, bool comRC, QObject *pai)
        : QAbstractTableModel(pai)
        , m_retificacao(retificacao)
        , m_comRC(comRC)
    {
    }

    int rowCount(const QModelIndex &pai = {}) const override
    {
        // A flat table: only the invisible root has rows.
        return pai.isValid() ? 0 : int(linhas.size());
    }
    int columnCount(const QModelIndex &pai = {}) const override
    {
        // Two columns, or three when the scheme carries an RC number.
        return pai.isValid() ? 0 : (m_comRC ? 3 : 2);
    }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (!i.isValid() || i.row() >= linhas.size())
            return {};
        const LinhaEnquadramento &l = linhas[i.row()];
        if (papel == Qt::DisplayRole) {
            switch (i.column()) {
            case 0:
                return l.codigo;
            case 1:
                return l.descricao;
            default:
                // An eight-character RC number is shown with a slash after its first two
                // characters, matching the box's mask: "12345678" shows as "12/345678". Any other
                // length shows as stored.
                return l.nrRc.size() == 8 ? l.nrRc.left(2) + QLatin1Char('/') + l.nrRc.mid(2)
                                          : l.nrRc;
            }
        }
        // Excluded rows show apart only where exclusions exist: in rectification mode.
        if (papel == Qt::ForegroundRole && m_retificacao) {
            // A pending exclusion is checked first, so it shows red, while one already sent shows
            // purple, as the panel's legend labels say. Every other row keeps the default colour.
            if (exclusaoPendente(l.exclusao))
                return QColor(Qt::red);
            if (exclusaoEnviada(l.exclusao))
                return QColor(0x80, 0x00, 0x80);
        }
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const char *const titulos[] = {"Código", "Descrição", "Número RC"};
        // Column 2's title is only asked for when the model has three columns.
        return secao >= 0 && secao < 3 ? QString::fromUtf8(titulos[secao]) : QVariant();
    }
    // Replaces the whole list in one reset, so any view drops its rows and selection. The list is
    // taken by value and moved in.
    void troca(QList<LinhaEnquadramento> novas)
    {
        beginResetModel();
        linhas = std::move(novas);
        endResetModel();
    }
    void remove(int linha)
    {
        beginRemoveRows({}, linha, linha);
        linhas.removeAt(linha);
        endRemoveRows();
    }
    // Repaints every column of one row after its fields were changed in place.
    void mudou(int linha) { emit dataChanged(index(linha, 0), index(linha, columnCount() - 1)); }

    // Public so that the panel can edit rows directly. Each change must be followed by mudou,
    // remove or troca, or the grid keeps showing the old values.
    QList<LinhaEnquadramento> linhas;

private:
    const bool m_retificacao;
    const bool m_comRC;
};

PainelEnquadramento::PainelEnquadramento(const Config &config, QWidget *parent)
    : QGroupBox(parent)
    , m_config(config)
{
    // Decided once from the scheme. Without an RC number, dbeNR_RC stays null, and every later use
    // checks for that.
    const bool comRC = temNumeroRC(esquema());
    setObjectName(QStringLiteral("pnl") + esquema().sigla + QStringLiteral("_Enquadramento"));
    auto *g = new QGridLayout(this);

    dbeID_Enquadramento = new QLineEdit(this);
    dbeID_Enquadramento->setObjectName(QStringLiteral("dbeID_Enquadramento"));
    dbeID_Enquadramento->setMaxLength(3);
    dbeID_Enquadramento->setMaximumWidth(60);
    btnPesquisa_Enquad = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Enquad"));
    btnPesquisa_Enquad->setMaximumWidth(30);
    edEnquadramento = new QLineEdit(this);
    edEnquadramento->setObjectName(QStringLiteral("edEnquadramento"));
    edEnquadramento->setReadOnly(true);
    edEnquadramento->setFocusPolicy(Qt::NoFocus); // a description box passes the focus on
    InicioVisivel(edEnquadramento);
    edEnquadramento->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    auto *linhaCodigo = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Enquadramento:"), this);
    rotulo->setBuddy(dbeID_Enquadramento);
    linhaCodigo->addWidget(rotulo);
    linhaCodigo->addWidget(dbeID_Enquadramento);
    linhaCodigo->addWidget(btnPesquisa_Enquad);
    linhaCodigo->addWidget(edEnquadramento, 1);
    if (comRC) {
        dbeNR_RC = new QLineEdit(this);
        dbeNR_RC->setObjectName(m_config.caixaRC);
        // The mask's slash is stripped again when saving, and the model puts it back for display.
        CaixaMascarada(dbeNR_RC, QStringLiteral("99/999999;_"));
        dbeNR_RC->setMaximumWidth(90);
        // The box starts enabled only if the scheme accepts an RC without the code's indicator.
        dbeNR_RC->setEnabled(rcEditavel(false));
        auto *r = new QLabel(QStringLiteral("Número RC:"), this);
        r->setBuddy(dbeNR_RC);
        linhaCodigo->addWidget(r);
        linhaCodigo->addWidget(dbeNR_RC);
    }
    g->addLayout(linhaCodigo, 0, 0, 1, 2);

    // The model paints exclusions only in rectification mode and for a scheme with a side, the
    // same condition under which excluir marks rows instead of removing them.
    m_modelo = new ModeloEnquadramentos(marcaExclusoes(), comRC, this);
    dbgEnquadramento = new QTableView(this);
    dbgEnquadramento->setObjectName(QStringLiteral("dbgEnquadramento"));
    dbgEnquadramento->setModel(m_modelo);
    dbgEnquadramento->setToolTip(QStringLiteral("Enquadramentos Cadastrados"));
    dbgEnquadramento->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEnquadramento->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEnquadramento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEnquadramento->verticalHeader()->hide();
    dbgEnquadramento->horizontalHeader()->setStretchLastSection(true);
    dbgEnquadramento->setColumnWidth(0, 80);
    // The description column takes the width the missing RC column would have used.
    dbgEnquadramento->setColumnWidth(1, comRC ? 420 : 520);
    AlinhaGrade(dbgEnquadramento, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    g->addWidget(dbgEnquadramento, 1, 0, 3, 1);

    // Exclusions to undo exist only where the table keeps their marks.
    if (esquema().lado) {
        // Built only here, so popEnquad and DesfazerExclusao stay null elsewhere and the grid then
        // has no context menu.
        popEnquad = new QMenu(this);
        popEnquad->setObjectName(QStringLiteral("popEnquad"));
        DesfazerExclusao = popEnquad->addAction(QStringLiteral("Desfazer Exclusão"));
        DesfazerExclusao->setObjectName(QStringLiteral("DesfazerExclusao"));
        dbgEnquadramento->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            dbgEnquadramento, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
                popEnquad->popup(dbgEnquadramento->viewport()->mapToGlobal(p));
            });
        connect(
            DesfazerExclusao, &QAction::triggered, this, &PainelEnquadramento::desfazerExclusao);
    }

    auto *botoes = new QVBoxLayout;
    btnIncluir_Enquad = new QPushButton(QStringLiteral("I&ncluir"), this);
    btnIncluir_Enquad->setObjectName(QStringLiteral("btnIncluir_Enquad"));
    btnSalvar_Enquad = new QPushButton(QStringLiteral("S&alvar"), this);
    btnSalvar_Enquad->setObjectName(QStringLiteral("btnSalvar_Enquad"));
    btnExcluir_Enquad = new QPushButton(QStringLiteral("E&xcluir"), this);
    btnExcluir_Enquad->setObjectName(QStringLiteral("btnExcluir_Enquad"));
    btnSair_Enquad = new QPushButton(QStringLiteral("Sa&ir"), this);
    btnSair_Enquad->setObjectName(QStringLiteral("btnSair_Enquad"));
    for (QPushButton *b : {btnIncluir_Enquad, btnSalvar_Enquad, btnExcluir_Enquad, btnSair_Enquad})
        botoes->addWidget(b);
    botoes->addStretch();
    g->addLayout(botoes, 1, 1, 3, 1);

    // The legend's colours are the same ones the model paints.
    if (esquema().lado) {
        auto *vermelho = new QLabel(
            QStringLiteral("Enquadramentos em Vermelho: Excluído com arquivo XML ainda não "
                           "gerado"),
            this);
        vermelho->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        auto *roxo = new QLabel(
            QStringLiteral("Enquadramentos em Roxo: Excluído com arquivo XML já gerado"), this);
        roxo->setStyleSheet(QStringLiteral("color: purple; font-weight: bold;"));
        g->addWidget(vermelho, 4, 0, 1, 2);
        g->addWidget(roxo, 5, 0, 1, 2);
    }

    // edEnquadramento is left out of the chain because it never takes focus.
    setTabOrder(dbeID_Enquadramento, btnPesquisa_Enquad);
    setTabOrder(btnPesquisa_Enquad, dbgEnquadramento);
    setTabOrder(dbgEnquadramento, btnIncluir_Enquad);
    setTabOrder(btnIncluir_Enquad, btnSalvar_Enquad);
    setTabOrder(btnSalvar_Enquad, btnExcluir_Enquad);
    setTabOrder(btnExcluir_Enquad, btnSair_Enquad);

    // The filter catches Enter in the code field; see eventFilter.
    dbeID_Enquadramento->installEventFilter(this);
    MaiusculasAoDigitar(dbeID_Enquadramento); // codes are kept in capitals
    // Because the filter consumes Enter, the line edit never emits editingFinished for that key,
    // so Enter checks the code once. Leaving the field still checks it here.
    connect(dbeID_Enquadramento, &QLineEdit::editingFinished, this, [this] { confereCodigo(); });
    connect(btnPesquisa_Enquad, &QPushButton::clicked, this, &PainelEnquadramento::pesquisa);
    connect(btnIncluir_Enquad, &QPushButton::clicked, this, &PainelEnquadramento::incluir);
    connect(btnSalvar_Enquad, &QPushButton::clicked, this, [this] { salvar(); });
    connect(btnExcluir_Enquad, &QPushButton::clicked, this, &PainelEnquadramento::excluir);
    connect(btnSair_Enquad, &QPushButton::clicked, this, &PainelEnquadramento::sair);
    // The grid drives the fields only while m_sincroniza is true.
    connect(dbgEnquadramento->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                if (m_sincroniza)
                    mostraLinha(atual.isValid() ? atual.row() : -1);
            });
}

PainelEnquadramento::~PainelEnquadramento() = default;

bool PainelEnquadramento::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == dbeID_Enquadramento && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Enter or keypad Enter checks the code and is consumed, so the key goes no further.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            confereCodigo();
            return true;
        }
    }
    return QGroupBox::eventFilter(objeto, evento);
}

AlvoEnquadramento PainelEnquadramento::alvo() const
{
    // Bundles what the rule functions need to address this panel's rows: side, record, operation,
    // mode, amendment flag and scheme.
    return AlvoEnquadramento{.lado = m_config.lado,
                             .registro = m_registro,
                             .operacao = m_operacao,
                             .retificacao = m_config.retificacao,
                             .aditivo = m_config.aditivo,
                             .esquema = m_config.esquema};
}

const EsquemaEnquadramento &PainelEnquadramento::esquema() const
{
    // The scheme set in the config wins, and otherwise the side's own scheme is used.
    return m_config.esquema ? *m_config.esquema : esquemaEnquadramento(*m_config.lado);
}

bool PainelEnquadramento::marcaExclusoes() const
{
    // Only in rectification mode and for a scheme with a side. Elsewhere an exclusion removes the
    // row from the list.
    return m_config.retificacao && esquema().lado;
}

bool PainelEnquadramento::rcEditavel(bool indicadorRC) const
{
    // The RC box is editable only while unlocked and when aceitaNumeroRC accepts the code's
    // indicator.
    return !m_bloqueado && aceitaNumeroRC(esquema(), indicadorRC);
}

const QList<LinhaEnquadramento> &PainelEnquadramento::linhas() const
{
    return m_modelo->linhas;
}

int PainelEnquadramento::linhaAtual() const
{
    const QModelIndex i = dbgEnquadramento->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void PainelEnquadramento::selecionaLinha(int linha)
{
    // Out of range, including -1, clears both the current index and the selection.
    if (linha < 0 || linha >= m_modelo->rowCount()) {
        dbgEnquadramento->selectionModel()->clearCurrentIndex();
        dbgEnquadramento->clearSelection();
        return;
    }
    // Selects the whole row. The current-row signal then reloads the fields, unless m_sincroniza
    // is false.
    dbgEnquadramento->selectionModel()->setCurrentIndex(
        m_modelo->index(linha, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int PainelEnquadramento::linhaDoCodigo(const QString &codigo) const
{
    // The comparison is trimmed and ignores case, and the first match wins: " ab1" finds a row
    // coded "AB1". Returns -1 when the code is not listed.
    const QString c = codigo.trimmed().toUpper();
    for (int i = 0; i < m_modelo->linhas.size(); ++i)
        if (m_modelo->linhas[i].codigo.trimmed().toUpper() == c)
            return i;
    return -1;
}

void PainelEnquadramento::limpaCampos()
{
    dbeID_Enquadramento->clear();
    edEnquadramento->clear();
    if (dbeNR_RC) {
        dbeNR_RC->clear();
        // With no code shown, the box is enabled as for a code without the indicator.
        dbeNR_RC->setEnabled(rcEditavel(false));
    }
}

void PainelEnquadramento::mostraLinha(int linha)
{
    // -1 or a row past the end empties the fields.
    if (linha < 0 || linha >= m_modelo->linhas.size()) {
        limpaCampos();
        return;
    }
    const LinhaEnquadramento &l = m_modelo->linhas[linha];
    dbeID_Enquadramento->setText(l.codigo);
    edEnquadramento->setText(l.descricao);
    edEnquadramento->setCursorPosition(0); // a long description shows its start
    if (dbeNR_RC) {
        dbeNR_RC->setText(l.nrRc);
        CodigoEnquadramento c;
        // The RC box's state depends on the code's indicator, which is read from the database each
        // time a row is shown. If the read fails, the default-constructed result decides.
        executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_config.unidade, [&] {
            c = confereCodigoEnquadramento(bancoConectado(), esquema(), l.codigo);
        });
        dbeNR_RC->setEnabled(rcEditavel(c.indicadorRC));
    }
}

void PainelEnquadramento::setOperacao(const QString &registro, int operacao)
{
    m_registro = registro;
    m_operacao = operacao;
    // Reloads at once, so the list always belongs to the operation just set.
    AtualizaEnquad();
}

void PainelEnquadramento::AtualizaEnquad()
{
    // Kept off during the reset, so that no half-loaded row is copied into the fields.
    m_sincroniza = false;
    ListaEnquadramentos lista;
    const bool ok = executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                                    m_config.unidade,
                                    [&] { lista = listaEnquadramentos(bancoConectado(), alvo()); });
    // Each exclusion error is reported on its own, and the list that was read is still shown.
    for (const QString &e : std::as_const(lista.errosExclusao))
        mensagens().erro(
            textoSuporte(QStringLiteral("AO ATUALIZAR O ENQUADRAMENTO DO ") + esquema().sigla, e));
    // A failed read leaves the list empty instead of showing the previous operation's rows.
    m_modelo->troca(ok ? lista.linhas : QList<LinhaEnquadramento>{});
    m_sincroniza = true;
    // The first row is selected, or none when the list is empty.
    selecionaLinha(m_modelo->linhas.isEmpty() ? -1 : 0);
    // Called directly as well, so that the fields follow even when no selection signal came. With
    // an empty list this empties them.
    mostraLinha(linhaAtual());
}

void PainelEnquadramento::setBloqueado(bool bloqueado)
{
    // The include, lookup, save, exclude and undo methods return early while locked, and the RC
    // box cannot be edited.
    m_bloqueado = bloqueado;
    // Sair is not in this list, so the user can always leave.
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Enquadramento),
                       static_cast<QWidget *>(btnPesquisa_Enquad),
                       static_cast<QWidget *>(edEnquadramento),
                       static_cast<QWidget *>(dbgEnquadramento),
                       static_cast<QWidget *>(btnIncluir_Enquad),
                       static_cast<QWidget *>(btnSalvar_Enquad),
                       static_cast<QWidget *>(btnExcluir_Enquad)})
        w->setEnabled(!bloqueado);
    // Unlocked, a box that needs no code's indicator takes input again; the others wait for
    // the next code shown.
    if (dbeNR_RC && (bloqueado || !esquema().rcPorIndicador))
        dbeNR_RC->setEnabled(rcEditavel(false));
}

void PainelEnquadramento::incluir()
{
    // Nothing happens without an operation (number 0 or less) or while locked.
    if (m_operacao <= 0 || m_bloqueado)
        return;
    // Clears the selection without the handler, then empties the fields for a new code.
    m_sincroniza = false;
    selecionaLinha(-1);
    m_sincroniza = true;
    limpaCampos();
    dbeID_Enquadramento->setFocus();
}

bool PainelEnquadramento::confereCodigo()
{
    const QString codigo = dbeID_Enquadramento->text().trimmed();
    // An empty code clears the description and counts as refused.
    if (codigo.isEmpty()) {
        edEnquadramento->clear();
        return false;
    }
    CodigoEnquadramento c;
    // A failed read returns false and leaves the typed code in place.
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_config.unidade, [&] {
            c = confereCodigoEnquadramento(bancoConectado(), esquema(), codigo);
        }))
        return false;
    edEnquadramento->setText(c.descricao);
    edEnquadramento->setCursorPosition(0);
    // An invalid code is cleared together with the RC box, and focus returns to the code. The
    // description the check returned stays shown.
    if (c.situacao != SituacaoCodigo::Valido) {
        dbeID_Enquadramento->clear();
        if (dbeNR_RC) {
            dbeNR_RC->clear();
            dbeNR_RC->setEnabled(rcEditavel(false));
        }
        dbeID_Enquadramento->setFocus();
        return false;
    }
    // The code the check returned replaces the typed text.
    dbeID_Enquadramento->setText(c.codigo);
    // The list follows the code shown, so that what the buttons act on is what the user sees.
    m_sincroniza = false;
    const int linha = linhaDoCodigo(c.codigo);
    if (linha >= 0)
        selecionaLinha(linha);
    else
        selecionaLinha(-1);
    m_sincroniza = true;
    if (dbeNR_RC) {
        // A listed code with an empty RC box takes the stored RC. A box holding only its mask's
        // separator counts as empty.
        if (linha >= 0 && dbeNR_RC->text().remove(QLatin1Char('/')).trimmed().isEmpty())
            dbeNR_RC->setText(m_modelo->linhas[linha].nrRc);
        dbeNR_RC->setEnabled(rcEditavel(c.indicadorRC));
        // The box is cleared when the scheme takes no RC for this code's indicator.
        if (!aceitaNumeroRC(esquema(), c.indicadorRC))
            dbeNR_RC->clear();
    }
    return true;
}

void PainelEnquadramento::pesquisa()
{
    if (m_operacao <= 0 || m_bloqueado)
        return;
    const QString coluna = esquema().colunaModulo;
    PedidoPesquisa pedido = pesquisaEnquadramento();
    // With this option set, the lookup's options are offered in reverse order.
    if (m_config.pesquisaPorCodigo)
        std::reverse(pedido.opcoes.begin(), pedido.opcoes.end());
    QString codigo;
    // When the environment provides a key lookup, it gets the table, key field and title/field
    // pairs. Otherwise the generic record lookup runs, filtered on the module column being -1 and
    // offering the main-menu item for inclusion.
    if (const PesquisaChave &p = ambiente().pesquisaChave) {
        QList<QPair<QString, QString>> opcoes;
        for (const OpcaoPesquisa &o : std::as_const(pedido.opcoes))
            opcoes.append({o.titulo, o.campo});
        codigo = p(pedido.tabela, pedido.campoChave, opcoes);
    } else {
        pedido.filtro = CondicaoSql{coluna + QStringLiteral(" = -1"), {}};
        pedido.itemIncluir = itemMenuPrincipal(m_config.itemMenu);
        codigo = PesquisaRegistro(pedido).toString();
    }
    codigo = codigo.trimmed();
    if (codigo.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    // The chosen code is checked just as if it had been typed.
    dbeID_Enquadramento->setText(codigo.toUpper());
    confereCodigo();
}

bool PainelEnquadramento::salvar()
{
    // Nothing is written without an operation, while locked, or with a blank code.
    if (m_operacao <= 0 || m_bloqueado || dbeID_Enquadramento->text().trimmed().isEmpty())
        return false;
    // A code that is not one of this side's is refused before anything is written: stored, it
    // would never be listed again.
    if (!confereCodigo())
        return false;
    const QString codigo = dbeID_Enquadramento->text().trimmed();
    // The RC is read only when its box is enabled, with the mask's slash and blanks stripped:
    // "12/345678" becomes "12345678". A disabled or missing box writes an empty RC.
    const QString rc =
        dbeNR_RC && dbeNR_RC->isEnabled()
            ? dbeNR_RC->text().remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed()
            : QString();
    // The row the typed code names, whichever row the list has selected.
    const int linha = linhaDoCodigo(codigo);
    // Null when the code is not in the list yet.
    const LinhaEnquadramento *listada = linha >= 0 ? &m_modelo->linhas[linha] : nullptr;
    GravacaoEnquadramento g{};
    const bool ok = executaComAviso(kGravar, m_config.unidade, [&] {
        g = gravaEnquadramento(bancoConectado(), alvo(), codigo, rc, listada);
    });
    if (!ok)
        return false;
    m_sincroniza = false;
    // Any result other than Incluido updates the listed row in place: its description and RC. For
    // Reincluido, the row's sent value is cleared as well.
    if (g != GravacaoEnquadramento::Incluido) {
        LinhaEnquadramento &l = m_modelo->linhas[linha];
        l.descricao = edEnquadramento->text();
        l.nrRc = rc;
        if (g == GravacaoEnquadramento::Reincluido)
            l.enviado = QVariant();
        m_modelo->mudou(linha);
        selecionaLinha(linha);
    } else {
        // Read back: the list shows what the database holds, flags included.
        AtualizaEnquad();
        // After the reload, the saved code's row is selected without the handler and then shown
        // explicitly.
        m_sincroniza = false;
        selecionaLinha(linhaDoCodigo(codigo));
        mostraLinha(linhaAtual());
    }
    m_sincroniza = true;
    // Logs the change against the record, and the status line names the operation, the amendment
    // mode and the record.
    const QString ref = m_registro;
    GravaLogTabela(esquema().sigla,
                   ref,
                   QStringLiteral("Inclusão/Alteração de Enquadramento: ") + codigo +
                       QStringLiteral(" Operação: ") + textoOperacao());
    MostraStatus(QStringLiteral("Enquadramento ") + codigo + QStringLiteral(" da Operação ") +
                 textoOperacao() + (m_config.aditivo ? QStringLiteral(" (Aditivo)") : QString()) +
                 QStringLiteral(" / ") + esquema().sigla + QStringLiteral(" ") + ref +
                 QStringLiteral(" gravado com êxito!"));
    return true;
}

void PainelEnquadramento::excluir()
{
    // Uppercased, so the lookup and the messages use the code as listed.
    const QString codigo = dbeID_Enquadramento->text().trimmed().toUpper();
    if (m_operacao <= 0 || m_bloqueado || codigo.isEmpty())
        return;
    // Only a stored classification can be excluded: the typed code's own row.
    const int linha = linhaDoCodigo(codigo);
    if (linha < 0)
        return;
    // The default answer is Não, so pressing Enter does not exclude.
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o Enquadramento ") + codigo +
                                         QStringLiteral("\r") +
                                         QStringLiteral("Confirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    if (!executaComAviso(kExcluir, m_config.unidade, [&] {
            excluiEnquadramento(bancoConectado(), alvo(), codigo);
        }))
        return;
    m_sincroniza = false;
    // In marking mode, the row stays: its exclusion is set to -1, its sent value is cleared, and
    // it is repainted.
    if (marcaExclusoes()) {
        LinhaEnquadramento &l = m_modelo->linhas[linha];
        l.exclusao = -1;
        l.enviado = QVariant();
        m_modelo->mudou(linha);
        selecionaLinha(linha);
        m_sincroniza = true;
    } else {
        m_modelo->remove(linha);
        m_sincroniza = true;
        // Otherwise the row is removed and the selection moves to the previous row. Removing row 0
        // selects the new row 0, or nothing when the list is now empty, and removing row 2 of 3
        // selects row 1.
        const int anterior = linha > 0 ? linha - 1 : (m_modelo->linhas.isEmpty() ? -1 : 0);
        selecionaLinha(anterior);
        mostraLinha(anterior);
    }
    const QString ref = m_registro;
    const QString sigla = esquema().sigla;
    // Every exclusion is logged twice, once to EXCLUSAO.LOG with the amendment or operation
    // wording and once to the record's table log.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    (m_config.aditivo ? QStringLiteral("Exclusão de Enquadramento Vinculado ao "
                                                       "Aditivo ")
                                      : QStringLiteral("Exclusão de Enquadramento Vinculado à "
                                                       "Operação ")) +
                        textoOperacao() + QStringLiteral(" do ") + sigla + QStringLiteral(" ") +
                        ref + QStringLiteral(": ") + codigo);
    GravaLogTabela(sigla,
                   ref,
                   QStringLiteral("Exclusão de Enquadramento: ") + codigo +
                       QStringLiteral(" Operação: ") + textoOperacao());
    MostraStatus(QStringLiteral("Enquadramento ") + codigo +
                 (m_config.aditivo ? QStringLiteral(" (Aditivo)") : QString()) +
                 QStringLiteral(" excluído com êxito!"));
}

void PainelEnquadramento::desfazerExclusao()
{
    // Acts on the selected row, and only while unlocked.
    const int linha = linhaAtual();
    if (m_bloqueado || linha < 0 || linha >= m_modelo->linhas.size())
        return;
    LinhaEnquadramento &l = m_modelo->linhas[linha];
    // A row that linhaViva accepts has no exclusion to undo.
    if (linhaViva(l.exclusao))
        return;
    // Only the list changes: "Salvar" of the code writes it.
    m_sincroniza = false;
    // Clears the mark in memory only. The database keeps the exclusion until the code is saved.
    l.exclusao = QVariant();
    m_modelo->mudou(linha);
    m_sincroniza = true;
}

#include "moc_PainelEnquadramento.cpp"
