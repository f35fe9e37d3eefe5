/*
 * A modal lookup dialog: the constructor builds a text edit, one radio button per search option
 * and a read-only grid fed by a client dataset over a SQL dataset. Enter in the edit, or leaving
 * it, calls ExecutaPesquisa, which builds the query with montaPesquisa and opens it through abre.
 * veste then applies titles, formatters, column order, hidden columns and widths from
 * vestimentaPesquisa. Scrolling to the bottom makes carregaMais reopen the same command with a
 * doubled LIMITE. Enter or a double click in the grid calls escolheAtual, which stores the key
 * field of the current row, and PesquisaRegistro returns that key.
 */
#include "base/pesquisa/uPesquisaX.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// True for a null or invalid variant and for one whose text is blank after trimming; Incluir uses
// it to treat a register that brings back no key as cancelled.
bool vazio(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

} // namespace

TfrmPesquisa::TfrmPesquisa(const PedidoPesquisa &pedido, QWidget *parent)
    : QDialog(parent)
    , m_tabela(pedido.tabela.trimmed().toUpper())
    , m_campoChave(pedido.campoChave.trimmed().toUpper())
    , m_filtro(pedido.filtro)
    , m_itemIncluir(pedido.itemIncluir)
    , m_opcoes(pedido.opcoes)
    , m_origem(pedido.origem)
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral(" Pesquisa  (<INSERT> - Incluir)"));

    // Without a TDM instance the connection name is left empty.
    m_sql.setConexao(TDM::instancia() ? DM().sqlCon.nome() : QString());
    m_cds.setProvider(&m_sql, ClientDataSet::ModoAtualizacao::WhereAll);
    m_modelo = new DataSource(&m_cds, this);
    m_modelo->setSomenteLeitura(true);

    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setToolTip(QStringLiteral("Digite a Chave de Pesquisa"));
    edtPesquisa->setMaxLength(TamanhoMaximoPesquisa);

    dbrPesquisa = new QGroupBox(QStringLiteral(" Procurar por... "), this);
    dbrPesquisa->setObjectName(QStringLiteral("dbrPesquisa"));
    dbrPesquisa->setToolTip(QStringLiteral("Selecione o Campo a Pesquisar"));
    m_grupo = new QButtonGroup(this);
    auto *grade = new QGridLayout(dbrPesquisa);
    // Options go five to a row, and the button id equals the option's index in m_opcoes, which
    // ExecutaPesquisa relies on; option 7 lands at row 7/5 = 1, column 7%5 = 2.
    for (int i = 0; i < m_opcoes.size(); ++i) {
        auto *radio = new QRadioButton(m_opcoes[i].titulo, dbrPesquisa);
        radio->setObjectName(QStringLiteral("opcao%1").arg(i));
        m_grupo->addButton(radio, i);
        grade->addWidget(radio, i / 5, i % 5);
    }
    // The first option starts checked, so a search can run without the user picking one.
    if (!m_opcoes.isEmpty())
        m_grupo->button(0)->setChecked(true);

    dbgPesquisa = new QTableView(this);
    dbgPesquisa->setObjectName(QStringLiteral("dbgPesquisa"));
    dbgPesquisa->setToolTip(QStringLiteral("Selecione o Registro"));
    dbgPesquisa->setModel(m_modelo);
    dbgPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPesquisa->setShowGrid(true);
    // Row height is the font height plus 6 pixels.
    dbgPesquisa->verticalHeader()->setDefaultSectionSize(dbgPesquisa->fontMetrics().height() + 6);
    dbgPesquisa->horizontalHeader()->setMaximumSectionSize(800);
    dbgPesquisa->horizontalHeader()->setSectionsMovable(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtPesquisa);
    layout->addWidget(dbrPesquisa);
    layout->addWidget(dbgPesquisa, 1);
    setFixedSize(860, 480);

    // Keys arrive at the edit and the grid, but double clicks arrive at the grid's viewport, so
    // all three are filtered by eventFilter.
    edtPesquisa->installEventFilter(this);
    dbgPesquisa->installEventFilter(this);
    dbgPesquisa->viewport()->installEventFilter(this);
    // Reaching the bottom asks for more rows; carregaMais ignores the request when the last page
    // came back short.
    connect(dbgPesquisa->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (valor == dbgPesquisa->verticalScrollBar()->maximum())
            carregaMais();
    });
    connect(m_grupo, &QButtonGroup::idClicked, this, [this] {
        // A new option searches again even with the same text.
        m_ultimaBusca.clear();
    });
}

