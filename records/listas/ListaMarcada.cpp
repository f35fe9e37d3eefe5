#include "records/listas/ListaMarcada.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "batches/nucleo/EstadoLote.h"
#include "platform/Mensagens.h"
#include "records/listas/PermissaoVigente.h"
#include "records/nucleo/ListaMarcada_Regras.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The dataset's fields come from c.campos, or from camposLista(c.tipo) when c.campos is empty.
// m_fonte wraps the dataset as the grid's read-only model and is told which field is the tick.
FormListaMarcada::FormListaMarcada(const Configuracao &c, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_config(c)
    , m_lista(c.nomeLista)
    , m_fonte(nullptr, c.marca)
{
    // The form deletes itself when it is closed, so callers must not keep a pointer to it after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(c.legenda);
    m_lista.defineCampos(c.campos.isEmpty() ? camposLista(c.tipo) : c.campos);
    m_lista.criaDataSet();
    m_fonte.setDataSet(&m_lista);
    m_fonte.setSomenteLeitura(true);
    m_fonte.setCorLinha(c.corLinha);
    m_fonte.setFundoSelecionado(c.fundoSelecionado);
    // F2 is mapped to an empty action; eventFilter swallows the key without doing anything.
    m_teclas.insert(Qt::Key_F2, {});
    // abreFiltro may return null, and then nothing is connected. When the dialog is accepted,
    // aposSelecao sorts the new rows and clears their ticks.
    m_teclas.insert(Qt::Key_F3, [this] {
        if (TfrmFiltrarSelecao *d = abreFiltro(m_lista))
            connect(d, &QDialog::accepted, this, &FormListaMarcada::aposSelecao);
    });
    m_teclas.insert(Qt::Key_F5, [this] { recarrega(); });
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

FormListaMarcada::~FormListaMarcada() = default;

// Lays the form out from top to bottom: the key hint, the optional filter labels, the grid, the
// optional legends and the bottom bar.
void FormListaMarcada::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    if (!m_config.rotuloGrade.isEmpty()) {
        auto *lbCodigo = new QLabel(m_config.rotuloGrade);
        lbCodigo->setObjectName(QStringLiteral("lbCodigo"));
        topo->addWidget(lbCodigo);
    }
    topo->addStretch(1);
    auto *lbConsulta = new QLabel(m_config.rotuloTeclas);
    lbConsulta->setObjectName(QStringLiteral("lbConsulta"));
    topo->addWidget(lbConsulta);
    raiz->addLayout(topo);
    QFont negrito = font();
    negrito.setBold(true);
    // The three filter labels exist only when rotulosFiltro is set. Otherwise lbFiltro stays null,
    // and escreveRotulos returns early because of it.
    if (m_config.rotulosFiltro) {
        for (QLabel **l : {&lbFiltro, &lbFiltro2, &lbFiltro3}) {
            *l = new QLabel;
            (*l)->setFont(negrito);
            raiz->addWidget(*l);
        }
        lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
        lbFiltro2->setObjectName(QStringLiteral("lbFiltro2"));
        lbFiltro3->setObjectName(QStringLiteral("lbFiltro3"));
    }

    m_grade = new QTableView;
    m_grade->setObjectName(m_config.nomeGrade);
    m_grade->setToolTip(m_config.dicaGrade);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setItemDelegate(new DelegadoListaMarcada(m_grade));
    // Rows as high as a line of text: more of the list in view.
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The form filters the grid's events so that eventFilter can handle its keys.
    m_grade->installEventFilter(this);
    // The grid is at least 760 pixels wide when no size is configured, and at least 600 when one
    // is.
    m_grade->setMinimumSize(m_config.tamanho.isEmpty() ? 760 : 600, 240);
    raiz->addWidget(m_grade, 1);
    // A double click starts with a click, which already ticked the row: it flips it once.
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex &i) {
        alternaLinha(i.row());
    });

    // Double fields use the Brazilian locale with two decimals, so 1234.5 shows as "1.234,50" and
    // a null shows as empty text. Bool fields show "Sim" or "Não", except the tick field.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int c = 0; c < m_lista.fieldCount(); ++c) {
        const DefinicaoCampo &d = m_lista.definicao(c);
        if (d.tipo == QMetaType::Double)
            m_fonte.setFormatador(d.nome, [br](const QVariant &v) {
                return v.isNull() ? QString() : br.toString(v.toDouble(), 'f', 2);
            });
        else if (d.tipo == QMetaType::Bool && d.nome != m_config.marca)
            m_fonte.setFormatador(d.nome, [](const QVariant &v) {
                return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
            });
    }
    for (const QString &numero : {QStringLiteral("NR_RAS"), QStringLiteral("NR_RVS")})
        if (m_lista.temCampo(numero))
            m_fonte.setFormatador(numero, [](const QVariant &v) { return comBarra(v.toString()); });
    for (const QString &numero : {QStringLiteral("NR_RP"), QStringLiteral("NR_RF")})
        if (m_lista.temCampo(numero))
            m_fonte.setFormatador(numero, [](const QVariant &v) { return comBarra(v.toString()); });
    // The configured formats are set after the built-in ones, and only for fields that the list
    // has.
    for (const auto &[campo, formato] : std::as_const(m_config.formatos))
        if (m_lista.temCampo(campo))
            m_fonte.setFormatador(campo, formato);
    for (const Coluna &col : std::as_const(m_config.colunas))
        m_fonte.setTitulo(col.campo, col.titulo);

    // Each legend label is added to m_legendas in the same order as m_config.legendas. eventFilter
    // relies on that order to map a clicked label to its entry.
    if (!m_config.legendas.isEmpty()) {
        auto *legendas = new QHBoxLayout;
        for (const Legenda &l : std::as_const(m_config.legendas)) {
            auto *rotulo = new QLabel(l.texto);
            rotulo->setObjectName(l.nome);
            rotulo->setFont(negrito);
            QPalette p = rotulo->palette();
            p.setColor(QPalette::WindowText, l.cor);
            rotulo->setPalette(p);
            rotulo->installEventFilter(this);
            legendas->addWidget(rotulo);
            legendas->addSpacing(24);
            m_legendas << rotulo;
        }
        legendas->addStretch(1);
        raiz->addLayout(legendas);
    }

    auto *base = new QHBoxLayout;
    auto *lbSelecionados = new QLabel(QStringLiteral("Selecionados:"));
    lbSelecionados->setObjectName(QStringLiteral("lbSelecionados"));
    lbNumSel = new QLabel(QStringLiteral("0"));
    lbNumSel->setObjectName(QStringLiteral("lbNumSel"));
    lbNumSel->setFont(negrito);
    lbNumSel->setMinimumWidth(50);
    auto *btnMarcar = new QPushButton(QStringLiteral("Marcar Todos"));
    btnMarcar->setObjectName(QStringLiteral("btnMarcar"));
    btnMarcar->setToolTip(QStringLiteral("Marcar Todos"));
    auto *btnDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"));
    btnDesmarcar->setObjectName(QStringLiteral("btnDesmarcar"));
    btnDesmarcar->setToolTip(QStringLiteral("Desmarcar Todos"));
    m_botao = new QPushButton(m_config.legendaBotao);
    m_botao->setObjectName(m_config.nomeBotao);
    m_botao->setToolTip(m_config.dicaBotao);
    // m_botoes starts with the main button. adicionaAcao appends to it, and roda disables every
    // button in it during a run.
    m_botoes << m_botao;
    btnSair = new QPushButton(m_config.legendaSair);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(m_config.dicaSair);
    base->addWidget(lbSelecionados);
    base->addWidget(lbNumSel);
    base->addWidget(btnMarcar);
    base->addWidget(btnDesmarcar);
    base->addStretch(1);
    base->addWidget(m_botao);
    base->addWidget(btnSair);
    raiz->addLayout(base);
    m_base = base;
    for (QWidget *w : {static_cast<QWidget *>(lbSelecionados),
                       static_cast<QWidget *>(lbNumSel),
                       static_cast<QWidget *>(btnMarcar),
                       static_cast<QWidget *>(btnDesmarcar)})
        w->setVisible(m_config.marcarTodos);
    connect(btnMarcar, &QPushButton::clicked, this, &FormListaMarcada::marcaTodos);
    connect(btnDesmarcar, &QPushButton::clicked, this, &FormListaMarcada::desmarcaTodos);
    connect(m_botao, &QPushButton::clicked, this, &FormListaMarcada::clicaAcao);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(m_grade, btnMarcar);
    setTabOrder(btnMarcar, btnDesmarcar);
    setTabOrder(btnDesmarcar, m_botao);
    setTabOrder(m_botao, btnSair);
    ligaGrade();
    resize(m_config.tamanho.isEmpty() ? QSize(1100, 520) : m_config.tamanho);
}

