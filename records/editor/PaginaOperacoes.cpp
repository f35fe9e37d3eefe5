/*
 * The operations page of a record editor. It shows a read-only grid of one reference's operations
 * over a client dataset, the fields of the selected operation, its classification panel and the
 * add, save, delete and leave buttons. recarrega opens the reference's rows and shows the first.
 * Picking a grid row moves the dataset cursor, and mostraOperacao fills the fields, locks
 * amendment rows and the NBS code under the currency lock, and signals the editor. salvar and
 * excluir check the screen, write through the record rules, emit totaisAlterados and reposition
 * with mostraNa. A new service code may import its template, which saves the operation before its
 * classifications are replaced. While m_mostrandoOp is set, the page is moving the cursor itself
 * and the grid's selection handler does nothing.
 */
#include "records/editor/PaginaOperacoes.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "batches/nucleo/LoteDigitado.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/didre/ProcVinc.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "records/nucleo/EditorRegistro_Regras.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableView>

namespace {

// Task labels handed to executaComAviso together with the page's unit for each guarded write,
// delete and read; a false return from it makes the callers stop.
const QString kGravarOperacao = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluirOperacao = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
const QString kLer = QStringLiteral("LER O REGISTRO DA TABELA");

// An empty box reads as 0, not as unreadable, so confereValor can total a cleared value. leTela
// still stores no value for it, because it checks the box's text itself. Text that does not parse
// with two decimals and a comma separator gives nullopt, which salvar refuses and confereValor
// skips.
std::optional<qint64> leValor(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return qint64(0);
    return leDecimal(t, 2, SeparadorDecimal::Virgula);
}

// mostraOperacao maps a stored mode m to index m - 1, so stored mode 3 lands on this index.
const int kModoPresencaComercial = 2; // combo index of mode 3, never on a RAS or an RVS

// The operations grid: amendment rows in green; the columns in the order and with the titles
// of the page, the technical ones hidden (see ajustaGrade).
class GradeOperacoes : public QIdentityProxyModel
{
public:
    // The dataset is only pointed to, not owned; the page's own m_cdsOp is passed and lives as
    // long as the page. The identity proxy keeps row numbers equal to the dataset's rows.
    GradeOperacoes(const ClientDataSet *cds, QObject *pai)
        : QIdentityProxyModel(pai)
        , m_cds(cds)
    {
    }
    // Only the text colour changes. A row whose ADITIVO holds -1, the same flag mostraOperacao
    // reads as an amendment, is drawn green. Every other role and row passes through unchanged.
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (papel == Qt::ForegroundRole && i.isValid()) {
            // The column is looked up on each call, because the grid is rebuilt on every open.
            // When the field is absent, no row is coloured.
            const int c = m_cds->indiceCampo(QStringLiteral("ADITIVO"));
            // The row check keeps the view from reading past the dataset when the two counts
            // differ for a moment.
            if (c >= 0 && i.row() < m_cds->recordCount() &&
                m_cds->valorEm(i.row(), c).toInt() == -1)
                return QColor(0x00, 0x80, 0x00);
        }
        return QIdentityProxyModel::data(i, papel);
    }

private:
    const ClientDataSet *m_cds;
};

// One grid column: the dataset field name and the title the DataSource shows for it.
struct ColunaGrade
{
    const char *campo;
    const char *titulo;
};
// The order here becomes the visual order of the grid's first columns. A field the query did not
// return is skipped without leaving a gap.
const ColunaGrade kColunasGrade[] = {{"ID_OPERACAO", "Operação"},
                                     {"ID_NBS", "NBS"},
                                     {"ID_PAIS", "País"},
                                     {"DATA_INICIO", "Data Início"},
                                     {"DATA_CONCLUSAO", "Data Conclusão"},
                                     {"VALOR", "Valor da Operação"},
                                     {"NR_ADITIVO", "Nº Aditivo"},
                                     {"DATA_ADITIVO", "Data Aditivo"}};
// Columns kept in the dataset but never shown. A name the table lacks is ignored.
const char *const kColunasOcultas[] = {"ID_RAS",
                                       "ID_RVS",
                                       "MODO_PRESTACAO",
                                       "DH_XML",
                                       "DH_XML_RETIF",
                                       "ADITIVO",
                                       "DH_XML_ADITIVO",
                                       "DH_XML_ADITIVO_RETIF",
                                       "RETIF_ADITIVO",
                                       "ID_SERVICO",
                                       "LOTE_ADITIVO",
                                       "LOTE_ADITIVO_RETIF",
                                       "CNPJ_EMPREGADOR",
                                       "EXCL_EMPREGADOR",
                                       "DATA_RETIF_ADITIVO",
                                       "INCLUSAO",
                                       "ALTERACAO",
                                       "ID_LOTE_ADITIVO",
                                       "ID_LOTE_ADITIVO_RETIF",
                                       "ARQ_XML_ADITIVO",
                                       "ARQ_XML_ADITIVO_RETIF",
                                       "ERRO_LOTE",
                                       "STATUS",
                                       // older columns no page shows
                                       "ID_ADITIVO",
                                       "OP_ADQ_EMPRESA"};

