/*
 * Wires the register window to its ControleCadastro. The code field's event filter turns Enter,
 * Tab and leaving the field into processaCodigo. Bound fields write each user edit into the row
 * through altera, while mostraRegistro copies the row back under m_mostrando so those writes are
 * not taken for edits. After every reset, load or new row, aposProcessar shows the row, locks or
 * unlocks the controls by state and runs the register's hook. m_codigoProcessado keeps a code from
 * being processed twice when the focus leaves after Enter or a question. Free helpers build fields
 * and buttons, match keys and open a register modally over a lookup.
 */
#include "registers/base/FormCadastro.h"

#include "base/dados/Sessao.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/janelas/uMensagensX.h"
#include "base/pesquisa/uPesquisaX.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A column value as field text: null or invalid is empty, and a byte array is decoded as UTF-8
// instead of going through toString.
QString textoDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// An emptied field stores a null column value, not an empty string.
QVariant valorDe(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// Caption of Limpar Campos: two lines, the system's "\r" shown as a line break.
const QString legendaLimpar = quebrasDeLinha(QStringLiteral("&Limpar\rCampos"));

} // namespace

// The width is the advance of 'M' times the character count plus 12 pixels. For example, a 9-pixel
// 'M' and 6 characters give a fixed 66 pixels, while 40 characters give a minimum of 372. A count
// of 0 or less keeps the default size.
QLineEdit *criaCampo(QWidget *pai, const char *nome, int caracteres)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (caracteres > 0) {
        const int largura = e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * caracteres + 12;
        // Codes get a box of their size; texts may grow with the window.
        if (caracteres <= 12)
            e->setFixedWidth(largura);
        else
            e->setMinimumWidth(largura);
    }
    return e;
}

QToolButton *criaBotaoPesquisa(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    BotaoDePesquisa(b);
    return b;
}

// The keypad modifier is masked so keys on the numeric keypad still match; Shift or Ctrl held
// together with Alt fails the match.
bool teclaAlt(const QKeyEvent *evento, Qt::Key tecla)
{
    const Qt::KeyboardModifiers m = evento->modifiers() & ~Qt::KeypadModifier;
    return evento->key() == tecla && m == Qt::AltModifier;
}

