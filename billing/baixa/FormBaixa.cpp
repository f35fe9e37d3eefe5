/*
 * Window for one client and one reference month that loads the processes into two lists, records
 * and their payments. The user types or picks an invoice (NF) number on rows, and the window then
 * applies the write-off or clears numbers through the baixa helper functions. A PerfilBaixa
 * supplies the side (lado->venda), field names, texts and list names, so the same class serves
 * sales and purchases. ModeloBaixa lets only the NF column be edited and colours each row by
 * whether it has a number. Loading, applying and clearing are guarded by ExecucaoEmCurso,
 * ExecucaoUnica and TravaExecucao, and m_alterado records unapplied edits, which closeEvent offers
 * to apply.
 */
#include "billing/baixa/FormBaixa.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "billing/notas/uBaixa_Auxiliar.h"
#include "billing/nucleo/JanelaMes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The lists' model: only the invoice number is typed, and a row's colour tells whether it
// carries one.
class ModeloBaixa : public DataSource
{
public:
    using DataSource::DataSource;
    // Every column except NF loses ItemIsEditable, so typing in any other cell does nothing.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSource::flags(index);
        if (!ehNF(index))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // The foreground of every cell in a row depends on that row's NF cell. It is red when NF is
    // non-blank after trimming and blue when NF is empty, matching the lbComNF and lbSemNF
    // legends. All other roles pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && dataSet() && index.isValid()) {
            const int iNF = dataSet()->indiceCampo(QStringLiteral("NF"));
            const bool comNF = !dataSet()->valorEm(index.row(), iNF).toString().trimmed().isEmpty();
            return QColor(comNF ? Qt::red : Qt::blue);
        }
        return DataSource::data(index, role);
    }
    bool ehNF(const QModelIndex &index) const
    {
        return dataSet() && index.column() == dataSet()->indiceCampo(QStringLiteral("NF"));
    }
};

namespace {

// Puts a slash after the first `antes` characters of the trimmed text. For example,
// mascara("2612345", 2) gives "26/12345", and a value of two characters or fewer comes back
// trimmed with no slash.
QString mascara(const QVariant &v, int antes)
{
    const QString t = v.toString().trimmed();
    if (t.size() <= antes)
        return t;
    return t.left(antes) + QLatin1Char('/') + t.mid(antes);
}

} // namespace