// Run after every open or refresh, since the columns come from a SELECT * and can differ between
// opens. For example, if ID_OPERACAO is logical column 3, its section is moved to visual place 0,
// then ID_NBS to 1, and so on. Columns not in kColunasGrade keep their relative order after these.
void ajustaGrade(QTableView *grade, const ClientDataSet &cds)
{
    QHeaderView *h = grade->horizontalHeader();
    int posicao = 0;
    for (const ColunaGrade &c : kColunasGrade) {
        const int logica = cds.indiceCampo(QLatin1String(c.campo));
        if (logica >= 0)
            h->moveSection(h->visualIndex(logica), posicao++);
    }
    // Unhides everything first, so that only the current list decides what is hidden.
    for (int i = 0; i < cds.fieldCount(); ++i)
        grade->setColumnHidden(i, false);
    for (const char *c : kColunasOcultas) {
        const int logica = cds.indiceCampo(QLatin1String(c));
        if (logica >= 0)
            grade->setColumnHidden(logica, true);
    }
    AlinhaGrade(grade, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    h->resizeSections(QHeaderView::ResizeToContents);
}

// An empty code gives an empty description and no read. A code not found, or a failed read that
// leaves m empty, gives the not-found text.
QString descricaoServico(const QString &codigo, const QString &unidade, QSqlDatabase db)
{
    if (codigo.trimmed().isEmpty())
        return {};
    std::optional<ServicoModelo> m;
    executaComAviso(kLer, unidade, [&] { m = leServicoModelo(db, codigo); });
    return m ? m->descricao : QStringLiteral("<Serviço não encontrado>");
}

} // namespace