TfrmPesquisa::~TfrmPesquisa()
{
    FechaTabela(m_cds, m_sql);
}

int TfrmPesquisa::opcaoSelecionada() const
{
    return m_grupo->checkedId();
}

void TfrmPesquisa::selecionaOpcao(int posicao)
{
    if (QAbstractButton *b = m_grupo->button(posicao))
        b->setChecked(true);
}

// Returns true when f ran through. On Erro or std::exception it closes the pair before showing the
// message and returns false; other exception types pass on.
bool TfrmPesquisa::executa(const std::function<void()> &f)
{
    // Qt does not carry exceptions through its event loop: a failed search is shown here and
    // the dialog stays open with an empty result.
    try {
        f();
        return true;
    } catch (const Erro &e) {
        FechaTabela(m_cds, m_sql);
        mensagens().erro(e.texto());
    } catch (const std::exception &e) {
        FechaTabela(m_cds, m_sql);
        mensagens().erro(QString::fromUtf8(e.what()));
    }
    return false;
}

void TfrmPesquisa::ExecutaPesquisa()
{
    const QString texto = edtPesquisa->text();
    // Blank text does nothing, not even clearing the rows of the previous search.
    if (texto.trimmed().isEmpty())
        return;
    const int opcao = opcaoSelecionada();
    if (opcao < 0 || opcao >= m_opcoes.size()) {
        mensagens().informacao(QStringLiteral("Selecione o campo para pesquisa !"), QString());
        edtPesquisa->setFocus();
        return;
    }
    // The key pairs option id and text, e.g. option 2 with "ABC" gives "2\nABC". The same pair
    // returns early only while the dataset is open, and executa closes it on failure, so the same
    // text can be retried after an error.
    const QString busca = QString::number(opcao) + '\n' + texto;
    if (busca == m_ultimaBusca && m_cds.ativo())
        return;
    m_ultimaBusca = busca;
    // Each new search starts again from one page.
    m_limite = PaginaPesquisa;
    executa([&] {
        // opcao was checked against m_opcoes above, so the index is in range.
        abre(montaPesquisa(m_sql.banco(), m_tabela, m_opcoes[opcao], texto, m_filtro, m_limite));
    });
}

void TfrmPesquisa::abre(const ComandoPesquisa &comando)
{
    // The pair is closed before the new SQL and parameters are set, and m_ultimo keeps the command
    // for carregaMais.
    FechaTabela(m_cds, m_sql);
    m_ultimo = comando;
    m_sql.setCommandText(comando.sql);
    m_sql.limpaParams();
    for (auto it = comando.params.cbegin(); it != comando.params.cend(); ++it)
        m_sql.setParam(it.key(), it.value());
    AbreTabela(m_cds, m_sql);
    veste();
    // The current cell goes to row 0 in the first column veste left visible; when every column is
    // hidden, std::min keeps it on the last field.
    if (!m_cds.isEmpty()) {
        int primeira = 0;
        while (primeira < m_cds.fieldCount() && dbgPesquisa->isColumnHidden(primeira))
            ++primeira;
        dbgPesquisa->setCurrentIndex(
            m_modelo->index(0, std::min(primeira, m_cds.fieldCount() - 1)));
    }
    dbgPesquisa->setFocus();
}