// The extra button is inserted just before Sair and joins the tab chain after the last action
// button. Its click goes through roda, but the nenhumMarcado check there applies only to m_botao,
// so an extra action can run with nothing ticked.
QPushButton *FormListaMarcada::adicionaAcao(const QString &nome,
                                            const QString &legenda,
                                            const QString &dica,
                                            std::function<bool()> executa)
{
    auto *b = new QPushButton(legenda);
    b->setObjectName(nome);
    b->setToolTip(dica);
    m_base->insertWidget(m_base->indexOf(btnSair), b);
    setTabOrder(m_botoes.last(), b);
    setTabOrder(b, btnSair);
    m_botoes << b;
    connect(b, &QPushButton::clicked, this, [this, b, executa = std::move(executa)] {
        roda(executa, b);
    });
    return b;
}

void FormListaMarcada::defineTecla(int tecla, std::function<void()> acao)
{
    m_teclas.insert(tecla, std::move(acao));
}

// Bulk tick changes are made while the grid has no model; ligaGrade attaches the model again
// afterwards.
void FormListaMarcada::desligaGrade()
{
    m_grade->setModel(nullptr);
}

// Hides every column, then shows the configured columns in the configured order by moving their
// sections. Fields the list lacks are skipped. A width of 14 with a 7-pixel '0' gives 7×14+12 =
// 110 pixels. Finally the dataset's current row is selected again.
void FormListaMarcada::ligaGrade()
{
    if (m_grade->model() != &m_fonte)
        m_grade->setModel(&m_fonte);
    QHeaderView *h = m_grade->horizontalHeader();
    for (int c = 0; c < m_lista.fieldCount(); ++c)
        m_grade->setColumnHidden(c, true);
    int visual = 0;
    for (const Coluna &col : std::as_const(m_config.colunas)) {
        const int c = m_lista.indiceCampo(col.campo);
        if (c < 0)
            continue;
        m_grade->setColumnHidden(c, false);
        h->moveSection(h->visualIndex(c), visual++);
        if (col.largura > 0)
            m_grade->setColumnWidth(c, fontMetrics().horizontalAdvance('0') * col.largura + 12);
    }
    TitulosInteiros(m_grade);
    if (m_lista.linha() >= 0)
        m_grade->selectRow(m_lista.linha());
}