// The dataset's name carries the side's sigla, for instance "cdsRAS_Operacao". The provider is set
// before the DataSource wraps the dataset, and the widgets are built before conecta wires them.
PaginaOperacoes::PaginaOperacoes(const Config &config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
    , m_lado(*config.lado)
    , m_cdsOp(QStringLiteral("cds") + config.lado->sigla + QStringLiteral("_Operacao"))
{
    setObjectName(QStringLiteral("tsOperacoes"));
    // The query runs on the same connection as banco(), so the page reads what the editor's writes
    // left there.
    m_sqlOp.setConexao(banco().connectionName());
    m_cdsOp.setProvider(&m_sqlOp);
    m_dsOp = new DataSource(&m_cdsOp, this);
    // The grid never edits. Every change goes through gravaOperacao and excluiOperacao, and the
    // rows are then re-read.
    m_dsOp->setSomenteLeitura(true);
    for (const ColunaGrade &c : kColunasGrade)
        m_dsOp->setTitulo(QLatin1String(c.campo), QString::fromUtf8(c.titulo));
    // A null value shows blank rather than a formatted zero.
    m_dsOp->setFormatador(QStringLiteral("VALOR"), [](const QVariant &v) {
        return v.isNull() ? QString() : formataDinheiro(v);
    });
    for (const char *c : {"DATA_INICIO", "DATA_CONCLUSAO", "DATA_ADITIVO"})
        m_dsOp->setFormatador(QLatin1String(c),
                              [](const QVariant &v) { return TextoDaData(v.toDate()); });

    auto *g = new QGridLayout(this);
    montaGrade(g);
    // Rows 0 to 2 hold the title, the grid and the legend, so the fields start at grid row 3.
    int l = montaCampos(g, 3);
    l = montaBotoes(g, l);

    PainelEnquadramento::Config enquadramento;
    enquadramento.lado = &m_lado;
    enquadramento.retificacao = m_config.retificacao;
    enquadramento.unidade = m_config.unidade;
    // Disabled until mostraOperacao gives it a stored operation; limpaOperacao disables it again.
    pnlEnquadramento = new PainelEnquadramento(enquadramento, this);
    pnlEnquadramento->setEnabled(false);
    g->addWidget(pnlEnquadramento, l++, 0, 1, 4);
    // Leaving from the classification panel does what the page's own Sair button does.
    connect(pnlEnquadramento, &PainelEnquadramento::sair, this, &PaginaOperacoes::sair);

    // This comes after montaCampos, which creates the combo. conecta comes last because it needs
    // the grid's selection model, which exists only once setModel has run in montaGrade.
    montaModoPrestacao();
    conecta();
}

void PaginaOperacoes::montaGrade(QGridLayout *g)
{
    lbRetif_Operacoes =
        RotuloDestaque(this, QStringLiteral("lbRetif_Operacoes"), QStringLiteral("RETIFICAÇÃO"));
    lbRetif_Operacoes->setVisible(m_config.retificacao);
    g->addWidget(lbRetif_Operacoes, 0, 3, Qt::AlignRight);

    auto *rotuloGrade = new QLabel(
        QStringLiteral("Operações Cadastradas Neste ") + m_lado.sigla + QLatin1Char(':'), this);
    g->addWidget(rotuloGrade, 0, 0, 1, 2);
    grdOperacoes = new QTableView(this);
    grdOperacoes->setObjectName(QStringLiteral("dbgOperacao"));
    // The colouring proxy sits between the DataSource and the view, so the titles and formatters
    // still apply.
    auto *verde = new GradeOperacoes(&m_cdsOp, this);
    verde->setSourceModel(m_dsOp);
    grdOperacoes->setModel(verde);
    grdOperacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOperacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOperacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's key presses go to eventFilter, which maps them to the page's buttons.
    grdOperacoes->installEventFilter(this);
    g->addWidget(grdOperacoes, 1, 0, 1, 4);
    // The list takes the room the page has beyond its fields: a few rows at the least, more on
    // a taller window.
    g->setRowStretch(1, 1);
    // The minimum height is the header plus four rows plus both frame edges, so a short window
    // still shows four operations.
    grdOperacoes->setMinimumHeight(grdOperacoes->horizontalHeader()->sizeHint().height() +
                                   4 * grdOperacoes->verticalHeader()->defaultSectionSize() +
                                   2 * grdOperacoes->frameWidth());
    auto *legenda = new QLabel(QStringLiteral("Operações em Verde: Aditivos"), this);
    legenda->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    g->addWidget(legenda, 2, 0, 1, 2);
}

// Returns the next free grid row. Both lambdas capture l by reference: par fills two cells of the
// current row without advancing, while linhaCodigo advances. Starting at 3: operation and
// reference on row 3, service on 4, NBS on 5, country on 6, mode and value on 7, dates on 8, and
// the employer on 9 when present. The return value is 9, or 10 with the employer.
int PaginaOperacoes::montaCampos(QGridLayout *g, int l)
{
    QWidget *p = this;
    const auto par = [&](const QString &rotulo, QWidget *campo, int coluna) {
        g->addWidget(new QLabel(rotulo, p), l, coluna);
        g->addWidget(campo, l, coluna + 1);
    };
    // A code, its lookup and its description on one line of the grid's full width.
    const auto linhaCodigo =
        [&](const QString &rotulo, QLineEdit *cod, QPushButton *b, QLineEdit *nome) {
            g->addWidget(new QLabel(rotulo, p), l, 0);
            auto *h = new QHBoxLayout;
            cod->setMaximumWidth(120);
            b->setMaximumWidth(30);
            h->addWidget(cod);
            h->addWidget(b);
            h->addWidget(nome, 1);
            g->addLayout(h, l++, 1, 1, 3);
        };
    dbeID_Operacao = CaixaTexto(p, "dbeID_Operacao", true);
    dbeID_Registro_Operacao =
        CaixaTexto(p, QStringLiteral("dbeID_") + m_lado.sigla + QStringLiteral("_Operacao"), true);
    par(QStringLiteral("Nº Operação:"), dbeID_Operacao, 0);
    par(QStringLiteral("Referência ") + m_lado.sigla + QLatin1Char(':'),
        dbeID_Registro_Operacao,
        2);
    ++l;
    dbeID_Servico = CaixaTexto(p, "dbeID_Servico");
    dbeID_Servico->setMaxLength(20);
    btnPesquisa_Servico = BotaoPesquisa(p, "btnPesquisa_Servico");
    edServico = CaixaTexto(p, "edServico", true);
    linhaCodigo(QStringLiteral("Cód. Serviço:"), dbeID_Servico, btnPesquisa_Servico, edServico);
    dbeID_NBS = CaixaTexto(p, "dbeID_NBS");
    CaixaMascarada(dbeID_NBS, QStringLiteral("9.9999.99.99;_")); // stored as its 9 digits
    btnPesquisa_NBS = BotaoPesquisa(p, "btnPesquisa_NBS");
    edNBS = CaixaTexto(p, "edNBS", true);
    linhaCodigo(QStringLiteral("Código NBS:"), dbeID_NBS, btnPesquisa_NBS, edNBS);
    dbeID_Pais = CaixaTexto(p, "dbeID_Pais");
    dbeID_Pais->setMaxLength(3);
    btnPesquisa_Pais = BotaoPesquisa(p, "btnPesquisa_Pais");
    edPais = CaixaTexto(p, "edPais", true);
    linhaCodigo(QStringLiteral("País Destino:"), dbeID_Pais, btnPesquisa_Pais, edPais);
    cbModoPrestacao = new QComboBox(p);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    par(QStringLiteral("Modo Prestação:"), cbModoPrestacao, 0);
    dbeValor = CaixaTexto(p, "dbeValor");
    dbeValor->setAlignment(Qt::AlignRight);
    g->addWidget(lbValor = new QLabel(QStringLiteral("Valor:"), p), l, 2);
    g->addWidget(dbeValor, l, 3);
    ++l;
    dbeData_Inicio = CaixaTexto(p, "dbeData_Inicio");
    CaixaDeData(dbeData_Inicio);
    dbeData_Conclusao = CaixaTexto(p, "dbeData_Conclusao");
    CaixaDeData(dbeData_Conclusao);
    par(QStringLiteral("Data Início:"), dbeData_Inicio, 0);
    par(QStringLiteral("Data Conclusão:"), dbeData_Conclusao, 2);
    ++l;
    // The employer box and its button exist only for a side whose profile asks for them. Every
    // later use first checks them against null.
    if (m_config.empregador) {
        dbeCNPJ_Empregador = CaixaTexto(p, "dbeCNPJ_Empregador");
        // Stored as its 14 digits.
        CaixaMascarada(dbeCNPJ_Empregador, QStringLiteral("99.999.999/9999-99;_"));
        btnExcluir_Empregador =
            BotaoTexto(p, "btnExcluir_Empregador", QStringLiteral("Excluir Empregador"));
        par(QStringLiteral("CNPJ Empregador:"), dbeCNPJ_Empregador, 0);
        g->addWidget(btnExcluir_Empregador, l++, 2);
    }
    return l;
}

// Returns the row after the button bar. The bar is kept in m_botoes so further buttons can be
// placed in it.
int PaginaOperacoes::montaBotoes(QGridLayout *g, int l)
{
    QWidget *p = this;
    auto *botoes = new QHBoxLayout;
    btnIncluir_Operacao = BotaoTexto(p, "btnIncluir_Operacao", QStringLiteral("&Incluir"));
    btnSalvar_Operacao = BotaoTexto(p, "btnSalvar_Operacao", QStringLiteral("&Salvar"));
    btnExcluir_Operacao = BotaoTexto(p, "btnExcluir_Operacao", QStringLiteral("&Excluir"));
    // The linked DI/RE numbers belong to a stored operation: the button waits for its save.
    btnProc_Vinc = BotaoTexto(p, "btnProc_Vinc", QStringLiteral("&Movim. Temp. de Bens"));
    btnProc_Vinc->setToolTip(QStringLiteral("Inserir / Alterar Processos Vinculados"));
    btnProc_Vinc->setEnabled(false);
    botoes->addWidget(btnProc_Vinc);
    botoes->addStretch();
    btnSair_Operacao = BotaoTexto(p, "btnSair_Operacao", QStringLiteral("Sai&r"));
    for (QPushButton *b :
         {btnIncluir_Operacao, btnSalvar_Operacao, btnExcluir_Operacao, btnSair_Operacao})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);
    m_botoes = botoes;
    return l;
}

