/*
 * Implements the services register window. Its upper panel edits one SERVICO row through
 * FormCadastro's controle(). Its lower panel lists, adds and removes the classifications linked to
 * the saved service, held in the local m_cdsEnquad. Typed text reaches the record through liga and
 * the textChanged/textEdited handlers. m_mostrandoServico marks the moments the program itself
 * fills fields, so that filling is not taken for an edit. eventFilter refreshes the description
 * boxes when a code field is left or Enter is pressed. AtualizaEnquad rebuilds the list from the
 * database, with m_suspensa silencing reacaoLista while rows and selection move. The
 * classification panel is enabled only after a service is loaded or saved.
 */
#include "registers/servicos/uServico.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/tabelas/Tabelas_Regras.h"
#include "registers/tabelas/uNBS.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Codes and descriptions of services are kept in capitals, as they are typed.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    // Turns the text into capitals in place and accepts any text. For example, "ab-1" becomes
    // "AB-1".
    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

bool saidaDoCampo(QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    // Another window taking the focus (a question, a lookup) is no leaving the field.
    const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
    // Only a focus loss to another field counts as leaving. A question box or lookup window
    // stealing focus does not run the exit logic twice or too early.
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}

// A row of fields; `estica` takes the room left, or the row ends in a stretch.
QHBoxLayout *linha(std::initializer_list<QWidget *> ws, QWidget *estica = nullptr)
{
    // The stretched widget gets stretch factor 1, and the others get 0.
    auto *l = new QHBoxLayout;
    for (QWidget *w : ws)
        l->addWidget(w, w == estica ? 1 : 0);
    if (!estica)
        l->addStretch();
    return l;
}

} // namespace

