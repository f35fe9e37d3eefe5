#include "records/listas/ListaMarcada.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/janelas/FuncoesForm.h"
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

FormListaMarcada::FormListaMarcada(const Configuracao &c, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_config(c)
    , m_lista(c.nomeLista)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(c.legenda);
    m_lista.defineCampos(camposLista(c.tipo));
    m_lista.criaDataSet();
    m_fonte.setDataSet(&m_lista);
    m_fonte.setSomenteLeitura(true);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

FormListaMarcada::~FormListaMarcada() = default;

void FormListaMarcada::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    auto *lbConsulta = new QLabel(QStringLiteral("<F3> - Filtrar Seleção / <F5> - Recarregar "));
    lbConsulta->setObjectName(QStringLiteral("lbConsulta"));
    raiz->addWidget(lbConsulta);
    QFont negrito = font();
    negrito.setBold(true);
    for (QLabel **l : {&lbFiltro, &lbFiltro2, &lbFiltro3}) {
        *l = new QLabel;
        (*l)->setFont(negrito);
        raiz->addWidget(*l);
    }
    lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    lbFiltro2->setObjectName(QStringLiteral("lbFiltro2"));
    lbFiltro3->setObjectName(QStringLiteral("lbFiltro3"));

    m_grade = new QTableView;
    m_grade->setObjectName(m_config.nomeGrade);
    m_grade->setToolTip(m_config.dicaGrade);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->installEventFilter(this);
    m_grade->setMinimumSize(760, 320);
    raiz->addWidget(m_grade, 1);
    // A double click starts with a click, which already ticked the row: it flips it once.
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex &i) {
        alternaLinha(i.row());
    });

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int c = 0; c < m_lista.fieldCount(); ++c) {
        const DefinicaoCampo &d = m_lista.definicao(c);
        if (d.tipo == QMetaType::Double)
            m_fonte.setFormatador(d.nome, [br](const QVariant &v) {
                return v.isNull() ? QString() : br.toString(v.toDouble(), 'f', 2);
            });
        else if (d.tipo == QMetaType::Bool)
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
    for (const Coluna &col : std::as_const(m_config.colunas))
        m_fonte.setTitulo(col.campo, col.titulo);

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
    auto *btnSair = new QPushButton(QStringLiteral("&Sair"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    base->addWidget(lbSelecionados);
    base->addWidget(lbNumSel);
    base->addWidget(btnMarcar);
    base->addWidget(btnDesmarcar);
    base->addStretch(1);
    base->addWidget(m_botao);
    base->addWidget(btnSair);
    raiz->addLayout(base);
    connect(btnMarcar, &QPushButton::clicked, this, &FormListaMarcada::marcaTodos);
    connect(btnDesmarcar, &QPushButton::clicked, this, &FormListaMarcada::desmarcaTodos);
    connect(m_botao, &QPushButton::clicked, this, &FormListaMarcada::clicaAcao);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(m_grade, btnMarcar);
    setTabOrder(btnMarcar, btnDesmarcar);
    setTabOrder(btnDesmarcar, m_botao);
    setTabOrder(m_botao, btnSair);
    ligaGrade();
    resize(1100, 520);
}

void FormListaMarcada::desligaGrade()
{
    m_grade->setModel(nullptr);
}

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
    AlinhaGrade(m_grade, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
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
    lbFiltro->setText(rotulos.periodo);
    lbFiltro2->setText(rotulos.parte);
    lbFiltro3->setText(rotulos.lote);
}

void FormListaMarcada::recarrega()
{
    if (m_rodando)
        return;
    m_mostrado = true; // a list filled before the form shows is not asked for again
    m_lista.criaDataSet();
    escreveRotulos({});
    atualizaContador();
    abreFiltroModal(m_lista);
    aposSelecao();
}

void FormListaMarcada::aposSelecao()
{
    ordenaLista(m_lista, m_config.ordem);
    // A list refilled by the filter starts with nothing ticked.
    marcaTodas(m_lista, m_config.marca, false);
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::marcaTodos()
{
    desligaGrade();
    marcaTodas(m_lista, m_config.marca, true);
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::desmarcaTodos()
{
    desligaGrade();
    marcaTodas(m_lista, m_config.marca, false);
    ligaGrade();
    atualizaContador();
}

void FormListaMarcada::alternaLinha(int linha)
{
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
    if (m_rodando)
        return;
    desligaGrade();
    if (m_lista.isEmpty()) {
        ligaGrade();
        return;
    }
    // The menu was gated at login; a profile changed since then counts from this run on.
    if (!permissaoVigente(DM().sqlCon.banco(), sessao().sUsuario, m_config.permissoes)) {
        ligaGrade();
        mensagens().aviso(QStringLiteral("Usuário sem permissão para esta operação."));
        return;
    }
    if (!m_config.nenhumMarcado.isEmpty() && contaMarcadas(m_lista, m_config.marca) == 0) {
        ligaGrade();
        mensagens().aviso(m_config.nenhumMarcado);
        return;
    }
    bool recarregar = false;
    {
        m_rodando = true;
        m_botao->setEnabled(false);
        struct Fim
        {
            FormListaMarcada *f;
            ~Fim()
            {
                f->m_rodando = false;
                f->m_botao->setEnabled(true);
                f->ligaGrade();
                f->atualizaContador();
            }
        } fim{this};
        recarregar = executa();
    }
    if (recarregar)
        recarrega();
}

void FormListaMarcada::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    recarrega();
}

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

bool FormListaMarcada::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            alternaLinha(m_grade->currentIndex().isValid() ? m_grade->currentIndex().row()
                                                           : m_lista.linha());
            return true;
        case Qt::Key_Insert:
        case Qt::Key_F2:
            return true;
        case Qt::Key_F3:
            if (!m_rodando)
                if (TfrmFiltrarSelecao *d = abreFiltro(m_lista))
                    connect(d, &QDialog::accepted, this, &FormListaMarcada::aposSelecao);
            return true;
        case Qt::Key_F5:
            recarrega();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}