void PaginaOperacoes::montaModoPrestacao()
{
    // Mode 3 is listed, drawn grey and cannot be chosen on a RAS or an RVS.
    EncheComboModoPrestacao(cbModoPrestacao);
    // Guarded, since the combo may hold fewer entries than the index.
    if (cbModoPrestacao->count() > kModoPresencaComercial) {
        cbModoPrestacao->setItemData(kModoPresencaComercial, QColor(Qt::gray), Qt::ForegroundRole);
        // With a QStandardItemModel, a zero in this role clears the item's flags, so the entry
        // cannot be picked with the mouse.
        cbModoPrestacao->setItemData(kModoPresencaComercial, 0, Qt::UserRole - 1); // not selectable
    }
    // If the index is still reached, by the keyboard or by code such as a service template with
    // mode 3, the choice falls back to none.
    connect(cbModoPrestacao, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == kModoPresencaComercial)
            cbModoPrestacao->setCurrentIndex(-1);
    });
}

void PaginaOperacoes::conecta()
{
    for (QLineEdit *e : {dbeID_Servico, dbeID_NBS, dbeID_Pais})
        e->installEventFilter(this);
    connect(dbeID_Servico, &QLineEdit::editingFinished, this, &PaginaOperacoes::servicoSaida);
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, &PaginaOperacoes::nbsSaida);
    connect(dbeID_Pais, &QLineEdit::editingFinished, this, &PaginaOperacoes::paisSaida);
    MaiusculasAoDigitar(dbeID_Servico); // service codes are kept in capitals
    connect(btnPesquisa_Servico, &QPushButton::clicked, this, &PaginaOperacoes::pesquisaServico);
    connect(btnPesquisa_NBS, &QPushButton::clicked, this, &PaginaOperacoes::pesquisaNBS);
    connect(btnPesquisa_Pais, &QPushButton::clicked, this, &PaginaOperacoes::pesquisaPais);

    // When the user picks a row, an unsaved new operation is dropped before the cursor moves.
    // While the page moves the cursor itself (m_mostrandoOp), nothing runs, so selectRow in
    // mostraOperacao does not re-enter it.
    connect(grdOperacoes->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                if (!atual.isValid() || m_mostrandoOp)
                    return;
                if (m_cdsOp.estado() == ClientDataSet::Estado::Inserindo)
                    m_cdsOp.cancel();
                m_cdsOp.setLinha(atual.row());
                mostraOperacao();
            });
    connect(btnIncluir_Operacao, &QPushButton::clicked, this, &PaginaOperacoes::incluir);
    connect(btnSalvar_Operacao, &QPushButton::clicked, this, [this] { salvar(); });
    connect(btnSair_Operacao, &QPushButton::clicked, this, &PaginaOperacoes::sair);
    connect(btnExcluir_Operacao, &QPushButton::clicked, this, &PaginaOperacoes::excluir);
    // Opens the linked DI/RE numbers of the operation under the cursor. The button is enabled only
    // once a stored operation is shown.
    connect(btnProc_Vinc, &QPushButton::clicked, this, [this] {
        const int op = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
        abreProcVinc({&m_lado, m_ref, op, m_config.retificacao}, this);
    });
    connect(dbeValor, &QLineEdit::editingFinished, this, &PaginaOperacoes::confereValor);
    connect(dbeData_Inicio, &QLineEdit::editingFinished, this, &PaginaOperacoes::confereDataInicio);
    connect(dbeData_Conclusao,
            &QLineEdit::editingFinished,
            this,
            &PaginaOperacoes::confereDataConclusao);
    // Excluding the employer only sets a flag and locks the box. leTela carries the flag into the
    // next save. Nothing happens with no CNPJ digits or no rows.
    if (btnExcluir_Empregador)
        connect(btnExcluir_Empregador, &QPushButton::clicked, this, [this] {
            if (soDigitos(dbeCNPJ_Empregador->text()).isEmpty() || m_cdsOp.isEmpty())
                return;
            m_empregadorExcluido = true; // stored with the operation
            dbeCNPJ_Empregador->setEnabled(false);
            btnExcluir_Empregador->setEnabled(false);
        });
}

// Keys on the grid become button actions. Enter in a code field runs its leaving step and moves to
// the next field. Every other event goes to the default handler.
bool PaginaOperacoes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    if (objeto == grdOperacoes) {
        // The grid's keys do what the page's buttons do, refused where those are.
        return TeclaDeBotoes(k, btnIncluir_Operacao, btnExcluir_Operacao);
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return QWidget::eventFilter(objeto, evento);
    // Enter processes the code once and moves to one named field.
    if (objeto == dbeID_Servico) {
        servicoSaida();
        const QSignalBlocker semSaida(dbeID_Servico); // leaving it now: already run
        dbeID_NBS->setFocus();
        return true;
    }
    // There is no blocker here or for the country. Their leaving step only refreshes a
    // description, so running it twice on the focus change does no harm.
    if (objeto == dbeID_NBS) {
        nbsSaida();
        dbeID_Pais->setFocus();
        return true;
    }
    if (objeto == dbeID_Pais) {
        paisSaida();
        cbModoPrestacao->setFocus();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void PaginaOperacoes::setSimboloMoeda(const QString &simbolo)
{
    lbValor->setText(QStringLiteral("Valor: ") + simbolo);
}

// Closes the rows and forgets the reference. The buttons are left as they are until recarrega
// calls habilitaOperacoes.
void PaginaOperacoes::reinicia()
{
    m_cdsOp.close();
    m_ref.clear();
    limpaOperacao();
}

// The guard covers the close and open, so the selection changes they cause do not move the cursor
// or re-show a row. With an empty reference the dataset stays closed and the fields are cleared.
// Rows come ordered by number, so the first one shown is the lowest.
void PaginaOperacoes::recarrega(const QString &ref)
{
    m_ref = ref;
    m_mostrandoOp = true;
    m_cdsOp.close();
    m_sqlOp.setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :id ORDER BY ID_OPERACAO")
                               .arg(m_lado.operacao, m_lado.chave));
    m_sqlOp.setParam(QStringLiteral("id"), ref);
    if (!ref.isEmpty()) {
        m_cdsOp.open();
        ajustaGrade(grdOperacoes, m_cdsOp);
    }
    m_mostrandoOp = false;
    dbeID_Registro_Operacao->setText(ref);
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty()) {
        m_cdsOp.first();
        mostraOperacao();
    } else {
        limpaOperacao();
    }
    habilitaOperacoes();
}