void TfrmPesquisa::carregaMais()
{
    // A page with fewer rows than m_limite means the result is complete. For example, with
    // m_limite 100 and 73 rows, nothing more is fetched.
    if (!m_cds.ativo() || m_cds.recordCount() < m_limite)
        return;
    // Reopening resets the model, so the current cell and the scroll position are saved here and
    // restored below, even when the reload failed.
    const QModelIndex atual = dbgPesquisa->currentIndex();
    const int rolagem = dbgPesquisa->verticalScrollBar()->value();
    // The whole result is fetched again with the larger limit (100, 200, 400, ...), not only the
    // new rows.
    m_limite *= 2;
    ComandoPesquisa c = m_ultimo;
    c.params.insert(QStringLiteral("LIMITE"), m_limite);
    executa([&] {
        // Only LIMITE changes, so the other parameters set by abre stay on m_sql. m_ultimo takes
        // the new limit so later reloads start from it.
        m_cds.close();
        m_sql.setParam(QStringLiteral("LIMITE"), m_limite);
        m_ultimo = c;
        m_cds.open();
        veste();
    });
    dbgPesquisa->verticalScrollBar()->setValue(rolagem);
    if (atual.isValid())
        dbgPesquisa->setCurrentIndex(m_modelo->index(atual.row(), atual.column()));
}

void TfrmPesquisa::veste()
{
    // The PESSOA value of the first row, when the result has that field, goes to
    // vestimentaPesquisa together with m_origem; otherwise a null variant goes instead.
    const QVariant pessoa = !m_cds.isEmpty() && m_cds.temCampo(QStringLiteral("PESSOA"))
                                ? m_cds.valorEm(0, m_cds.indiceCampo(QStringLiteral("PESSOA")))
                                : QVariant();
    m_vestimenta = vestimentaPesquisa(m_origem, pessoa);
    for (auto it = m_vestimenta.titulos.cbegin(); it != m_vestimenta.titulos.cend(); ++it)
        m_modelo->setTitulo(it.key(), it.value());
    const QStringList campos = m_cds.nomesCampos();
    for (const QString &campo : campos) {
        // Money is checked first, so a field listed both as money and with a mask gets the money
        // format. A CNPJ_CPF field with no mask is shown as plain text.
        if (m_vestimenta.dinheiro.contains(campo)) {
            m_modelo->setFormatador(campo, [](const QVariant &v) { return formataDinheiro(v); });
        } else if (m_vestimenta.mascaras.contains(campo)) {
            const QString mascara = m_vestimenta.mascaras.value(campo);
            m_modelo->setFormatador(campo, [mascara](const QVariant &v) {
                return aplicaMascara(mascara, v.toString());
            });
        } else if (campo == QLatin1String("CNPJ_CPF")) {
            m_modelo->setFormatador(campo, [](const QVariant &v) { return v.toString(); });
        }
    }
    QHeaderView *cab = dbgPesquisa->horizontalHeader();
    // Positions are places in the field order; start again from the result's own order.
    for (int visual = 0; visual < cab->count(); ++visual)
        if (cab->logicalIndex(visual) != visual)
            cab->moveSection(cab->visualIndex(visual), visual);
    // Each listed field moves to its visual position. Fields missing from the result and positions
    // past the column count are skipped, and each move shifts the columns already placed.
    for (const auto &[campo, posicao] : std::as_const(m_vestimenta.posicoes)) {
        const int logico = m_cds.indiceCampo(campo);
        if (logico >= 0 && posicao < cab->count())
            cab->moveSection(cab->visualIndex(logico), posicao);
    }
    // With an average character of 7 pixels, a width of 10 gives 7*10+12 = 82 pixels, capped at
    // 800. A zero or missing width sizes the column to its contents.
    const int caractere = dbgPesquisa->fontMetrics().averageCharWidth();
    for (int i = 0; i < campos.size(); ++i) {
        const bool oculto = m_vestimenta.ocultos.contains(campos[i]);
        // Every column's hidden flag is set on each call, so a column hidden by an earlier look
        // shows again when the new look does not hide it.
        dbgPesquisa->setColumnHidden(i, oculto);
        if (oculto)
            continue;
        const int largura = m_vestimenta.larguras.value(campos[i]);
        if (largura > 0)
            dbgPesquisa->setColumnWidth(i, std::min(800, caractere * largura + 12));
        else
            dbgPesquisa->resizeColumnToContents(i);
    }
}