TfrmServico::TfrmServico(QWidget *parent)
    : FormCadastro(definicaoServico(), parent)
    , pnlServico(new QFrame(this))
    , dbeID_Servico(criaCampo(pnlServico, "dbeID_Servico", 12))
    , btnPesquisa_Servico(criaBotaoPesquisa(pnlServico, "btnPesquisa_Servico"))
    , dbeDescricao(criaCampo(pnlServico, "dbeDescricao", 40))
    , dbeID_NBS(criaCampo(pnlServico, "dbeID_NBS", 12))
    , btnPesquisa_NBS(criaBotaoPesquisa(pnlServico, "btnPesquisa_NBS"))
    , edNBS(criaCampo(pnlServico, "edNBS", 30))
    , dbeID_Pais(criaCampo(pnlServico, "dbeID_Pais", 5))
    , btnPesquisa_Pais(criaBotaoPesquisa(pnlServico, "btnPesquisa_Pais"))
    , edPais(criaCampo(pnlServico, "edPais", 30))
    , dbeID_Moeda(criaCampo(pnlServico, "dbeID_Moeda", 5))
    , btnPesquisa_Moeda(criaBotaoPesquisa(pnlServico, "btnPesquisa_Moeda"))
    , edMoeda(criaCampo(pnlServico, "edMoeda", 30))
    , dbeValor(criaCampo(pnlServico, "dbeValor", 12))
    , cbModoPrestacao(new QComboBox(pnlServico))
    , pnlEnquadramento(new QFrame(this))
    , dbeID_Enquadramento(criaCampo(pnlEnquadramento, "dbeID_Enquadramento", 5))
    , btnPesquisa_Enquad(criaBotaoPesquisa(pnlEnquadramento, "btnPesquisa_Enquad"))
    , edEnquadramento(criaCampo(pnlEnquadramento, "edEnquadramento", 30))
    , dbgEnquadramento(new QTableView(pnlEnquadramento))
    , m_cdsEnquad(new ClientDataSet(QStringLiteral("cdsEnquad"), this))
    , m_dsEnquad(new DataSource(m_cdsEnquad, this))
{
    setObjectName(QStringLiteral("frmServico"));
    setWindowTitle(QStringLiteral(" Cadastro de Serviços"));
    pnlServico->setObjectName(QStringLiteral("pnlServico"));
    pnlEnquadramento->setObjectName(QStringLiteral("pnlEnquadramento"));
    pnlServico->setFrameShape(QFrame::StyledPanel);
    pnlEnquadramento->setFrameShape(QFrame::StyledPanel);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    cbModoPrestacao->setEditable(false);
    dbgEnquadramento->setObjectName(QStringLiteral("dbgEnquadramento"));

    // Code and description are kept in capitals and limited to 20 and 200 characters.
    dbeID_Servico->setValidator(new Maiusculas(dbeID_Servico));
    dbeID_Servico->setMaxLength(20);
    dbeDescricao->setValidator(new Maiusculas(dbeDescricao));
    dbeDescricao->setMaxLength(200);
    // The NBS box is masked for display; codigoNBS strips it back to digits.
    CaixaMascarada(dbeID_NBS, QLatin1String(MascaraCampoNBS));
    dbeID_Pais->setMaxLength(3);
    dbeID_Moeda->setMaxLength(3);
    dbeID_Enquadramento->setMaxLength(3);
    dbeValor->setAlignment(Qt::AlignRight);
    // Accepts digits and dots, then an optional comma with at most two decimals. No sign is
    // possible. For example, "1.234,50" passes, while a third decimal or a minus is refused as
    // typed.
    dbeValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*,?[0-9]{0,2}")), dbeValor));
    // Description boxes are read-only and never take focus. They show their start, and the filter
    // turns a click on them into a move to the next field.
    for (QLineEdit *caixa : {edNBS, edPais, edMoeda, edEnquadramento}) {
        caixa->setReadOnly(true);
        caixa->setFocusPolicy(Qt::NoFocus);
        InicioVisivel(caixa);
        caixa->installEventFilter(this);
    }
    // These fields are filtered for Enter and focus loss, which refresh their descriptions or
    // reformat the value.
    for (QLineEdit *campo : {dbeID_NBS, dbeID_Pais, dbeID_Moeda, dbeValor, dbeID_Enquadramento})
        campo->installEventFilter(this);
    // montaTela creates the base buttons and the four classification buttons, so it must run
    // before ordenaTabulacao and ligaCampos, which use them.
    montaListaEnquadramento();
    montaTela();
    ordenaTabulacao();
    ligaCampos();
    aplicaEstilo();
    // Painted last, after aplicaEstilo, so the menu-bar colour set here is not overridden.
    pintaCaixas();
}

void TfrmServico::montaListaEnquadramento()
{
    // Two string columns, 3 and 60 characters wide, rebuilt empty by AtualizaEnquad each time.
    m_cdsEnquad->defineCampos({{QStringLiteral("ID_ENQUADRAMENTO"), QMetaType::QString, 3},
                               {QStringLiteral("DESCRICAO"), QMetaType::QString, 60}});
    m_cdsEnquad->criaDataSet();
    m_dsEnquad->setTitulo(QStringLiteral("ID_ENQUADRAMENTO"), QStringLiteral("Código"));
    m_dsEnquad->setTitulo(QStringLiteral("DESCRICAO"),
                          QStringLiteral("Descrição do Enquadramento"));
    m_dsEnquad->setSomenteLeitura(true);
    dbgEnquadramento->setModel(m_dsEnquad);
    dbgEnquadramento->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEnquadramento->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEnquadramento->setAlternatingRowColors(true);
    dbgEnquadramento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgEnquadramento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEnquadramento->verticalHeader()->hide();
    dbgEnquadramento->horizontalHeader()->setStretchLastSection(true);
    dbgEnquadramento->setMinimumHeight(140);
    // selectionModel only exists once setModel has run above. A user row change moves the dataset
    // cursor and refreshes the code field. Rebuilds and programmatic moves set m_suspensa to skip
    // it.
    connect(dbgEnquadramento->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                if (m_suspensa || !atual.isValid())
                    return;
                m_cdsEnquad->setLinha(atual.row());
                reacaoLista();
            });
}