// Shows the current row again so that the amendment and currency locks are worked out anew, and
// refreshes the buttons.
void PaginaOperacoes::reaplicaTravas()
{
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty())
        mostraOperacao();
    habilitaOperacoes();
}

void PaginaOperacoes::habilitaOperacoes()
{
    // Rectification mode adds no operations and deletes none: amendments are added in the
    // amendment editor.
    btnIncluir_Operacao->setEnabled(!m_config.retificacao);
    // Delete needs a shown row and is off in rectification mode. Without a row, the employer
    // exclusion is switched off too.
    const bool temOperacao = m_cdsOp.ativo() && !m_cdsOp.isEmpty();
    btnExcluir_Operacao->setEnabled(!m_config.retificacao && temOperacao);
    if (!temOperacao && btnExcluir_Empregador)
        btnExcluir_Empregador->setEnabled(false);
}

// Also forgets the remembered service and the employer exclusion, so a following save starts from
// neither.
void PaginaOperacoes::limpaOperacao()
{
    for (QLineEdit *e : {dbeID_Operacao,
                         dbeID_Servico,
                         dbeID_NBS,
                         dbeID_Pais,
                         dbeData_Inicio,
                         dbeData_Conclusao,
                         dbeValor,
                         edServico,
                         edNBS,
                         edPais})
        e->clear();
    if (dbeCNPJ_Empregador)
        dbeCNPJ_Empregador->clear();
    cbModoPrestacao->setCurrentIndex(-1);
    m_servicoLembrado.clear();
    m_empregadorExcluido = false;
    pnlEnquadramento->setOperacao({}, 0);
    pnlEnquadramento->setEnabled(false);
    btnProc_Vinc->setEnabled(false);
}

// The NBS box is left out: mostraOperacao enables it, and its lookup, from both the amendment flag
// and the currency lock.
void PaginaOperacoes::habilitaCampos(bool habilita)
{
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Servico),
                       static_cast<QWidget *>(btnPesquisa_Servico),
                       static_cast<QWidget *>(edServico),
                       static_cast<QWidget *>(btnPesquisa_NBS),
                       static_cast<QWidget *>(edNBS),
                       static_cast<QWidget *>(dbeID_Pais),
                       static_cast<QWidget *>(btnPesquisa_Pais),
                       static_cast<QWidget *>(edPais),
                       static_cast<QWidget *>(cbModoPrestacao),
                       static_cast<QWidget *>(dbeData_Inicio),
                       static_cast<QWidget *>(dbeData_Conclusao),
                       static_cast<QWidget *>(dbeValor),
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(habilita);
}

// Called with the cursor already on the row. Under the guard it fills the boxes from the row, maps
// the mode, locks an amendment and emits operacaoMostrada. It then points the classification panel
// at the operation and reads the currency lock that governs the NBS code.
void PaginaOperacoes::mostraOperacao()
{
    if (!m_cdsOp.ativo() || m_cdsOp.isEmpty()) {
        limpaOperacao();
        return;
    }
    m_mostrandoOp = true;
    // A pending employer exclusion belongs to the row that was shown before and is dropped here.
    m_empregadorExcluido = false;
    const auto v = [this](const char *c) {
        return m_cdsOp.valor(QLatin1String(c));
    };
    const int numero = v("ID_OPERACAO").toInt();
    dbeID_Operacao->setText(v("ID_OPERACAO").toString());
    dbeID_Servico->setText(v("ID_SERVICO").toString());
    m_servicoLembrado = v("ID_SERVICO").toString().trimmed();
    dbeID_NBS->setText(v("ID_NBS").toString());
    dbeID_Pais->setText(v("ID_PAIS").toString());
    const int modo = v("MODO_PRESTACAO").toInt();
    // Stored 1, 2 and 4 become indexes 0, 1 and 3. Stored 3, 0 or anything outside 1..4 shows no
    // mode.
    cbModoPrestacao->setCurrentIndex(modo >= 1 && modo <= 4 && modo != 3 ? modo - 1 : -1);
    dbeData_Inicio->setText(TextoDaData(v("DATA_INICIO").toDate()));
    dbeData_Conclusao->setText(TextoDaData(v("DATA_CONCLUSAO").toDate()));
    dbeValor->setText(v("VALOR").isNull() ? QString() : formataDinheiro(v("VALOR")));
    if (dbeCNPJ_Empregador)
        dbeCNPJ_Empregador->setText(v("CNPJ_EMPREGADOR").toString());
    const bool aditivo = v("ADITIVO").toInt() == -1;
    // Amendment rows belong to the amendment editor: shown, never changed here.
    habilitaCampos(!aditivo);
    emit operacaoMostrada(aditivo);
    edServico->setText(descricaoServico(dbeID_Servico->text(), m_config.unidade, banco()));
    edNBS->setText(
        descricaoNaTela(DescricaoServico::NBS, soDigitos(dbeID_NBS->text()), m_config.unidade));
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), m_config.unidade));
    // The classifications follow the selected operation; an amendment's are changed in the
    // amendment editor.
    pnlEnquadramento->setEnabled(true);
    pnlEnquadramento->setOperacao(m_ref, numero);
    btnProc_Vinc->setEnabled(true);
    pnlEnquadramento->setBloqueado(aditivo);
    const bool exclEmpregador = v("EXCL_EMPREGADOR").toInt() == -1;
    if (dbeCNPJ_Empregador) {
        dbeCNPJ_Empregador->setEnabled(!aditivo && !exclEmpregador);
        // The employer can be excluded only in rectification mode, on a non-amendment row that is
        // not excluded already.
        btnExcluir_Empregador->setEnabled(m_config.retificacao && !aditivo && !exclEmpregador);
    }
    // The selection bar is green while an amendment is selected, matching the row's text colour.
    grdOperacoes->setStyleSheet(aditivo ? QStringLiteral("selection-background-color: green;")
                                        : QString());
    grdOperacoes->selectRow(m_cdsOp.linha());
    m_mostrandoOp = false;
    // The lock follows the selected operation.
    executaComAviso(
        kLer, m_config.unidade, [&] { m_travaNBS = moedaTravada(banco(), m_lado, m_ref, numero); });
    emit moedaBloqueada(m_travaNBS);
    dbeID_NBS->setEnabled(!aditivo && !m_travaNBS);
    btnPesquisa_NBS->setEnabled(!aditivo && !m_travaNBS);
}