void FormListaMarcada::atualizaContador()
{
    m_selecionados = contaMarcadas(m_lista, m_config.marca);
    lbNumSel->setText(QString::number(m_selecionados));
}

void FormListaMarcada::escreveRotulos(const RotulosFiltro &rotulos)
{
    if (!lbFiltro)
        return;
    lbFiltro->setText(rotulos.periodo);
    lbFiltro2->setText(rotulos.parte);
    lbFiltro3->setText(rotulos.lote);
}

// Does nothing during a run. Recreating the dataset empties it, and the filter labels and the
// counter are cleared before the list is filled again.
void FormListaMarcada::recarrega()
{
    if (m_rodando)
        return;
    m_mostrado = true; // a list filled before the form shows is not asked for again
    m_lista.criaDataSet();
    escreveRotulos({});
    atualizaContador();
    if (m_config.listaPropria)
        montaLista();
    else
        abreFiltroModal(m_lista);
    aposSelecao();
}

void FormListaMarcada::aposSelecao()
{
    // The classifier is optional; when classeOrdem is not set, ordenaLista receives an empty
    // function.
    std::function<int(int)> classe;
    if (m_config.classeOrdem)
        classe = [this](int linha) {
            return m_config.classeOrdem(m_lista, linha);
        };
    ordenaLista(m_lista, m_config.ordem, classe);
    // A list refilled by the filter starts with nothing ticked.
    marcaTodas(m_lista, m_config.marca, false);
    ligaGrade();
    atualizaContador();
}

// The last filter is repeated only for filtered lists that ask for it, and only if reexecutaFiltro
// succeeds. Otherwise a full reload runs, which opens the modal filter again for those lists.
void FormListaMarcada::reconstroiLista()
{
    if (m_config.listaPropria || !m_config.repeteSelecao || !reexecutaFiltro()) {
        recarrega();
        return;
    }
    aposSelecao();
}