void TfrmServico::montaTela()
{
    QHBoxLayout *botoesServico = montaPainelServico();
    montaPainelEnquadramento();
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(pnlServico);
    principal->addWidget(pnlEnquadramento, 1);
    // The base register buttons go into the row under the service fields.
    criaBotoes(botoesServico, false, QStringLiteral("_Servico"));
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        b->setParent(pnlServico);
}

// The service panel; its buttons go in the row returned.
QHBoxLayout *TfrmServico::montaPainelServico()
{
    auto *grade = new QGridLayout(pnlServico);
    grade->addWidget(new QLabel(QStringLiteral("Código Serviço:"), pnlServico), 0, 0);
    grade->addLayout(linha({dbeID_Servico, btnPesquisa_Servico}), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), pnlServico), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Código NBS:"), pnlServico), 2, 0);
    grade->addLayout(linha({dbeID_NBS, btnPesquisa_NBS, edNBS}, edNBS), 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("País:"), pnlServico), 3, 0);
    grade->addLayout(linha({dbeID_Pais, btnPesquisa_Pais, edPais}, edPais), 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Moeda:"), pnlServico), 4, 0);
    grade->addLayout(linha({dbeID_Moeda, btnPesquisa_Moeda, edMoeda}, edMoeda), 4, 1);
    grade->addWidget(new QLabel(QStringLiteral("Valor:"), pnlServico), 5, 0);
    grade->addLayout(linha({dbeValor}), 5, 1);
    grade->addWidget(new QLabel(QStringLiteral("Modo Prestação:"), pnlServico), 6, 0);
    grade->addLayout(linha({cbModoPrestacao}), 6, 1);
    auto *botoesServico = new QHBoxLayout;
    grade->addLayout(botoesServico, 7, 0, 1, 2);
    return botoesServico;
}

void TfrmServico::montaPainelEnquadramento()
{
    auto *gradeEnq = new QGridLayout(pnlEnquadramento);
    gradeEnq->addWidget(new QLabel(QStringLiteral("Enquadramento:"), pnlEnquadramento), 0, 0);
    gradeEnq->addLayout(
        linha({dbeID_Enquadramento, btnPesquisa_Enquad, edEnquadramento}, edEnquadramento), 0, 1);
    gradeEnq->addWidget(dbgEnquadramento, 1, 0, 1, 2);
    auto *botoesEnq = new QHBoxLayout;
    gradeEnq->addLayout(botoesEnq, 2, 0, 1, 2);
    btnIncluir_Enquadramento = BotaoCadastro(this, "btnIncluir_Enquadramento", "I&ncluir", 40);
    btnSalvar_Enquadramento = BotaoCadastro(this, "btnSalvar_Enquadramento", "S&alvar", 40);
    btnExcluir_Enquadramento = BotaoCadastro(this, "btnExcluir_Enquadramento", "E&xcluir", 40);
    btnSair_Enquadramento = BotaoCadastro(this, "btnSair_Enquadramento", "Sa&ir", 40);
    for (QPushButton *b : {btnIncluir_Enquadramento,
                           btnSalvar_Enquadramento,
                           btnExcluir_Enquadramento,
                           btnSair_Enquadramento})
        botoesEnq->addWidget(b);
    // These buttons are children of the classification panel, so disabling the panel also disables
    // them.
    for (QPushButton *b : {btnIncluir_Enquadramento,
                           btnSalvar_Enquadramento,
                           btnExcluir_Enquadramento,
                           btnSair_Enquadramento})
        b->setParent(pnlEnquadramento);
}