void PaginaOperacoes::incluir()
{
    // No operations without a loaded reference, in rectification mode, or on a closed dataset.
    if (m_ref.isEmpty() || m_config.retificacao || !m_cdsOp.ativo())
        return;
    // A pending insert or edit is dropped, so only one new row exists at a time.
    if (m_cdsOp.estado() != ClientDataSet::Estado::Navegando)
        m_cdsOp.cancel();
    int numero = 0;
    // The number shown; the save stores the next free one, should another workstation take it.
    if (!executaComAviso(kGravarOperacao, m_config.unidade, [&] {
            numero = proximaOperacao(banco(), m_lado, m_ref);
        }))
        return;
    m_mostrandoOp = true;
    // The guard keeps the selection change caused by the append from cancelling the new row.
    m_cdsOp.append();
    m_cdsOp.setValor(m_lado.chave, m_ref);
    m_cdsOp.setValor(QStringLiteral("ID_OPERACAO"), numero);
    m_mostrandoOp = false;
    // This also clears dbeID_Operacao, so the number is written back after it.
    limpaOperacao(); // the classifications wait for the first save
    dbeID_Operacao->setText(QString::number(numero));
    // Enabled explicitly, because the row shown before may have been an amendment with its fields
    // locked.
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Servico),
                       static_cast<QWidget *>(btnPesquisa_Servico),
                       static_cast<QWidget *>(dbeID_NBS),
                       static_cast<QWidget *>(btnPesquisa_NBS),
                       static_cast<QWidget *>(dbeID_Pais),
                       static_cast<QWidget *>(btnPesquisa_Pais),
                       static_cast<QWidget *>(cbModoPrestacao),
                       static_cast<QWidget *>(dbeData_Inicio),
                       static_cast<QWidget *>(dbeData_Conclusao),
                       static_cast<QWidget *>(dbeValor),
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(true);
    if (dbeCNPJ_Empregador)
        dbeCNPJ_Empregador->setEnabled(true);
    dbeID_Servico->setFocus();
}

// The stored values of the row under the cursor. A new row gives nullopt, which gravaOperacao
// receives as having no stored operation.
std::optional<OperacaoDados> PaginaOperacoes::operacaoLida() const
{
    if (m_cdsOp.estado() == ClientDataSet::Estado::Inserindo)
        return std::nullopt; // never stored
    return operacaoDaLinha([this](const QString &coluna) { return m_cdsOp.valor(coluna); });
}

// Starts from the stored values, so columns the page does not show keep theirs. A combo with no
// choice stores mode 0. An unreadable date becomes a null QDate, which salvar has refused already.
// An employer exclusion that is already stored stays set.
OperacaoDados PaginaOperacoes::leTela(const std::optional<OperacaoDados> &lida, qint64 valor) const
{
    OperacaoDados d = lida.value_or(OperacaoDados{});
    d.numero = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
    d.servico = dbeID_Servico->text().trimmed();
    d.nbs = soDigitos(dbeID_NBS->text());
    d.pais = dbeID_Pais->text().trimmed();
    d.modo = cbModoPrestacao->currentIndex() + 1;
    d.inicio = DataDigitada(dbeData_Inicio).value_or(QDate());
    d.conclusao = DataDigitada(dbeData_Conclusao).value_or(QDate());
    d.valor = dbeValor->text().trimmed().isEmpty() ? std::nullopt : std::optional<qint64>(valor);
    if (dbeCNPJ_Empregador)
        d.cnpjEmpregador = soDigitos(dbeCNPJ_Empregador->text());
    d.empregadorExcluido = d.empregadorExcluido || m_empregadorExcluido;
    return d;
}

// Drops a pending insert or edit, re-reads the rows and puts the cursor on the given number. A
// number of 0, or one that is no longer there, falls back to the first row.
void PaginaOperacoes::mostraNa(int numero)
{
    m_mostrandoOp = true;
    if (m_cdsOp.estado() != ClientDataSet::Estado::Navegando)
        m_cdsOp.cancel();
    executaComAviso(kLer, m_config.unidade, [&] {
        m_cdsOp.refresh();
        ajustaGrade(grdOperacoes, m_cdsOp);
        if (numero == 0 || !m_cdsOp.locate(QStringLiteral("ID_OPERACAO"), numero))
            m_cdsOp.first();
    });
    m_mostrandoOp = false;
    mostraOperacao();
}