void TfrmPesquisa::escolheAtual()
{
    // On a closed or empty dataset nothing is stored, and the dialog still accepts with escolheu
    // false. With no current index, row 0 is used. A key field missing from the result, or a null
    // value, gives empty text while m_escolheu is true.
    if (m_cds.ativo() && !m_cds.isEmpty()) {
        const QModelIndex i = dbgPesquisa->currentIndex();
        const int linha = i.isValid() ? i.row() : 0;
        const int coluna = m_cds.indiceCampo(m_campoChave);
        const QVariant v = coluna >= 0 ? m_cds.valorEm(linha, coluna) : QVariant();
        m_escolheu = true;
        m_resultado = v.isNull() ? QVariant(QString()) : v;
    }
    accept();
}

void TfrmPesquisa::Incluir()
{
    // Without the item, or with it disabled, Insert does nothing.
    if (!m_itemIncluir || !m_itemIncluir->isEnabled())
        return;
    const AbreCadastroPesquisa abreCadastro = cadastroPesquisa(m_tabela);
    // When no register is installed for the table, the item's own action runs and the dialog waits
    // for no key.
    if (!abreCadastro) {
        m_itemIncluir->trigger();
        return;
    }
    QVariant chave;
    // A register that throws or returns no key leaves the current search as it was.
    if (!executa([&] { chave = abreCadastro(this); }) || vazio(chave))
        return;
    // The record just saved, found by its exact key: a key that merely contains the text
    // (RAS000001/24 inside RAS0000011/24) must not be picked instead.
    if (ladoDoRegistro(m_tabela))
        selecionaOpcao(sessao().nPosCodigo);
    // m_ultimaBusca is set to the key's text, so the FocusOut that follows when abre focuses the
    // grid finds the same pair open and does not start a text search.
    edtPesquisa->setText(chave.toString().trimmed());
    m_ultimaBusca = QString::number(opcaoSelecionada()) + '\n' + edtPesquisa->text();
    m_limite = PaginaPesquisa;
    // After the key search opens, escolheAtual returns the row abre made current and closes the
    // dialog. An empty result closes it with escolheu false.
    if (executa([&] {
            abre(montaPesquisaChave(
                m_sql.banco(), m_tabela, m_campoChave, chave, m_filtro, m_limite));
        }))
        escolheAtual();
}

void TfrmPesquisa::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The edit is cleared on every show, not only the first.
    edtPesquisa->clear();
    edtPesquisa->setFocus();
}

bool TfrmPesquisa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Insert is taken only from the edit and the grid, not from the option buttons.
        if (tecla == Qt::Key_Insert && (objeto == edtPesquisa || objeto == dbgPesquisa)) {
            Incluir();
            return true;
        }
        if (objeto == edtPesquisa) {
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                ExecutaPesquisa();
                // Focus moves to the grid even when the search returned early.
                dbgPesquisa->setFocus();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                reject();
                return true;
            }
        } else if (objeto == dbgPesquisa) {
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                escolheAtual();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                reject();
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == edtPesquisa) {
        // Leaving the edit for the grid or the options searches too; the window losing the
        // focus (closing, another program) does not.
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // The isVisible check keeps focus lost while the dialog is hiding from starting a search.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && isVisible())
            ExecutaPesquisa();
    } else if (evento->type() == QEvent::MouseButtonDblClick && objeto == dbgPesquisa->viewport()) {
        // A double click with no rows cancels the dialog. With rows, a click on a row makes that
        // cell current; otherwise the existing current row is chosen.
        if (m_cds.ativo() && !m_cds.isEmpty()) {
            const QModelIndex i =
                dbgPesquisa->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
            if (i.isValid())
                dbgPesquisa->setCurrentIndex(i);
            escolheAtual();
        } else {
            reject();
        }
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

QVariant PesquisaRegistro(const PedidoPesquisa &pedido)
{
    // The dialog lives on the stack, so its destructor closes the dataset when this function
    // returns.
    TfrmPesquisa frm(pedido, QApplication::activeWindow());
    frm.exec();
    // Cancel and an accepted dialog with nothing chosen both give empty text.
    return frm.escolheu() ? frm.resultado() : QVariant(QString());
}

#include "moc_uPesquisaX.cpp"