void TfrmServico::ordenaTabulacao()
{
    setTabOrder(dbeID_Servico, btnPesquisa_Servico);
    setTabOrder(btnPesquisa_Servico, dbeDescricao);
    setTabOrder(dbeDescricao, dbeID_NBS);
    setTabOrder(dbeID_NBS, btnPesquisa_NBS);
    setTabOrder(btnPesquisa_NBS, dbeID_Pais);
    setTabOrder(dbeID_Pais, btnPesquisa_Pais);
    setTabOrder(btnPesquisa_Pais, dbeID_Moeda);
    setTabOrder(dbeID_Moeda, btnPesquisa_Moeda);
    setTabOrder(btnPesquisa_Moeda, dbeValor);
    setTabOrder(dbeValor, cbModoPrestacao);
    setTabOrder(cbModoPrestacao, btnIncluir);
    setTabOrder(btnIncluir, btnSalvar);
    setTabOrder(btnSalvar, btnExcluir);
    setTabOrder(btnExcluir, btnSair);
    // Tab crosses from the service buttons into the classification panel. The read-only boxes stay
    // out of the chain.
    setTabOrder(btnSair, dbeID_Enquadramento);
    setTabOrder(dbeID_Enquadramento, btnPesquisa_Enquad);
    setTabOrder(btnPesquisa_Enquad, dbgEnquadramento);
    setTabOrder(dbgEnquadramento, btnIncluir_Enquadramento);
    setTabOrder(btnIncluir_Enquadramento, btnSalvar_Enquadramento);
    setTabOrder(btnSalvar_Enquadramento, btnExcluir_Enquadramento);
    setTabOrder(btnExcluir_Enquadramento, btnSair_Enquadramento);
}