// The checks run in order: value, both dates, then NBS. The first one to fail warns and focuses
// its box, and nothing is written.
bool PaginaOperacoes::salvar()
{
    if (m_ref.isEmpty() || !m_cdsOp.ativo() || m_cdsOp.isEmpty())
        return false;
    const std::optional<qint64> valor = leValor(dbeValor);
    if (!valor) {
        mensagens().aviso(QStringLiteral("Valor inválido!"));
        dbeValor->setFocus();
        return false;
    }
    // A date that is no date (31/02/2024) is refused, never stored as none.
    for (QLineEdit *data : {dbeData_Inicio, dbeData_Conclusao})
        if (!DataDigitada(data)) {
            mensagens().aviso(TextoDataInvalida);
            data->setFocus();
            return false;
        }
    // The registry refuses an operation without a known NBS code: it is not saved either.
    if (const QString recusa = recusaNBS(soDigitos(dbeID_NBS->text()), m_config.unidade);
        !recusa.isEmpty()) {
        mensagens().aviso(recusa);
        if (dbeID_NBS->isEnabled())
            dbeID_NBS->setFocus();
        return false;
    }
    // Taken before the write, because mostraNa afterwards leaves the dataset browsing.
    const bool editando = m_cdsOp.estado() != ClientDataSet::Estado::Inserindo;
    OperacaoGravada g;
    const bool ok = executaComAviso(kGravarOperacao, m_config.unidade, [&] {
        const std::optional<OperacaoDados> lida = operacaoLida();
        // The stored row is read inside the guarded write, so a failed read also counts as a
        // failed save.
        g = gravaOperacao(banco(), m_lado, m_ref, leTela(lida, *valor), lida, m_config.retificacao);
    });
    if (!ok)
        return false;
    // Only an operation that already existed is offered the single payment update; a new one has
    // none to match.
    if (editando)
        perguntaPagamentoUnico(g.numero, *valor);
    emit totaisAlterados();
    // Repositions on the number the write returned, which can differ from the one incluir showed.
    mostraNa(g.numero);
    habilitaOperacoes();
    GravaLogTabela(m_lado.sigla,
                   m_ref,
                   QStringLiteral("Inclusão/Alteração de Operação: ") + QString::number(g.numero));
    MostraStatus(QStringLiteral("Operação ") + QString::number(g.numero) + QStringLiteral(" do ") +
                 m_lado.sigla + QLatin1Char(' ') + m_ref + QStringLiteral(" gravada com êxito!"));
    return true;
}

// No single payment row, or a failed read, means no question. The default answer is No, and
// success is reported only when the update changed something.
void PaginaOperacoes::perguntaPagamentoUnico(int numero, qint64 valor)
{
    std::optional<PagamentoUnico> p;
    executaComAviso(
        kLer, m_config.unidade, [&] { p = pagamentoUnico(banco(), m_lado, m_ref, numero); });
    if (!p || mensagens().pergunta(QStringLiteral("Deseja atualizar o ") + m_lado.siglaPagamento +
                                       QLatin1Char(' ') + p->idRp +
                                       QStringLiteral(" referente a esta operação?"),
                                   Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    bool mudou = false;
    if (executaComAviso(
            kGravarOperacao,
            m_config.unidade,
            [&] { mudou = atualizaPagamentoUnico(banco(), m_lado, m_ref, numero, *p, valor); }) &&
        mudou)
        mensagens().informacao(m_lado.siglaPagamento + QLatin1Char(' ') + p->idRp +
                               QStringLiteral(" atualizado com êxito!"));
}

// Checks run in order: the rules' refusal first, then the confirmation, whose default is No.
void PaginaOperacoes::excluir()
{
    const QString ref = m_ref;
    const QString numero = dbeID_Operacao->text().trimmed();
    if (ref.isEmpty() || numero.isEmpty() || m_config.retificacao || !m_cdsOp.ativo())
        return;
    QString recusa;
    if (!executaComAviso(kExcluirOperacao, m_config.unidade, [&] {
            recusa = recusaExclusaoOperacao(banco(), m_lado, ref, numero.toInt());
        }))
        return;
    if (!recusa.isEmpty())
        return mensagens().aviso(recusa);
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir a Operação ") + numero +
                                         QStringLiteral("\r") +
                                         QStringLiteral("Confirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluirOperacao, m_config.unidade, [&] {
        // A row still being inserted was never stored, so cancelling it is the whole deletion.
        if (m_cdsOp.estado() == ClientDataSet::Estado::Inserindo) {
            m_cdsOp.cancel(); // never saved
            return;
        }
        if (m_cdsOp.estado() == ClientDataSet::Estado::Editando)
            m_cdsOp.cancel();
        excluiOperacao(banco(),
                       m_lado,
                       ref,
                       m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt(),
                       excluiDosLotes);
    });
    if (!ok)
        return;
    // With the last operation gone the totals are stored as 0 and the recomputed paid value.
    emit totaisAlterados();
    // The deleted number is gone, so the cursor returns to the first row, or to none.
    mostraNa(0);
    habilitaOperacoes();
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Operação Vinculada ao ") + m_lado.sigla +
                        QLatin1Char(' ') + ref + QStringLiteral(": ") + numero);
    GravaLogTabela(m_lado.sigla, ref, QStringLiteral("Exclusão de Operação: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" do ") + m_lado.sigla +
                 QLatin1Char(' ') + ref + QStringLiteral(" excluída com êxito!"));
}

// Sums every stored operation except the one on screen, which is counted at the typed value. For
// example, with rows 1 at 1000 and 2 at 500, typing 700 on row 2 gives 1700, and a paid value of
// 1800 warns. Unreadable text, no reference or a closed dataset do nothing, and a failed read of
// the paid value emits nothing.
void PaginaOperacoes::confereValor()
{
    const QString ref = m_ref;
    const std::optional<qint64> valor = leValor(dbeValor);
    if (ref.isEmpty() || !valor || !m_cdsOp.ativo())
        return;
    // The stored operations with the one on screen counted at its edited value.
    qint64 total = *valor;
    const int atual = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
    // Rows are told apart by number, not by position, so the edited row is skipped wherever the
    // cursor sits. A null value adds 0.
    for (int i = 0; i < m_cdsOp.recordCount(); ++i)
        if (m_cdsOp.valorEm(i, m_cdsOp.indiceCampo(QStringLiteral("ID_OPERACAO"))).toInt() != atual)
            total +=
                decimalDoValor(m_cdsOp.valorEm(i, m_cdsOp.indiceCampo(QStringLiteral("VALOR"))), 2)
                    .value_or(0);
    qint64 pago = 0;
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                         m_config.unidade,
                         [&] { pago = valorPagamentos(banco(), m_lado, ref); }))
        return;
    emit totalEmEdicao(total);
    if (pago > total) {
        mensagens().aviso(m_config.avisoValorPagamentos);
        dbeValor->setFocus();
    }
}