// The two models hold the addresses of m_registros and m_pagamentos, which start as the profile's
// two lists.
FormBaixa::FormBaixa(const PerfilBaixa &perfil, QWidget *parent)
    : QWidget(parent)
    , edID_Cliente(CaixaTexto(this, perfil.campoCliente))
    , btnPesquisa(new QToolButton(this))
    , edNome(CaixaLeitura(this, QStringLiteral("edNome")))
    , cbMes(new QComboBox(this))
    , cbAno(new QComboBox(this))
    , btnCarregar(
          BotaoTexto(this, QStringLiteral("btnCarregar"), QStringLiteral("Carregar Processos")))
    , cbFaturados(new QCheckBox(QStringLiteral("Mostrar Processos com Número de NF"), this))
    , dbgRegistros(new QTableView(this))
    , dbgPagamentos(new QTableView(this))
    , lbSemNF(new QLabel(perfil.semNF, this))
    , lbComNF(new QLabel(perfil.comNF, this))
    , btnInserir(
          BotaoTexto(this, QStringLiteral("btnInserir"), QStringLiteral("Inserir Número de NF")))
    , btnApagar(
          BotaoTexto(this, QStringLiteral("btnApagar"), QStringLiteral("Apagar Números de NF")))
    , btnAplicar(BotaoTexto(this, QStringLiteral("btnAplicar"), QStringLiteral("&Aplicar")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("&Sair")))
    , m_perfil(perfil)
    , m_registros(perfil.listaRegistros)
    , m_pagamentos(perfil.listaPagamentos)
    , m_modeloRegistros(new ModeloBaixa(&m_registros, this))
    , m_modeloPagamentos(new ModeloBaixa(&m_pagamentos, this))
{
    const LadoLote &l = *perfil.lado;
    setWindowTitle(perfil.legenda);
    btnPesquisa->setObjectName(QStringLiteral("btnPesquisa_") + l.parte.titulo);
    BotaoDePesquisa(btnPesquisa);
    btnPesquisa->setToolTip(perfil.dicaPesquisa);
    edNome->setToolTip(perfil.dicaNome);
    edNome->setFocusPolicy(Qt::NoFocus);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbAno->setObjectName(QStringLiteral("cbAno"));
    cbFaturados->setObjectName(QStringLiteral("cbFaturados"));
    dbgRegistros->setObjectName(perfil.gradeRegistros);
    dbgPagamentos->setObjectName(perfil.gradePagamentos);
    btnAplicar->setToolTip(QStringLiteral("Aplicar Baixa / Retirada aos Processos Selecionados"));
    // Months are added 1 to 12, so a combo index is the month minus one. showEvent and carrega
    // rely on this.
    for (int m = 1; m <= 12; ++m)
        cbMes->addItem(nomeDoMes(m));
    // The list runs from five years back to the current year, which is the last item and the one
    // showEvent selects.
    const int ano = agora().date().year();
    for (int a = ano - 5; a <= ano; ++a)
        cbAno->addItem(QString::number(a));
    // The width fits ten digits plus a 12-pixel margin.
    edID_Cliente->setMaximumWidth(
        edID_Cliente->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    edNome->setMinimumWidth(320);
    for (QLabel *lb : {lbSemNF, lbComNF}) {
        QFont f = lb->font();
        f.setBold(true);
        lb->setFont(f);
    }
    lbSemNF->setStyleSheet(QStringLiteral("color: blue"));
    lbComNF->setStyleSheet(QStringLiteral("color: red"));
    for (QPushButton *b : {btnCarregar, btnInserir, btnApagar, btnAplicar, btnSair})
        b->setAutoDefault(false);

    configuraGrades();

    montaLayout();

    // This picker is shared by insereNumero and by aplica's callback. It returns the chosen note's
    // key and number, or nullopt when escolheNotaFiscal gives nothing.
    dialogoNF = [this](qint64 cli, const QString &numero) -> std::optional<QPair<qint64, QString>> {
        const std::optional<NotaEscolhida> n = escolheNotaFiscal(this, cli, numero);
        if (!n)
            return std::nullopt;
        return qMakePair(n->chave, n->numero);
    };

    // With these filters, Enter in the client box and the grid shortcut keys are handled by
    // eventFilter before the widgets see them.
    edID_Cliente->installEventFilter(this);
    dbgRegistros->installEventFilter(this);
    dbgPagamentos->installEventFilter(this);
    connect(edID_Cliente, &QLineEdit::editingFinished, this, &FormBaixa::nomeCliente);
    // An empty key from the search means nothing was chosen, so the client box is left as it was.
    connect(btnPesquisa, &QToolButton::clicked, this, [this] {
        const QString k = pesquisaParte();
        if (k.isEmpty())
            return;
        edID_Cliente->setText(k);
        nomeCliente();
        btnCarregar->setFocus();
    });
    connect(btnCarregar, &QPushButton::clicked, this, [this] { carrega(); });
    connect(btnInserir, &QPushButton::clicked, this, &FormBaixa::insereNumero);
    connect(btnApagar, &QPushButton::clicked, this, &FormBaixa::apagaNumeros);
    connect(btnAplicar, &QPushButton::clicked, this, [this] { aplica(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // Any row change in either list marks the window as having unapplied edits.
    for (ClientDataSet *ds : {&m_registros, &m_pagamentos})
        connect(ds, &ClientDataSet::linhaAlterada, this, [this] { m_alterado = true; });
    for (QTableView *g : {dbgRegistros, dbgPagamentos}) {
        // A click or a double click opens the NF cell of the current row for editing.
        connect(g, &QTableView::clicked, this, [this, g] { editaNF(g); });
        connect(g, &QTableView::doubleClicked, this, [this, g] { editaNF(g); });
    }
    AplicaEstilo(this, sessao().sTipoComp);
}

// The two lists: the side's columns, their titles and how their values show.
void FormBaixa::configuraGrades()
{
    // preparaListasBaixa runs before configuraGrade because configuraGrade hides and orders
    // columns by the lists' field names.
    const LadoLote &l = *m_perfil.lado;
    const PerfilBaixa &perfil = m_perfil;
    preparaListasBaixa(l, m_registros, m_pagamentos);
    configuraGrade(dbgRegistros,
                   m_modeloRegistros,
                   {l.chave,
                    QStringLiteral("REFERENCIA"),
                    QStringLiteral("DOCUMENTO"),
                    l.numero,
                    QStringLiteral("MOEDA"),
                    QStringLiteral("VR_TOTAL"),
                    QStringLiteral("NF")});
    configuraGrade(dbgPagamentos,
                   m_modeloPagamentos,
                   {l.numero,
                    l.numeroPagamento,
                    QStringLiteral("DOCUMENTO"),
                    l.dataPagamento,
                    QStringLiteral("VR_TOTAL"),
                    QStringLiteral("NF")});
    // Both models get every title, including fields one grid does not show, so one loop serves
    // both.
    for (ModeloBaixa *m : {m_modeloRegistros, m_modeloPagamentos}) {
        m->setTitulo(l.chave, perfil.tituloChave);
        m->setTitulo(QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente"));
        m->setTitulo(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"));
        m->setTitulo(l.numero, perfil.tituloNumero);
        m->setTitulo(QStringLiteral("MOEDA"), QStringLiteral("Moeda"));
        m->setTitulo(QStringLiteral("VR_TOTAL"), QStringLiteral("Valor Total"));
        m->setTitulo(QStringLiteral("NF"), QStringLiteral("Número da NF"));
        m->setTitulo(l.numeroPagamento, perfil.tituloNumeroPagto);
        m->setTitulo(l.dataPagamento, perfil.tituloDataPagamento);
        // Values show with digit grouping and two decimals, and numbers show with a slash after
        // their first two characters.
        m->setFormatador(QStringLiteral("VR_TOTAL"),
                         [](const QVariant &v) { return textoDecimalAgrupado(v, 2); });
        m->setFormatador(l.numero, [](const QVariant &v) { return mascara(v, 2); });
        m->setFormatador(l.numeroPagamento, [](const QVariant &v) { return mascara(v, 2); });
    }
    TitulosInteiros(dbgRegistros);
    TitulosInteiros(dbgPagamentos);
}

// The client and month above the two lists, the legends and buttons below; the tab order.
void FormBaixa::montaLayout()
{
    const LadoLote &l = *m_perfil.lado;
    const PerfilBaixa &perfil = m_perfil;
    auto *principal = new QVBoxLayout(this);
    auto *cab = new QGridLayout;
    cab->addWidget(new QLabel(perfil.rotuloCliente, this), 0, 0);
    auto *linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(edID_Cliente);
    linhaCliente->addWidget(btnPesquisa);
    linhaCliente->addWidget(edNome, 1);
    cab->addLayout(linhaCliente, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Mês / Ano Referência:"), this), 1, 0);
    auto *linhaMes = new QHBoxLayout;
    linhaMes->addWidget(cbMes);
    linhaMes->addWidget(cbAno);
    linhaMes->addSpacing(12);
    linhaMes->addWidget(btnCarregar);
    linhaMes->addSpacing(12);
    linhaMes->addWidget(cbFaturados);
    linhaMes->addStretch();
    cab->addLayout(linhaMes, 1, 1);
    principal->addLayout(cab);
    const QString teclas =
        QStringLiteral("<F2> - Consulta / <F3> - Filtrar Seleção / <F5> - Recarregar ");
    // Each list's caption has the shortcut legend pushed to its right.
    auto titulo = [&](const QString &texto) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(texto, this));
        h->addStretch();
        h->addWidget(new QLabel(teclas, this));
        return h;
    };
    principal->addLayout(titulo(QStringLiteral("Selecione os %1 a Serem Baixados:").arg(l.sigla)));
    // The stretch factors give the records grid three parts of the spare height and the payments
    // grid two.
    principal->addWidget(dbgRegistros, 3);
    principal->addLayout(titulo(perfil.rotuloPagamentos));
    principal->addWidget(dbgPagamentos, 2);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lbSemNF);
    rodape->addSpacing(16);
    rodape->addWidget(lbComNF);
    rodape->addSpacing(24);
    rodape->addWidget(btnInserir);
    rodape->addWidget(btnApagar);
    rodape->addStretch();
    btnAplicar->setMinimumHeight(32);
    btnSair->setMinimumHeight(32);
    rodape->addWidget(btnAplicar);
    rodape->addWidget(btnSair);
    principal->addLayout(rodape);
    resize(980, 620);

    // Consecutive pairs are chained, so these 12 widgets take 11 setTabOrder calls.
    QWidget *ordem[] = {edID_Cliente,
                        btnPesquisa,
                        cbMes,
                        cbAno,
                        btnCarregar,
                        cbFaturados,
                        dbgRegistros,
                        dbgPagamentos,
                        btnInserir,
                        btnApagar,
                        btnAplicar,
                        btnSair};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

FormBaixa::~FormBaixa()
{
    // Cuts every connection from a child's signals to this window, so signals raised while the
    // children are torn down reach none of its slots.
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
    // The lists go before the grids and their models (children of the window).
    dbgRegistros->setModel(nullptr);
    dbgPagamentos->setModel(nullptr);
    m_modeloRegistros->setDataSet(nullptr);
    m_modeloPagamentos->setDataSet(nullptr);
}

// Each grid selects a single cell, and an edit starts on the edit key or on any typed key.
void FormBaixa::configuraGrade(QTableView *grade, ModeloBaixa *modelo, const QStringList &visiveis)
{
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grade->verticalHeader()->hide();
    const QStringList campos = modelo->dataSet()->nomesCampos();
    for (int c = 0; c < campos.size(); ++c)
        grade->setColumnHidden(c, !visiveis.contains(campos[c]));
    // Grid order as given.
    for (int i = 0; i < visiveis.size(); ++i) {
        // Each listed field is moved in turn to visual position i. For example, NF listed seventh
        // ends at visual column 6, whatever its position among the data set's fields.
        const int logico = campos.indexOf(visiveis[i]);
        const int visual = grade->horizontalHeader()->visualIndex(logico);
        grade->horizontalHeader()->moveSection(visual, i);
    }
    // The number being typed gets the room left (hidden columns follow it).
    grade->horizontalHeader()->setSectionResizeMode(campos.indexOf(QStringLiteral("NF")),
                                                    QHeaderView::Stretch);
}

// There are four cases: a sale side gives RVS_Baixa or RVS_Baixa_RF, and a purchase side gives
// RAS_Baixa or RAS_Baixa_RP, according to which list is passed.
TipoLista FormBaixa::tipoLista(const ClientDataSet &lista) const
{
    const bool venda = m_perfil.lado->venda;
    if (&lista == &m_pagamentos)
        return venda ? TipoLista::RVS_Baixa_RF : TipoLista::RAS_Baixa_RP;
    return venda ? TipoLista::RVS_Baixa : TipoLista::RAS_Baixa;
}

// Runs once, on the first show only. It selects today's month and the last year, the current one,
// and aligns the grids once they exist on screen.
void FormBaixa::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    const QDate hoje = agora().date();
    cbMes->setCurrentIndex(hoje.month() - 1);
    cbAno->setCurrentIndex(cbAno->count() - 1);
    AlinhaGrade(dbgRegistros, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter);
    AlinhaGrade(dbgPagamentos, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter);
    edID_Cliente->setFocus();
}

void FormBaixa::closeEvent(QCloseEvent *e)
{
    // While a run holds the window, closing is refused outright.
    if (ExecucaoEmCurso(this)) {
        e->ignore();
        return;
    }
    // decideFechamento receives apply and discard callbacks. The status panel is restored only
    // when the close goes ahead.
    decideFechamento(
        e, m_alterado, [this] { return aplica(); }, [this] { m_alterado = false; });
    if (e->isAccepted())
        RestauraPainelStatus();
}

bool FormBaixa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the client box looks up the name and moves focus to the load button, and the
        // key is consumed.
        if (o == edID_Cliente && enter) {
            nomeCliente();
            btnCarregar->setFocus();
            return true;
        }
        auto *grade = qobject_cast<QTableView *>(o);
        if (grade) {
            switch (k->key()) {
            case Qt::Key_F2:
                pesquisa(grade);
                return true;
            case Qt::Key_F3:
                filtra(grade);
                return true;
            case Qt::Key_F5:
                carrega();
                return true;
            case Qt::Key_Insert:
                insereNumero();
                return true;
            case Qt::Key_Delete: {
                auto *modelo = static_cast<ModeloBaixa *>(grade->model());
                ClientDataSet *ds = modelo->dataSet();
                // Delete on an empty list is consumed and does nothing.
                if (ds->isEmpty())
                    return true;
                // With no current index, row() is -1 and the row cleared is row 0.
                ds->setLinha(std::max(0, grade->currentIndex().row()));
                ds->edit();
                ds->setValor(QStringLiteral("NF"), QString());
                ds->post();
                return true;
            }
            case Qt::Key_Return:
            case Qt::Key_Enter:
            // Return, Enter and Space open the NF editor instead of moving the selection. Other
            // keys reach the grid, where AnyKeyPressed starts an edit.
            case Qt::Key_Space:
                editaNF(grade);
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void FormBaixa::editaNF(QTableView *grade)
{
    auto *modelo = static_cast<ModeloBaixa *>(grade->model());
    if (modelo->rowCount() == 0)
        return;
    // With no current cell, the NF cell of row 0 is edited.
    const int linha = std::max(0, grade->currentIndex().row());
    const QModelIndex nf =
        modelo->index(linha, modelo->dataSet()->indiceCampo(QStringLiteral("NF")));
    grade->setCurrentIndex(nf);
    grade->edit(nf);
}

void FormBaixa::nomeCliente()
{
    QString nome;
    executaComAviso(QStringLiteral("ABRIR A TABELA"), m_perfil.unidade, [&] {
        nome = nomeParte(bancoConectado(), edID_Cliente->text());
    });
    // An empty name, whether the client is not found or the lookup failed, shows the profile's
    // naoEncontrado text.
    edNome->setText(nome.isEmpty() ? m_perfil.naoEncontrado : nome);
}

std::optional<qint64> FormBaixa::cliente(bool avisa)
{
    // avisa decides whether an invalid client raises a warning and takes focus back to the client
    // box.
    const std::optional<qint64> c = clienteDaBaixa(edID_Cliente->text());
    if (!c && avisa) {
        mensagens().aviso(m_perfil.informeCliente);
        edID_Cliente->setFocus();
    }
    return c;
}

bool FormBaixa::carrega()
{
    // The order of checks is a running job, then a valid client, then the single-instance guard,
    // and only then the window lock.
    if (ExecucaoEmCurso(this))
        return false;
    const std::optional<qint64> c = cliente(true);
    if (!c)
        return false;
    ExecucaoUnica unica(m_perfil.classe + QStringLiteral("::carrega"));
    if (!unica.iniciada())
        return false;
    TravaExecucao trava(this);
    bool ok = true;
    try {
        carregaBaixa(
            bancoConectado(),
            m_perfil,
            {*c, cbAno->currentText().toInt(), cbMes->currentIndex() + 1, cbFaturados->isChecked()},
            m_registros,
            m_pagamentos);
    } catch (const Abortar &) {
        ok = false;
    } catch (const std::exception &e) {
        ok = false;
        const QString erro = textoErro(e).trimmed();
        mensagens().erro(textoSuporte(QStringLiteral("NA TABELA TEMPORÁRIA"), erro));
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        m_perfil.unidade + QStringLiteral(" - ERRO: ") + erro);
    }
    // This is cleared even when the load failed, so closing afterwards does not offer to apply the
    // reloaded lists.
    m_alterado = false;
    for (QTableView *g : {dbgRegistros, dbgPagamentos}) {
        g->resizeColumnsToContents();
        TitulosInteiros(g);
        const ClientDataSet &lista = g == dbgRegistros ? m_registros : m_pagamentos;
        // After columns are fitted to content, the NF column again takes the room left.
        g->horizontalHeader()->setSectionResizeMode(lista.indiceCampo(QStringLiteral("NF")),
                                                    QHeaderView::Stretch);
    }
    for (QTableView *g : {dbgRegistros, dbgPagamentos})
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 0));
    dbgRegistros->setFocus();
    return ok;
}

void FormBaixa::insereNumero()
{
    const std::optional<qint64> c = cliente(true);
    if (!c)
        return;
    const int iNF = m_registros.indiceCampo(QStringLiteral("NF"));
    const int linha = std::max(0, dbgRegistros->currentIndex().row());
    // The selected row's current number, or none on an empty list, is offered as the picker's
    // starting value.
    const QString atual =
        m_registros.isEmpty() ? QString() : m_registros.valorEm(linha, iNF).toString().trimmed();
    const auto nota = dialogoNF(*c, atual);
    if (!nota)
        return;
    // The chosen number is kept for aplica's confirmation question. numeroEmTodas then receives it
    // with both lists, and both are re-sorted.
    m_nrNFAtual = nota->second;
    numeroEmTodas(nota->second, m_registros, m_pagamentos);
    ordenaRegistrosBaixa(*m_perfil.lado, m_registros);
    ordenaPagamentosBaixa(*m_perfil.lado, m_pagamentos);
    m_alterado = true;
}

void FormBaixa::apagaNumeros()
{
    if (ExecucaoEmCurso(this))
        return;
    const std::optional<qint64> c = cliente(true);
    if (!c)
        return;
    bool feito = false;
    {
        // Released before the lists are loaded again.
        TravaExecucao trava(this);
        executaComAviso(m_perfil.acaoErroAplicar, m_perfil.unidade, [&] {
            const ResultadoApagar r = apagaNumerosNF(
                bancoConectado(), m_perfil, *c, m_registros, m_pagamentos, [](const QString &t) {
                    return mensagens().pergunta(t,
                                                Mensagens::Resposta::Nao,
                                                Mensagens::tituloPadrao(),
                                                false,
                                                Mensagens::Icone::Aviso) ==
                           Mensagens::Resposta::Sim;
                });
            feito = r.confirmado;
            avisaAlterados(r.alterados);
        });
    }
    // Both lists are reloaded only when the clearing was confirmed.
    if (feito) {
        m_alterado = false;
        carrega();
    }
}

bool FormBaixa::aplica()
{
    if (ExecucaoEmCurso(this))
        return false;
    const std::optional<qint64> c = cliente(true);
    if (!c)
        return false;
    // The question ends with the last chosen number, which is empty when none has been picked
    // since the window opened.
    if (mensagens().pergunta(m_perfil.perguntaAplicar + m_nrNFAtual +
                             QStringLiteral(" nos Processos selecionados?")) !=
        Mensagens::Resposta::Sim)
        return false;
    ExecucaoUnica unica(m_perfil.classe + QStringLiteral("::aplica"));
    if (!unica.iniciada())
        return false;
    bool ok = false;
    {
        TravaExecucao trava(this);
        // Both lists are posted so that a cell still being edited reaches the data sets before
        // aplicaBaixa reads them.
        m_registros.post();
        m_pagamentos.post();
        ok = executaComAviso(m_perfil.acaoErroAplicar, m_perfil.unidade, [&] {
            const ResultadoBaixa r = aplicaBaixa(
                bancoConectado(),
                m_perfil,
                *c,
                m_registros,
                m_pagamentos,
                [](const QString &t) {
                    return mensagens().pergunta(t) == Mensagens::Resposta::Sim;
                },
                [this, c](const QString &numero) -> std::optional<qint64> {
                    const auto n = dialogoNF(*c, numero);
                    if (!n)
                        return std::nullopt;
                    m_nrNFAtual = n->second;
                    return n->first;
                });
            // The run has ended (its transaction with it): what it left is told now, each list
            // one alone in its box or more in one window.
            mostraRecusas(r.naoBaixados,
                          QStringLiteral("Os %1 processos abaixo não foram baixados:")
                              .arg(r.naoBaixados.size()),
                          Mensagens::Icone::Aviso,
                          [](const QString &linha) {
                              mensagens().aviso(QStringLiteral("Processos não baixados:\r") +
                                                linha);
                          });
            avisaAlterados(r.alterados);
        });
    }
    // Only a successful run clears the unapplied flag. The lists are reloaded in every case once
    // the lock is released, and the result tells closeEvent whether applying worked.
    if (ok)
        m_alterado = false;
    carrega();
    return ok;
}

void FormBaixa::avisaAlterados(const QStringList &linhas)
{
    QStringList texto;
    // Each line is turned into the text for a row changed by another user before the whole list is
    // shown.
    for (const QString &l : linhas)
        texto << textoAlteradoPorOutroUsuario(l);
    mostraRecusas(texto,
                  QStringLiteral("Os %1 processos abaixo não foram alterados:").arg(texto.size()));
}

void FormBaixa::pesquisa(QTableView *grade)
{
    const LadoLote &l = *m_perfil.lado;
    const bool pagamento = grade == dbgPagamentos;
    PedidoPesquisa p;
    p.tabela = pagamento ? l.pagamento : l.registro;
    p.campoChave = pagamento ? l.chavePagamento : l.chave;
    p.origem = pagamento ? m_perfil.listaPagamentos : m_perfil.listaRegistros;
    if (pagamento)
        p.opcoes = {{QStringLiteral("Código do ") + l.sigla, l.chave},
                    {QStringLiteral("Número do ") + l.siglaPagamento, l.numeroPagamento},
                    {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO")}};
    else
        p.opcoes = opcoesPesquisaRegistro(l);
    const QString numero = pagamento ? l.numeroPagamento : l.numero;
    const QString data = pagamento ? l.dataRegistroPagamento : l.dataRegistro;
    // The lookup offers only rows that have a number and a registration date from 2016-01-01 to
    // today.
    p.filtro.texto = QStringLiteral("%1 IS NOT NULL AND %1 <> '' AND %2 BETWEEN :ini AND :fim")
                         .arg(numero, data);
    p.filtro.params = {{QStringLiteral("ini"), QDate(2016, 1, 1)},
                       {QStringLiteral("fim"), agora().date()}};
    const QString k = pesquisaChave(p);
    if (k.isEmpty())
        return;
    ClientDataSet &ds = pagamento ? m_pagamentos : m_registros;
    // If the key is not found in the list, the current row stays as it was and the editor opens on
    // it.
    if (ds.locate(p.campoChave, k, true))
        grade->setCurrentIndex(grade->model()->index(ds.linha(), 0));
    editaNF(grade);
}

void FormBaixa::filtra(QTableView *grade)
{
    // The filter acts on the list behind the grid that has focus.
    abreFiltro(grade == dbgPagamentos ? m_pagamentos : m_registros);
}

#include "moc_FormBaixa.cpp"