void FormListaMarcada::marcaLegenda(int legenda)
{
    // The index is checked against the configured legends, and a legend with no pertence test does
    // nothing.
    if (m_rodando || legenda < 0 || legenda >= m_config.legendas.size())
        return;
    const auto &pertence = m_config.legendas.at(legenda).pertence;
    if (!pertence)
        return;
    desligaGrade();
    marcaSe(
        m_lista, m_config.marca, [&](int linha) { return pertence && pertence(m_lista, linha); });
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::marcaTodos()
{
    if (m_rodando)
        return;
    desligaGrade();
    marcaTodas(m_lista, m_config.marca, true);
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::desmarcaTodos()
{
    if (m_rodando)
        return;
    desligaGrade();
    marcaTodas(m_lista, m_config.marca, false);
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::alternaLinha(int linha)
{
    // The bounds are checked because the row can come from an invalid index (-1) or from the
    // dataset's own current row.
    if (m_rodando || linha < 0 || linha >= m_lista.recordCount())
        return;
    alternaMarca(m_lista, linha, m_config.marca);
    atualizaContador();
    // The row stays selected where the user is; moving to the tick column would scroll the
    // grid sideways and hide the reference.
    if (m_grade->model())
        m_grade->selectRow(linha);
}

void FormListaMarcada::removeDaLista(const QString &coluna, const QString &valor)
{
    removeDaLista(coluna, valor, {}, {});
}

// The values are compared after trimming, so a stored "123 " matches "123". Only the first
// matching row is removed. When the second column is empty, c2 is -1 and only the first column is
// compared.
void FormListaMarcada::removeDaLista(const QString &coluna,
                                     const QString &valor,
                                     const QString &coluna2,
                                     const QString &valor2)
{
    const int c = m_lista.indiceCampo(coluna);
    const int c2 = coluna2.isEmpty() ? -1 : m_lista.indiceCampo(coluna2);
    for (int i = 0; i < m_lista.recordCount(); ++i) {
        if (m_lista.valorEm(i, c).toString().trimmed() != valor.trimmed())
            continue;
        if (c2 >= 0 && m_lista.valorEm(i, c2).toString().trimmed() != valor2.trimmed())
            continue;
        m_lista.setLinha(i);
        m_lista.remove();
        break;
    }
    atualizaContador();
}

void FormListaMarcada::clicaAcao()
{
    roda([this] { return executa(); }, m_botao);
}

// The checks run in this order: empty list, current permission, then at least one tick for the
// main button. An empty list runs nothing; lists with repeteSelecao are rebuilt instead.
void FormListaMarcada::roda(const std::function<bool()> &executa, QPushButton *botao)
{
    if (m_rodando)
        return;
    if (m_lista.isEmpty()) {
        // The batch forms look again: records may have come since the list was made.
        if (m_config.repeteSelecao)
            reconstroiLista();
        return;
    }
    // The menu was gated at login; a profile changed since then counts from this run on.
    if (!permissaoVigente(bancoConectado(), sessao().sUsuario, m_config.permissoes)) {
        mensagens().aviso(QStringLiteral("Usuário sem permissão para esta operação."));
        return;
    }
    if (botao == m_botao && !m_config.nenhumMarcado.isEmpty() &&
        contaMarcadas(m_lista, m_config.marca) == 0) {
        mensagens().aviso(m_config.nenhumMarcado);
        return;
    }
    bool recarregar = false;
    {
        // The grid stays on the list while the run goes on (the form takes no input then): the
        // user keeps seeing the rows the run works on beside their count, behind its boxes and
        // its windows, and each row a run takes out of the list leaves the grid and the count
        // together.
        m_rodando = true;
        for (QPushButton *b : std::as_const(m_botoes))
            b->setEnabled(false);
        // The destructor of Fim clears the flag, enables the buttons again, reattaches the grid
        // and recounts, even when executa leaves by an exception.
        struct Fim
        {
            FormListaMarcada *f;
            ~Fim()
            {
                f->m_rodando = false;
                for (QPushButton *b : std::as_const(f->m_botoes))
                    b->setEnabled(true);
                f->ligaGrade();
                f->atualizaContador();
            }
        } fim{this};
        recarregar = executa();
    }
    // The rebuild happens after Fim has cleared m_rodando. Done inside the block, recarrega would
    // see the flag still set and return without doing anything.
    if (recarregar)
        reconstroiLista();
}

// The list is loaded only on the first show, unless recarrega has already run and set m_mostrado.
void FormListaMarcada::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    recarrega();
}

// Closing is refused during a run. Otherwise the dataset is closed and the status panel is
// restored before the normal close.
void FormListaMarcada::closeEvent(QCloseEvent *e)
{
    if (m_rodando) {
        e->ignore();
        return;
    }
    m_lista.close();
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

// On a legend, both the press and the double click are consumed. Only the kind of click matching
// cliqueSimples ticks, so a double-click legend ignores its first press.
bool FormListaMarcada::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonPress) {
        if (const int i = m_legendas.indexOf(qobject_cast<QLabel *>(o)); i >= 0) {
            // A legend of single clicks ticks on the press; its double click starts with one.
            const bool simples = m_config.legendas.at(i).cliqueSimples;
            if (simples == (e->type() == QEvent::MouseButtonPress))
                marcaLegenda(i);
            return true;
        }
    }
    // During a run every key on the grid is swallowed. Enter, Return and Space toggle the current
    // row; Insert is swallowed; any other key runs its entry in m_teclas, if it has one.
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (m_rodando)
            return true;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            alternaLinha(m_grade->currentIndex().isValid() ? m_grade->currentIndex().row()
                                                           : m_lista.linha());
            return true;
        case Qt::Key_Insert:
            return true;
        default:
            if (const auto t = m_teclas.constFind(k->key()); t != m_teclas.constEnd()) {
                if (*t)
                    (*t)();
                return true;
            }
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Forwards to the free function of the same name, keeping it reachable as a member.
bool FormListaMarcada::retidaPeloLote(const QString &statusLinha, const QString &statusLote) const
{
    return ::retidaPeloLote(statusLinha, statusLote);
}

#include "moc_ListaMarcada.cpp"