// Only warns; the date is kept. The payment date limit is a per-side setting.
void PaginaOperacoes::confereDataInicio()
{
    const bool limita = Ajustes::limitaDataPagamento(m_lado.sigla);
    const QString aviso = avisoDataInicio(DataDaCaixa(dbeData_Inicio), agora().date(), limita);
    AvisaNoCampo(aviso, dbeData_Inicio);
}

// Compares the two boxes as they stand, so a missing start date is left to avoidDataConclusao.
void PaginaOperacoes::confereDataConclusao()
{
    const QString aviso =
        avisoDataConclusao(DataDaCaixa(dbeData_Inicio), DataDaCaixa(dbeData_Conclusao));
    AvisaNoCampo(aviso, dbeData_Conclusao);
}

// ---- service template and code lookups -----------------------------------------------------

void PaginaOperacoes::nbsSaida()
{
    edNBS->setText(
        descricaoNaTela(DescricaoServico::NBS, soDigitos(dbeID_NBS->text()), m_config.unidade));
}

void PaginaOperacoes::paisSaida()
{
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), m_config.unidade));
}

// Puts back the operation's stored service code and its description.
void PaginaOperacoes::restauraServico()
{
    dbeID_Servico->setText(m_servicoLembrado);
    edServico->setText(descricaoServico(m_servicoLembrado, m_config.unidade, banco()));
}

// A code equal to the stored one, or a blank box, only refreshes the description. A new code is
// read as a template; if it is not found, the code stays with the not-found text. Declining the
// import or the template's currency restores the stored code. An accepted code fills NBS, country
// and mode, then saves the operation and replaces its classifications.
void PaginaOperacoes::servicoSaida()
{
    // The questions' windows take the focus from the field: leaving it so runs nothing again.
    if (m_conferindoServico || !m_cdsOp.ativo() || m_cdsOp.isEmpty() || !dbeID_Servico->isEnabled())
        return;
    // The flag is reset on every return, so only the re-entry caused by the question windows is
    // skipped.
    const QScopedValueRollback conferindo(m_conferindoServico, true);
    const QString codigo = dbeID_Servico->text().trimmed().toUpper();
    if (codigo.isEmpty() || codigo == m_servicoLembrado) {
        if (codigo.isEmpty())
            edServico->clear();
        else
            restauraServico();
        return;
    }
    std::optional<ServicoModelo> modelo;
    if (!executaComAviso(
            kLer, m_config.unidade, [&] { modelo = leServicoModelo(banco(), codigo); }))
        return;
    if (!modelo) {
        edServico->setText(QStringLiteral("<Serviço não encontrado>")); // the code stays
        return;
    }
    if (!importaDadosServico(codigo, QStringLiteral("esta Operação"))) {
        if (m_servicoLembrado.isEmpty()) {
            dbeID_Servico->clear();
            edServico->clear();
        } else {
            restauraServico();
        }
        return;
    }
    const QString moedaRegistro = m_config.moedaRegistro();
    if (!aceitaMoedaServico(codigo, modelo->moeda, m_lado.sigla, m_ref, moedaRegistro)) {
        if (!m_servicoLembrado.isEmpty())
            restauraServico(); // otherwise the typed code stays
        return;
    }
    dbeID_Servico->setText(codigo);
    edServico->setText(modelo->descricao);
    // The NBS code is not overwritten while the currency lock or an amendment holds the box.
    if (dbeID_NBS->isEnabled())
        dbeID_NBS->setText(modelo->nbs);
    dbeID_Pais->setText(modelo->pais);
    // A template with mode 3 gives index 2, which the combo's handler then clears to no mode.
    cbModoPrestacao->setCurrentIndex(modelo->modo >= 1 && modelo->modo <= 4 ? modelo->modo - 1
                                                                            : -1);
    nbsSaida();
    paisSaida();
    aplicaModeloServico(codigo);
}

// If the save fails, the classifications and the remembered service stay as they were, so leaving
// the field again asks once more.
void PaginaOperacoes::aplicaModeloServico(const QString &codigo)
{
    // The operation first: its classifications change only once it is stored.
    if (!salvar())
        return;
    // After salvar the box shows the number mostraNa placed the cursor on, which is the stored
    // one.
    const int numero = dbeID_Operacao->text().trimmed().toInt();
    const AlvoEnquadramento alvo{.lado = &m_lado,
                                 .registro = m_ref,
                                 .operacao = numero,
                                 .retificacao = m_config.retificacao};
    executaComAviso(
        kGravarOperacao, m_config.unidade, [&] { substituiPeloServico(banco(), alvo, codigo); });
    m_servicoLembrado = codigo;
    pnlEnquadramento->AtualizaEnquad();
}

// Each lookup takes its code table, the box it fills, the leaving step to run for the chosen code,
// and the field that comes next.
void PaginaOperacoes::pesquisaServico()
{
    preencheDaPesquisa(
        TabelaCodigo::Servico, dbeID_Servico, [this] { servicoSaida(); }, dbeID_NBS);
}

void PaginaOperacoes::pesquisaNBS()
{
    preencheDaPesquisa(
        TabelaCodigo::NBS, dbeID_NBS, [this] { nbsSaida(); }, dbeID_Pais);
}

void PaginaOperacoes::pesquisaPais()
{
    preencheDaPesquisa(
        TabelaCodigo::Pais, dbeID_Pais, [this] { paisSaida(); }, cbModoPrestacao);
}

#include "moc_PaginaOperacoes.cpp"