bool teclaEnter(const QKeyEvent *evento)
{
    const Qt::KeyboardModifiers m = evento->modifiers() & ~Qt::KeypadModifier;
    return (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
           m == Qt::NoModifier;
}

// Qt::Window keeps the form a top-level window even with a parent; the controller takes the
// definition by move.
FormCadastro::FormCadastro(DefinicaoCadastro definicao, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_controle(std::move(definicao))
{
}

FormCadastro::~FormCadastro() = default;

void FormCadastro::aplicaEstilo()
{
    AplicaEstilo(this, sessao().sTipoComp);
}

// The code field's keys and focus are filtered here. Only textEdited (a user's edit) marks the
// code unprocessed, so the form's own setText on the code field never causes a reprocessing.
void FormCadastro::defineCodigo(QLineEdit *codigo, QAbstractButton *pesquisa, QWidget *proximo)
{
    m_codigo = codigo;
    m_pesquisa = pesquisa;
    m_proximo = proximo;
    codigo->installEventFilter(this);
    connect(codigo, &QLineEdit::textEdited, this, [this] { m_codigoProcessado = false; });
    connect(pesquisa, &QAbstractButton::clicked, this, &FormCadastro::btnPesquisaClick);
}

// textChanged also fires on setText, so m_mostrando skips the form's own filling; in the empty
// state nothing is written, keeping the blank row unchanged.
void FormCadastro::liga(QLineEdit *campo, const QString &coluna)
{
    m_ligacoes << Ligacao{campo, coluna};
    connect(campo, &QLineEdit::textChanged, this, [this, campo, coluna] {
        if (!m_mostrando && estado() != EstadoCadastro::Vazio)
            m_controle.altera(coluna, valorDe(campo->text()));
    });
}

void FormCadastro::liga(QPlainTextEdit *campo, const QString &coluna)
{
    m_ligacoes << Ligacao{campo, coluna};
    connect(campo, &QPlainTextEdit::textChanged, this, [this, campo, coluna] {
        if (!m_mostrando && estado() != EstadoCadastro::Vazio)
            m_controle.altera(coluna, valorDe(campo->toPlainText()));
    });
}

// Buttons are not auto-default, so Enter in a field never presses one. Sair only closes the
// window, so it goes through closeEvent and its unsaved-changes handling.
void FormCadastro::criaBotoes(QBoxLayout *destino, bool comLimpar, const QString &sufixo)
{
    auto botao = [this, destino, sufixo](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome) + sufixo);
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        destino->addWidget(b);
        return b;
    };
    btnIncluir = botao("btnIncluir", QStringLiteral("&Incluir"));
    btnSalvar = botao("btnSalvar", QStringLiteral("&Salvar"));
    btnExcluir = botao("btnExcluir", QStringLiteral("&Excluir"));
    if (comLimpar)
        btnLimpar = botao("btnLimpar", legendaLimpar);
    btnSair = botao("btnSair", QStringLiteral("Sai&r"));
    connect(btnIncluir, &QPushButton::clicked, this, [this] { btnIncluirClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, &FormCadastro::btnExcluirClick);
    if (btnLimpar)
        connect(btnLimpar, &QPushButton::clicked, this, &FormCadastro::btnLimparClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

// In the empty state with bloqueia, every control is locked except the code field, the lookup
// button, Incluir and Sair, passed as a semicolon-separated name list; the default names stand in
// for buttons not created. Any other state unlocks everything, and empty without bloqueia leaves
// the controls untouched.
void FormCadastro::aplicaEstado(bool bloqueia)
{
    if (estado() == EstadoCadastro::Vazio && bloqueia) {
        QString excecoes = m_codigo->objectName() + QLatin1Char(';');
        if (m_pesquisa)
            excecoes += m_pesquisa->objectName() + QLatin1Char(';');
        excecoes += (btnIncluir ? btnIncluir->objectName() : QStringLiteral("btnIncluir")) +
                    QLatin1Char(';') +
                    (btnSair ? btnSair->objectName() : QStringLiteral("btnSair")) +
                    QLatin1Char(';');
        BloqueiaCampos(this, excecoes);
    } else if (estado() != EstadoCadastro::Vazio) {
        LiberaCampos(this);
    }
}

// Only a field whose text differs is rewritten.
void FormCadastro::mostraRegistro()
{
    m_mostrando = true;
    for (const Ligacao &l : std::as_const(m_ligacoes)) {
        const QString texto = textoDe(m_controle.valor(l.coluna));
        if (auto *e = qobject_cast<QLineEdit *>(l.campo)) {
            if (e->text() != texto)
                e->setText(texto);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(l.campo)) {
            if (m->toPlainText() != texto)
                m->setPlainText(texto);
        }
    }
    // The code field shows the controller's key text, not what was typed, so a code the definition
    // shapes into its key shows as the key.
    if (estado() == EstadoCadastro::Vazio)
        m_codigo->clear();
    else
        m_codigo->setText(m_controle.codigo());
    m_mostrando = false;
}

// The controller resets first so the fields show its blank row. Marking the code processed keeps
// the cleared field from being processed on leaving, and a pending Incluir is cancelled.
void FormCadastro::reinicia(bool bloqueia)
{
    if (btnLimpar && bloqueia)
        btnLimpar->setText(legendaLimpar);
    m_controle.reinicia();
    m_codigoProcessado = true;
    m_incluindo = false;
    mostraRegistro();
    aplicaEstado(bloqueia);
    aoReiniciar();
}

// Shared tail of processaCodigo and incluiProposto: fields, locking, then the hook matching the
// resulting state.
void FormCadastro::aposProcessar()
{
    m_codigoProcessado = true;
    mostraRegistro();
    aplicaEstado(true);
    switch (estado()) {
    case EstadoCadastro::Vazio:
        if (btnLimpar)
            btnLimpar->setText(legendaLimpar);
        aoReiniciar();
        break;
    case EstadoCadastro::Carregado:
        aoCarregar();
        break;
    case EstadoCadastro::Novo:
        aoNovo();
        break;
    }
}

// The Incluir flag is taken and cleared in one step, so it applies to this code only. For example,
// Enter on an unknown code answered No leaves the form empty with text typed, so recusado is true
// and the focus returns to the code; an empty code that was left keeps the focus where it went.
void FormCadastro::processaCodigo(const QString &texto, bool confirmado)
{
    // Marked first: the inclusion question takes the focus from the code field, and that
    // must not process the code again.
    m_codigoProcessado = true;
    const bool incluindo = std::exchange(m_incluindo, false);
    m_controle.processaCodigo(texto, incluindo);
    aposProcessar();
    const bool recusado = estado() == EstadoCadastro::Vazio && !texto.trimmed().isEmpty();
    if (estado() == EstadoCadastro::Vazio) {
        // Confirmed or refused, the user stays at the code; an empty code just left is left.
        if (confirmado || recusado)
            m_codigo->setFocus();
    } else if (m_proximo && (confirmado || estado() == EstadoCadastro::Novo || focaAoCarregar())) {
        m_proximo->setFocus();
    }
}

// novo skips the inclusion question, so the state is always Novo here and the focus moves on.
void FormCadastro::incluiProposto(const QVariant &chave)
{
    m_controle.novo(chave);
    aposProcessar();
    if (m_proximo)
        m_proximo->setFocus();
}

void FormCadastro::saiCodigo()
{
    if (m_codigoProcessado)
        return;
    processaCodigo(m_codigo->text(), false);
}

// Resets, then arms m_incluindo so the next unknown code becomes a new row without the question.
void FormCadastro::btnIncluirClick()
{
    reinicia();
    esperaCodigoNovo();
    m_codigo->setFocus();
}

void FormCadastro::btnLimparClick()
{
    reinicia();
    m_codigo->setFocus();
}

// The grid gets stretch factor 1 so the fields take the extra width; the stretch under the buttons
// keeps them at the top.
QGridLayout *FormCadastro::montaJanela(QLineEdit *codigo, QAbstractButton *pesquisa)
{
    auto *principal = new QHBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(codigo);
    linhaCodigo->addWidget(pesquisa);
    linhaCodigo->addStretch();
    grade->addLayout(linhaCodigo, 0, 1);
    principal->addLayout(grade, 1);
    auto *botoes = new QVBoxLayout;
    criaBotoes(botoes);
    botoes->addStretch();
    principal->addLayout(botoes);
    return grade;
}

// aoSair runs directly because setText emits no textEdited, so nothing else would treat the field
// as left; proximo must not be null.
void FormCadastro::pesquisaCampo(QLineEdit *campo,
                                 const PedidoPesquisa &pedido,
                                 const std::function<void()> &aoSair,
                                 QWidget *proximo)
{
    const QString chave = PesquisaRegistro(pedido).toString().trimmed();
    if (chave.isEmpty())
        return;
    campo->setText(chave);
    aoSair();
    proximo->setFocus();
}

bool FormCadastro::gravaRegistro()
{
    return m_controle.salva([this](ClientDataSet &cds) { antesDeGravar(cds); });
}

// The code field is rewritten because the saved key can differ from the typed one (the next free
// number taken at save).
bool FormCadastro::btnSalvarClick()
{
    const bool ok = gravaRegistro();
    if (ok) {
        m_mostrando = true;
        m_codigo->setText(m_controle.codigo());
        m_mostrando = false;
        aposGravar();
    }
    return ok;
}

// Nothing changes on the screen when the deletion was refused or not confirmed; only a reset form
// is redrawn and locked.
void FormCadastro::btnExcluirClick()
{
    if (!m_controle.exclui())
        return;
    m_codigoProcessado = true;
    mostraRegistro();
    aplicaEstado(true);
    aoReiniciar();
    m_codigo->setFocus();
}

// A chosen key counts as confirmed, so the focus moves on as with Enter.
void FormCadastro::btnPesquisaClick()
{
    const QString chave = PesquisaRegistro(pedidoPesquisa()).toString().trimmed();
    // A cancelled lookup leaves the record on screen, and its pending changes, as they were.
    if (chave.isEmpty())
        return;
    m_codigo->setText(chave);
    processaCodigo(m_codigo->text(), true);
}

// Enter is consumed so the window never sees it; Alt+P exports the table in any state.
bool FormCadastro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_codigo) {
        if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if (teclaEnter(tecla)) {
                processaCodigo(m_codigo->text(), true);
                return true;
            }
            if (tecla->key() == Qt::Key_Tab &&
                (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // Tab goes to the next field the user types into: the code is processed first,
                // so that field is enabled by then (and the key needs no focus event, which a
                // window not active again yet does not send). A refused code keeps the focus;
                // an empty one lets Tab move on.
                const bool semCodigo = m_codigo->text().trimmed().isEmpty();
                saiCodigo();
                if (estado() != EstadoCadastro::Vazio && m_proximo) {
                    m_proximo->setFocus(Qt::TabFocusReason);
                    return true;
                }
                // A non-empty code left in the empty state (refused or answered No) keeps the
                // focus by consuming Tab.
                if (!semCodigo)
                    return true;
            }
            if (teclaAlt(tecla, Qt::Key_P)) {
                m_controle.exporta();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // Another window taking the focus (a question, a lookup) is no leaving the field.
            const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
                saiCodigo();
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Only the first show resets the form, after the register's constructor has bound its fields;
// later shows keep the row and its changes.
void FormCadastro::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_mostrado)
        return;
    m_mostrado = true;
    reinicia();
    m_codigo->setFocus();
}

// decideFechamento gets whether there is unsaved work and the save to run. When it leaves the
// event not accepted, the window stays open and the table is not closed.
void FormCadastro::closeEvent(QCloseEvent *evento)
{
    decideFechamento(
        evento, m_controle.alterado(), [this] { return btnSalvarClick(); }, [] {});
    if (!evento->isAccepted())
        return;
    FechaTabela(m_controle.cds(), *m_controle.cds().provider());
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

// The first action with that object name, searched across all top-level windows.
QAction *itemMenuPrincipal(const QString &nome)
{
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas)
        if (auto *a = w->findChild<QAction *>(nome))
            return a;
    return nullptr;
}

// The last saved key is cleared first so a key saved by an earlier register is not returned. If
// show already closed and deleted the form, destroyed has fired and the loop would never quit,
// hence the QPointer check. The local loop runs until the form, deleted on close, is destroyed.
QVariant abreCadastroSobre(QWidget *pai, FormCadastro *form)
{
    UltimaChaveGravada = QVariant();
    QPointer<FormCadastro> f = form;
    form->setParent(pai, Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop laco;
    QObject::connect(form, &QObject::destroyed, &laco, &QEventLoop::quit);
    form->show();
    if (f)
        laco.exec();
    return consomeUltimaChaveGravada();
}

#include "moc_FormCadastro.cpp"