void TfrmServico::ligaCampos()
{
    // Description, country and currency are bound by column. NBS, VALOR and MODO_PRESTACAO are
    // handled by hand below.
    defineCodigo(dbeID_Servico, btnPesquisa_Servico, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    liga(dbeID_Pais, QStringLiteral("ID_PAIS"));
    liga(dbeID_Moeda, QStringLiteral("ID_MOEDA"));
    // The NBS code is stored as its digits, without the mask's dots.
    connect(dbeID_NBS, &QLineEdit::textChanged, this, [this] {
        if (!m_mostrandoServico && estado() != EstadoCadastro::Vazio) {
            const QString d = codigoNBS();
            controle().altera(QStringLiteral("ID_NBS"), d.isEmpty() ? QVariant() : QVariant(d));
        }
    });
    // textEdited fires only for typing, so the reformatting on focus loss does not write the
    // column again.
    connect(dbeValor, &QLineEdit::textEdited, this, [this] {
        if (!m_mostrandoServico && estado() != EstadoCadastro::Vazio)
            controle().altera(QStringLiteral("VALOR"), valorServicoDigitado(dbeValor->text()));
    });
    // Only marks the record changed; the chosen index is written in antesDeGravar.
    connect(cbModoPrestacao, &QComboBox::activated, this, [this] {
        if (estado() != EstadoCadastro::Vazio)
            controle().marcaAlterado();
    });

    connect(btnPesquisa_NBS, &QToolButton::clicked, this, &TfrmServico::btnPesquisa_NBSClick);
    connect(btnPesquisa_Pais, &QToolButton::clicked, this, &TfrmServico::btnPesquisa_PaisClick);
    connect(btnPesquisa_Moeda, &QToolButton::clicked, this, &TfrmServico::btnPesquisa_MoedaClick);
    connect(btnPesquisa_Enquad, &QToolButton::clicked, this, &TfrmServico::btnPesquisa_EnquadClick);
    connect(btnIncluir_Enquadramento,
            &QPushButton::clicked,
            this,
            &TfrmServico::btnIncluir_EnquadramentoClick);
    connect(btnSalvar_Enquadramento,
            &QPushButton::clicked,
            this,
            &TfrmServico::btnSalvar_EnquadramentoClick);
    connect(btnExcluir_Enquadramento,
            &QPushButton::clicked,
            this,
            &TfrmServico::btnExcluir_EnquadramentoClick);
    // The panel's Sair closes the whole window.
    connect(btnSair_Enquadramento, &QPushButton::clicked, this, &QWidget::close);
}

TfrmServico::~TfrmServico() = default;

PedidoPesquisa TfrmServico::pedidoPesquisa() const
{
    return pesquisaServico();
}

QString TfrmServico::codigoServico()
{
    return controle().codigo();
}

QString TfrmServico::codigoNBS() const
{
    return soDigitos(dbeID_NBS->text());
}

void TfrmServico::pintaCaixas()
{
    // Read-only boxes have the menu bar's colour, also after the lock and unlock of the fields.
    for (QLineEdit *caixa : {edNBS, edPais, edMoeda, edEnquadramento}) {
        QPalette p = caixa->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
        caixa->setPalette(p);
    }
}

void TfrmServico::mostraCamposServico()
{
    // The flag makes the NBS textChanged handler ignore this fill.
    m_mostrandoServico = true;
    dbeID_NBS->setText(controle().valor(QStringLiteral("ID_NBS")).toString().trimmed());
    dbeValor->setText(formataValorServico(controle().valor(QStringLiteral("VALOR"))));
    const int modo = controle().valor(QStringLiteral("MODO_PRESTACAO")).toInt();
    // Modes 1 to 4 map to indices 0 to 3. Any other value, including null read as 0, leaves no
    // selection. For example, MODO_PRESTACAO 3 selects index 2.
    cbModoPrestacao->setCurrentIndex(modo >= 1 && modo <= 4 ? modo - 1 : -1);
    m_mostrandoServico = false;
}

void TfrmServico::aoReiniciar()
{
    // The mode list is filled only the first time.
    if (cbModoPrestacao->count() == 0)
        EncheComboModoPrestacao(cbModoPrestacao);
    mostraCamposServico();
    // The mode is cleared again after mostraCamposServico, whatever the record held.
    cbModoPrestacao->setCurrentIndex(-1);
    pnlEnquadramento->setEnabled(false);
    for (QLineEdit *caixa : {edNBS, edPais, edMoeda, edEnquadramento, dbeID_Enquadramento})
        caixa->clear();
    AtualizaEnquad();
}

void TfrmServico::aoCarregar()
{
    pintaCaixas();
    mostraCamposServico();
    // The descriptions are recomputed for the codes just loaded.
    dbeID_NBSExit();
    dbeID_PaisExit();
    dbeID_MoedaExit();
    pnlEnquadramento->setEnabled(true);
    AtualizaEnquad();
}

void TfrmServico::aoNovo()
{
    pintaCaixas();
    mostraCamposServico();
    cbModoPrestacao->setCurrentIndex(-1);
    // A service must be saved before classifications can be linked to it.
    pnlEnquadramento->setEnabled(false);
    for (QLineEdit *caixa : {edNBS, edPais, edMoeda, edEnquadramento, dbeID_Enquadramento})
        caixa->clear();
    AtualizaEnquad();
}

void TfrmServico::antesDeGravar(ClientDataSet &cds)
{
    // The inverse of mostraCamposServico: index 2 saves 3, and no selection saves 0.
    cds.setValor(QStringLiteral("MODO_PRESTACAO"), cbModoPrestacao->currentIndex() + 1);
}

bool TfrmServico::gravaRegistro()
{
    // The value is checked before the base save. On a problem the user is warned, the field is
    // focused, and nothing is written.
    if (const QString problema = problemaValorServico(dbeValor->text()); !problema.isEmpty()) {
        mensagens().aviso(problema);
        dbeValor->setFocus();
        return false;
    }
    return FormCadastro::gravaRegistro();
}

void TfrmServico::aposGravar()
{
    // Once saved, the service can take links, and its list is loaded.
    pnlEnquadramento->setEnabled(true);
    AtualizaEnquad();
}

void TfrmServico::descricao(QLineEdit *codigo, QLineEdit *caixa, int tabela)
{
    // The int is turned back into the enum. NBS is looked up by its digits only.
    const auto t = DescricaoServico(tabela);
    const QString c = t == DescricaoServico::NBS ? codigoNBS() : codigo->text().trimmed();
    // An emptied code leaves no description of the code that was there.
    if (c.isEmpty()) {
        caixa->clear();
        return;
    }
    caixa->setText(textoDescricao(t, descricaoCodigo(t, c)));
}

void TfrmServico::dbeID_NBSExit()
{
    descricao(dbeID_NBS, edNBS, int(DescricaoServico::NBS));
}

void TfrmServico::dbeID_PaisExit()
{
    descricao(dbeID_Pais, edPais, int(DescricaoServico::Pais));
}

void TfrmServico::dbeID_MoedaExit()
{
    descricao(dbeID_Moeda, edMoeda, int(DescricaoServico::Moeda));
}

void TfrmServico::btnPesquisa_NBSClick()
{
    // After a choice, the callback refreshes the NBS description.
    pesquisaCampo(
        dbeID_NBS,
        pesquisaNBSServico(itemMenuPrincipal(QStringLiteral("NBS1"))),
        [this] { dbeID_NBSExit(); },
        dbeID_Pais);
}

void TfrmServico::btnPesquisa_PaisClick()
{
    pesquisaCampo(
        dbeID_Pais,
        pesquisaPais(itemMenuPrincipal(QStringLiteral("Pais1"))),
        [this] { dbeID_PaisExit(); },
        dbeID_Moeda);
}

void TfrmServico::btnPesquisa_MoedaClick()
{
    pesquisaCampo(
        dbeID_Moeda,
        pesquisaMoedaServico(itemMenuPrincipal(QStringLiteral("Moeda1"))),
        [this] { dbeID_MoedaExit(); },
        dbeValor);
}

void TfrmServico::AtualizaEnquad()
{
    // Suspended so that closing, refilling and selecting rows do not fire reacaoLista midway. The
    // one call at the end then fills the code field from the first row, or clears it.
    m_suspensa = true;
    m_cdsEnquad->close();
    m_cdsEnquad->criaDataSet();
    // An empty register lists nothing and skips the query.
    const QString servico = estado() == EstadoCadastro::Vazio ? QString() : codigoServico();
    if (!servico.isEmpty()) {
        for (const EnquadServico &e : enquadramentosDoServico(servico)) {
            m_cdsEnquad->append();
            m_cdsEnquad->setValor(QStringLiteral("ID_ENQUADRAMENTO"), e.codigo);
            m_cdsEnquad->setValor(QStringLiteral("DESCRICAO"), e.descricao);
            m_cdsEnquad->post();
        }
        m_cdsEnquad->first();
    }
    if (!m_cdsEnquad->isEmpty())
        dbgEnquadramento->setCurrentIndex(m_dsEnquad->index(0, 0));
    m_suspensa = false;
    reacaoLista();
}

void TfrmServico::reacaoLista()
{
    if (m_suspensa)
        return;
    // An empty list also empties the code field and its description.
    if (m_cdsEnquad->isEmpty()) {
        edEnquadramento->clear();
        dbeID_Enquadramento->clear();
        return;
    }
    dbeID_Enquadramento->setText(
        m_cdsEnquad->valor(QStringLiteral("ID_ENQUADRAMENTO")).toString().trimmed());
    dbeID_EnquadramentoExit();
}

void TfrmServico::moveListaPara(const QString &digitado)
{
    // The typed code is padded and compared case-insensitively with each trimmed listed code; "23"
    // finds "023". No match leaves the selection where it was.
    const QString codigo = codigoTabela(QStringLiteral("ID_ENQUADRAMENTO"), digitado);
    // The caller's m_suspensa is saved and restored, so a caller that suspended the list stays
    // suspended.
    const bool suspensa = m_suspensa;
    m_suspensa = true;
    for (int i = 0; i < m_cdsEnquad->recordCount(); ++i) {
        if (m_cdsEnquad->valorEm(i, 0).toString().trimmed().compare(codigo, Qt::CaseInsensitive) ==
            0) {
            m_cdsEnquad->setLinha(i);
            dbgEnquadramento->setCurrentIndex(m_dsEnquad->index(i, 0));
            break;
        }
    }
    m_suspensa = suspensa;
}

void TfrmServico::dbeID_EnquadramentoExit()
{
    const QString codigo = dbeID_Enquadramento->text().trimmed();
    if (codigo.isEmpty()) {
        edEnquadramento->clear();
        return;
    }
    const ChecagemEnquad c = checaEnquadramento(codigo);
    edEnquadramento->setText(c.texto);
    // A refused code shows the reason, empties the field and keeps the focus there.
    if (!c.aceito) {
        dbeID_Enquadramento->clear();
        dbeID_Enquadramento->setFocus();
        return;
    }
    moveListaPara(codigo);
}

void TfrmServico::btnIncluir_EnquadramentoClick()
{
    // Only readies the fields for a new code; nothing is stored until Salvar.
    edEnquadramento->clear();
    dbeID_Enquadramento->clear();
    dbeID_Enquadramento->setFocus();
}

void TfrmServico::btnPesquisa_EnquadClick()
{
    const QString chave =
        PesquisaRegistro(pesquisaEnquadServico(itemMenuPrincipal(QStringLiteral("Enquadramento1"))))
            .toString()
            .trimmed();
    // An empty key means the lookup was closed without a choice.
    if (chave.isEmpty())
        return;
    dbeID_Enquadramento->setText(chave);
    dbeID_EnquadramentoExit();
}

void TfrmServico::btnSalvar_EnquadramentoClick()
{
    // Compared with the list and stored as the link is kept: padded to the code's width.
    const QString codigo =
        codigoTabela(QStringLiteral("ID_ENQUADRAMENTO"), dbeID_Enquadramento->text()).toUpper();
    const QString servico = codigoServico();
    if (codigo.isEmpty() || servico.isEmpty())
        return;
    // A code already listed is not written again. The save still reports success, without
    // rebuilding the list.
    bool listado = false;
    for (int i = 0; i < m_cdsEnquad->recordCount(); ++i)
        if (m_cdsEnquad->valorEm(i, 0).toString().trimmed().compare(codigo, Qt::CaseInsensitive) ==
            0)
            listado = true;
    bool recusado = false;
    // recusado tells a refused code apart from a database failure, which executaComAviso reports
    // through ok.
    const bool ok = executaComAviso(
        QStringLiteral("GRAVAR O REGISTRO NA TABELA"), QStringLiteral("uServico"), [&] {
            if (listado)
                return;
            // Only a classification usable on the acquisition
            // side is linked, however the code got here.
            const ChecagemEnquad c = checaEnquadramento(codigo);
            if (!c.aceito) {
                edEnquadramento->setText(c.texto);
                dbeID_Enquadramento->clear();
                recusado = true;
                return;
            }
            gravaEnquadramentoServico(servico, codigo);
            // The service key is recorded as the last key saved.
            UltimaChaveGravada = servico;
        });
    if (!ok || recusado) {
        dbeID_Enquadramento->setFocus();
        return;
    }
    if (!listado) {
        // The list is rebuilt, the new link selected, and its description shown.
        AtualizaEnquad();
        moveListaPara(codigo);
        reacaoLista();
    }
    MostraStatus(QStringLiteral("Enquadramento ") + codigo + QStringLiteral(" do Serviço ") +
                 servico + QStringLiteral(" gravado com êxito!"));
}

void TfrmServico::btnExcluir_EnquadramentoClick()
{
    const QString codigo = dbeID_Enquadramento->text().trimmed();
    const QString servico = codigoServico();
    if (codigo.isEmpty() || servico.isEmpty())
        return;
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o Enquadramento ") + codigo +
                                         QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
        return;
    // The trimmed typed code is compared case-insensitively; the last matching row wins.
    int posicao = -1;
    for (int i = 0; i < m_cdsEnquad->recordCount(); ++i)
        if (m_cdsEnquad->valorEm(i, 0).toString().trimmed().compare(codigo, Qt::CaseInsensitive) ==
            0)
            posicao = i;
    if (posicao < 0) {
        // A link typed but never saved: there is nothing stored to delete.
        btnIncluir_EnquadramentoClick();
        return;
    }
    // The code is deleted as the list holds it, not as it was typed.
    const QString armazenado = m_cdsEnquad->valorEm(posicao, 0).toString().trimmed();
    if (!executaComAviso(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"),
                         QStringLiteral("uServico"),
                         [&] { excluiEnquadramentoServico(servico, armazenado); }))
        return;
    AtualizaEnquad();
    if (!m_cdsEnquad->isEmpty()) {
        // The row before the deleted one is selected, clamped into the new list. For example,
        // deleting row 0 selects row 0, and deleting row 3 of four selects row 2.
        const int nova = qMax(0, qMin(posicao - 1, m_cdsEnquad->recordCount() - 1));
        m_suspensa = true;
        m_cdsEnquad->setLinha(nova);
        dbgEnquadramento->setCurrentIndex(m_dsEnquad->index(nova, 0));
        m_suspensa = false;
        reacaoLista();
    }
    MostraStatus(QStringLiteral("Enquadramento ") + codigo +
                 QStringLiteral(" excluído com êxito!"));
}

bool TfrmServico::eventFilter(QObject *objeto, QEvent *evento)
{
    // A click in a read-only box moves on as Tab would.
    if (evento->type() == QEvent::MouseButtonPress) {
        QWidget *proximo = nullptr;
        if (objeto == edNBS)
            proximo = dbeID_Pais;
        else if (objeto == edPais)
            proximo = dbeID_Moeda;
        else if (objeto == edMoeda)
            proximo = dbeValor;
        else if (objeto == edEnquadramento)
            proximo = dbgEnquadramento;
        if (proximo) {
            proximo->setFocus(Qt::TabFocusReason);
            // Returning true consumes the click, so the read-only box never receives it.
            return true;
        }
    }
    struct Campo
    {
        QLineEdit *campo;
        void (TfrmServico::*sai)();
        QWidget *proximo;
    };
    // Each code field with its exit routine and the field Enter moves to.
    const Campo campos[] = {{dbeID_NBS, &TfrmServico::dbeID_NBSExit, dbeID_Pais},
                            {dbeID_Pais, &TfrmServico::dbeID_PaisExit, dbeID_Moeda},
                            {dbeID_Moeda, &TfrmServico::dbeID_MoedaExit, dbeValor}};
    for (const Campo &c : campos) {
        if (objeto != c.campo)
            continue;
        // Enter runs the exit routine and moves the focus. A focus loss runs it but lets the event
        // through.
        if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento))) {
            (this->*c.sai)();
            c.proximo->setFocus();
            return true;
        }
        if (saidaDoCampo(evento))
            (this->*c.sai)();
    }
    // Enter only checks the code and keeps the focus. On a focus loss an empty field is not
    // checked.
    if (objeto == dbeID_Enquadramento) {
        if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento))) {
            dbeID_EnquadramentoExit();
            return true;
        }
        if (saidaDoCampo(evento) && !dbeID_Enquadramento->text().trimmed().isEmpty())
            dbeID_EnquadramentoExit();
    }
    if (objeto == dbeValor && saidaDoCampo(evento) && estado() != EstadoCadastro::Vazio) {
        // Shown again with the display format once left.
        const QVariant v = valorServicoDigitado(dbeValor->text());
        // A text that leDecimal cannot read, or an empty one, is left as typed. Only a readable
        // number is reshown in the grouped two-decimal form.
        if (v.typeId() == QMetaType::QString && leDecimal(v.toString(), 2))
            dbeValor->setText(formataValorServico(v));
    }
    // The base filter still sees every event not consumed above.
    return FormCadastro::eventFilter(objeto, evento);
}

#include "moc_uServico.cpp"
