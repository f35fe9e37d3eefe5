/*
 * Helpers shared by the forms. They walk a form's controls to lock, unlock or restyle them, build
 * standard boxes, buttons and grids, and install event filters that shape typing, cursor placement
 * and leaving a path box. Each filter is owned by the widget it watches, so it dies with it;
 * ReguaDigitacao is found again by its object name, so each box gets only one. The typed-path
 * history lives in HISTDIGIT.SYS in the program folder: CarregaHistorico fills a combo from it,
 * and SalvaHistorico writes it back through a save file. TravaExecucao disables a window's enabled
 * input controls for its lifetime and flags the window for ExecucaoEmCurso.
 */
#include "base/janelas/FuncoesForm.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/FuncoesTexto.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace {

// Outro is entered by percorre but never locked. Grupo is both locked and entered.
enum class Tipo { Outro, Campo, Combo, Botao, Grupo };

// The kinds of control the lock acts on. A control is handled as a whole: its inner widgets
// (the line edit of a spin box, the header of a grid) are never touched on their own.
Tipo tipoDe(QWidget *w)
{
    if (qobject_cast<QComboBox *>(w))
        return Tipo::Combo;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
        qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QPlainTextEdit *>(w))
        return Tipo::Campo;
    // Check boxes and radio buttons land here too: they are disabled by the lock but never
    // repainted.
    if (qobject_cast<QAbstractButton *>(w))
        return Tipo::Botao;
    if (qobject_cast<QGroupBox *>(w))
        return Tipo::Grupo;
    return Tipo::Outro;
}

// Visits the form's controls; containers (and group boxes, which are both) are entered.
void percorre(QWidget *pai, const std::function<void(QWidget *, Tipo)> &f)
{
    // Only direct children are listed here, so the recursion below alone decides which containers
    // are entered. A spin box or a grid is visited once, as a whole.
    const QList<QWidget *> filhos = pai->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : filhos) {
        // A separate window parented to the form, such as a dialog, is left alone.
        if (w->isWindow())
            continue;
        const Tipo t = tipoDe(w);
        f(w, t);
        // Fields, combos and buttons are not entered, so their inner widgets are never visited.
        if (t == Tipo::Outro || t == Tipo::Grupo)
            percorre(w, f);
    }
}

void pinta(QWidget *w, const QColor &fundo, const QColor *texto)
{
    // Starts from the widget's current palette, so its other roles are kept.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fundo);
    // With no text colour given, only the background changes; this is how fields are painted.
    if (texto) {
        p.setColor(QPalette::Text, *texto);
        p.setColor(QPalette::ButtonText, *texto);
    }
    w->setPalette(p);
}

class DelegateAlinhado : public QStyledItemDelegate
{
public:
    DelegateAlinhado(Qt::Alignment alinhamento, QObject *pai)
        : QStyledItemDelegate(pai)
        , m_alinhamento(alinhamento)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // Set after the base call, so it overrides any alignment the model gives for the cell.
        opcao->displayAlignment = m_alinhamento;
    }

private:
    Qt::Alignment m_alinhamento;
};

class FiltroCaracteres : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        // Only key presses are checked. The key's text goes through TeclaParaTexto and then the
        // shared list of refused characters; other events pass through.
        if (e->type() == QEvent::KeyPress && CaractereInvalido(static_cast<QKeyEvent *>(e)))
            return true; // swallowed: the character never reaches the field
        return QObject::eventFilter(alvo, e);
    }
};

// How a line edit takes what a person types, the same in every form: an empty masked box
// takes its first character at its first position wherever the click lands; a value the form
// proposed (set by the program, not yet changed by the user) is selected whole when the box
// takes the focus and on every click into it, so that what is typed replaces it. One per box.
class ReguaDigitacao : public QObject
{
public:
    static ReguaDigitacao *de(QLineEdit *caixa)
    {
        static const QString nome = QStringLiteral("reguaDigitacao");
        // Found by object name among the box's direct children, so a second call for the same box
        // returns the first filter and installs no second one.
        if (auto *r = caixa->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly))
            return static_cast<ReguaDigitacao *>(r);
        auto *r = new ReguaDigitacao(caixa);
        r->setObjectName(nome);
        // Parented to the box, so it is freed with the box.
        caixa->installEventFilter(r);
        return r;
    }

    // Off by default, and SelecionaAoEntrar turns it on. Masked boxes use the filter only for the
    // empty-mask cursor rule.
    bool selecionaProposto = false;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        // A box being destroyed is no line edit any more (its focus leaves from ~QWidget).
        auto *caixa = qobject_cast<QLineEdit *>(alvo);
        if (!caixa)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            // A click places the cursor after the focus came: its release selects.
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::MouseFocusReason && proposto(caixa))
                caixa->selectAll();
            break;
        case QEvent::MouseButtonRelease:
            // After the line edit's own press (the cursor where the click landed, or a
            // selection dragged by the user, which stays).
            if (!caixa->hasSelectedText()) {
                // A click with no drag: a proposed value is selected whole. In an empty masked box
                // the cursor goes to 0 instead, so a click on the year of an empty date still
                // sends the first digit to the day.
                if (proposto(caixa))
                    caixa->selectAll();
                else if (mascaraVazia(caixa))
                    caixa->setCursorPosition(0);
            }
            break;
        default:
            break;
        }
        // The base filter returns false, so the box still handles every event itself.
        return QObject::eventFilter(alvo, e);
    }

private:
    using QObject::QObject;

    bool proposto(const QLineEdit *caixa) const
    {
        // A value counts as proposed when the feature is on, the user has not edited since the
        // last setText (isModified), there is text, and the box accepts typing.
        return selecionaProposto && !caixa->isModified() && !caixa->text().isEmpty() &&
               !caixa->isReadOnly();
    }
    // A masked box reads its separators alone when nothing is typed in it.
    static bool mascaraVazia(const QLineEdit *caixa)
    {
        // A box without a mask has no separators that could be mistaken for content.
        if (caixa->inputMask().isEmpty())
            return false;
        const QString t = caixa->text();
        // For example, an empty date mask reads "//", which has no letter or digit, so the box
        // counts as empty.
        return std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    }
};

QStringList linhasDoArquivo(const QByteArray &bytes)
{
    QString texto = textoDeArquivo(bytes);
    // Windows line ends become "\n" before the split; a lone "\r" stays inside its line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (texto.isEmpty())
        return {};
    // One trailing line end is dropped, so "A\r\nB\r\n" gives ["A", "B"] with no empty third line.
    // An empty file gives no lines at all rather than one empty line.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    return texto.split(QLatin1Char('\n'));
}

} // namespace

void AplicaEstilo(QWidget *form, const QString &codigo)
{
    // Only code "1" (sunken frames, inset borders) and code "2" (raised, outset) do anything. Any
    // other code leaves the form as it is.
    if (!form || (codigo != QLatin1String("1") && codigo != QLatin1String("2")))
        return;
    const bool rebaixado = codigo == QLatin1String("1");
    const QFrame::Shadow sombra = rebaixado ? QFrame::Sunken : QFrame::Raised;
    const QString borda = rebaixado ? QStringLiteral("inset") : QStringLiteral("outset");
    percorre(form, [&](QWidget *w, Tipo t) {
        if (t != Tipo::Campo && t != Tipo::Combo)
            return;
        // Plain text edits, rich text edits and item views are QFrames and get a 1-pixel panel.
        // Line edits, spin boxes and combos instead get a style sheet keyed to their own class
        // name, with a namespace's "::" written as "--", as Qt style sheets require. With code 1 a
        // QLineEdit gets "QLineEdit { border: 2px inset palette(mid); }", which replaces any style
        // sheet it had before.
        if (auto *quadro = qobject_cast<QFrame *>(w)) { // memos, lists and grids
            quadro->setFrameShape(QFrame::Panel);
            quadro->setFrameShadow(sombra);
            quadro->setLineWidth(1);
            return;
        }
        // Line edits, spin and date boxes and combo boxes draw their own frame.
        w->setStyleSheet(QStringLiteral("%1 { border: 2px %2 palette(mid); }")
                             .arg(QString::fromLatin1(w->metaObject()->className())
                                      .replace(QLatin1String("::"), QLatin1String("--")),
                                  borda));
    });
}

QColor corBloqueado()
{
    return QColor(0xC0, 0xC0, 0xC0); // silver
}

void BloqueiaCampos(QWidget *form, const QString &excecoes)
{
    if (!form)
        return;
    // Every name must end in ";": "edtA;edtB;" spares edtA and edtB, while "edtA;edtB" spares only
    // edtA. An empty text spares nothing.
    QStringList nomes = excecoes.split(QLatin1Char(';'));
    nomes.removeLast(); // a name after the last ";" does not count
    // Combo boxes also get the palette's disabled text colour. Fields keep their own text colour
    // and show as locked through being disabled.
    const QColor textoInativo = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    percorre(form, [&](QWidget *w, Tipo t) {
        // Only the control's name is trimmed, so a list entry written with blanks around it never
        // matches.
        if (t == Tipo::Outro || nomes.contains(w->objectName().trimmed()))
            return;
        if (t == Tipo::Campo)
            pinta(w, corBloqueado(), nullptr);
        else if (t == Tipo::Combo)
            pinta(w, corBloqueado(), &textoInativo);
        // Buttons and group boxes are disabled but not repainted. Qt also disables everything
        // inside a disabled group box, excepted names included.
        w->setEnabled(false);
    });
}

void LiberaCampos(QWidget *form)
{
    if (!form)
        return;
    // Colours come from the application palette, not from the widget's earlier ones, so every
    // control comes back with the default base colour.
    const QPalette padrao = QApplication::palette();
    const QColor texto = padrao.color(QPalette::Text);
    percorre(form, [&](QWidget *w, Tipo t) {
        if (t == Tipo::Outro)
            return;
        if (t == Tipo::Campo)
            pinta(w, padrao.color(QPalette::Base), nullptr);
        else if (t == Tipo::Combo)
            pinta(w, padrao.color(QPalette::Base), &texto);
        // Every field, combo, button and group box is enabled, including any that were disabled
        // before BloqueiaCampos ran.
        w->setEnabled(true);
    });
}

void AlinhaGrade(QTableView *grade, Qt::Alignment titulos, Qt::Alignment celulas)
{
    if (!grade)
        return;
    grade->horizontalHeader()->setDefaultAlignment(titulos);
    // Only a delegate the grid itself owns is freed; one owned by another object is left to that
    // owner. deleteLater lets a paint already in progress finish.
    if (QAbstractItemDelegate *antigo = grade->itemDelegate(); antigo && antigo->parent() == grade)
        antigo->deleteLater();
    grade->setItemDelegate(new DelegateAlinhado(celulas, grade));
}

void AjustaStatusBar(QStatusBar *barra)
{
    if (!barra)
        return;
    const QList<QLabel *> paineis = barra->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    // Only the first five labels that are direct children of the bar are sized, each to its
    // current text's width plus 10 pixels. Text set later does not resize them.
    for (int i = 0; i < paineis.size() && i < 5; ++i) {
        QLabel *l = paineis.at(i);
        l->setFixedWidth(QFontMetrics(barra->font()).horizontalAdvance(l->text()) + 10);
    }
}

QString TeclaParaTexto(const QKeyEvent *evento)
{
    const QString t = evento ? evento->text() : QString();
    // A key with no text, or a longer text, gives empty text. Two units are allowed because UTF-16
    // stores a character outside the basic plane as a pair.
    return (t.size() == 1 || t.size() == 2) ? t : QString();
}

bool CaractereInvalido(const QKeyEvent *evento)
{
    return CaractereInvalido(TeclaParaTexto(evento));
}

void RecusaCaracteresInvalidos(QWidget *campo)
{
    // The filter is owned by the field and dies with it.
    if (campo)
        campo->installEventFilter(new FiltroCaracteres(campo));
}

QStringList codigosUF()
{
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
            QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
            QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
            QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
            QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
            QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO"), QStringLiteral("EX")};
}

void EncheComboUF(QComboBox *combo)
{
    // Cleared first, so a second call does not double the list; the 28 codes always come in this
    // fixed order.
    combo->clear();
    combo->addItems(codigosUF());
}

void CarregaHistorico(QComboBox *combo)
{
    QFile f(caminhoPrograma(QStringLiteral("HISTDIGIT.SYS")));
    // A missing history file is created empty and the combo is left as it is. A file that can be
    // neither created nor read throws ErroArquivo.
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            throw ErroArquivo(f.errorString());
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(f.errorString());
    const QStringList linhas = linhasDoArquivo(f.readAll());
    // Lines are appended to whatever the combo already holds, trimmed, one item per line; a blank
    // line becomes an empty item.
    for (const QString &l : linhas)
        combo->addItem(l.trimmed());
}

QStringList
historicoAtualizado(const QStringList &itens, const QString &atual, const QStringList &anteriores)
{
    // Keeps the combo's items trimmed and drops blank ones; repeated items are kept as they are.
    QStringList novas;
    for (const QString &i : itens)
        if (!i.trimmed().isEmpty())
            novas << i.trimmed();
    // Whole lines only: C:\DADOS is a new path even when C:\DADOS\XML is in the history.
    const QString texto = atual.trimmed();
    // The current text is added once, and only when neither the combo nor the previous file holds
    // it as a whole line. With items [A], current text B and previous lines [A, B], the result
    // stays [A].
    if (!texto.isEmpty() && !novas.contains(texto)) {
        bool conhecido = false;
        for (const QString &l : anteriores)
            conhecido = conhecido || l.trimmed() == texto;
        if (!conhecido)
            novas << texto;
    }
    return novas;
}

void ProcuraPlanilha(QComboBox *caminho)
{
    const QString arquivo = mensagens().abreArquivo(
        QStringLiteral("Importar Planilha"),
        QDir::currentPath(),
        QStringLiteral("Planilha Excel (*.xls *.xlsx);;Arquivo Separado por Vírgula (*.csv)"));
    // A cancelled dialog leaves the path as it was and puts the focus back on it.
    if (arquivo.trimmed().isEmpty()) {
        caminho->setFocus();
        return;
    }
    caminho->setEditText(arquivo.trimmed());
}

bool ConfereCaminhoPlanilha(QComboBox *caminho)
{
    const QString texto = caminho->currentText();
    // Blank text passes, since no file was chosen. The existence check uses the untrimmed text, so
    // a path typed with a trailing blank is reported as not found.
    if (texto.trimmed().isEmpty() || QFileInfo::exists(texto))
        return true;
    mensagens().erro(QStringLiteral("Arquivo não encontrado!"));
    caminho->setFocus();
    return false;
}

namespace {

class SaidaDoCaminho : public QObject
{
public:
    SaidaDoCaminho(QObject *pai, std::function<void()> aoSair)
        : QObject(pai)
        , m_aoSair(std::move(aoSair))
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusOut) {
            const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
            // Losing the focus to another window, or to a popup such as the combo's own list, does
            // not count as leaving. Every other focus-out runs the callback, once per exit.
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
                m_aoSair();
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> m_aoSair;
};

} // namespace

void AoSairDoCaminho(QComboBox *caminho, std::function<void()> aoSair)
{
    QLineEdit *edicao = caminho->lineEdit();
    // The combo must be editable: a non-editable one has no line edit. The filter sits on the line
    // edit, which is what takes the focus, and the line edit owns it.
    edicao->installEventFilter(new SaidaDoCaminho(edicao, std::move(aoSair)));
}

void SalvaHistorico(QComboBox *combo)
{
    const QString caminho = caminhoPrograma(QStringLiteral("HISTDIGIT.SYS"));
    QStringList anteriores;
    // A missing or unreadable history leaves anteriores empty, so only the combo's items decide.
    if (QFile f(caminho); f.open(QIODevice::ReadOnly))
        anteriores = linhasDoArquivo(f.readAll());
    QStringList itens;
    for (int i = 0; i < combo->count(); ++i)
        itens << combo->itemText(i);
    QString saida;
    // Each line ends in "\r\n", and the whole text is written as UTF-8.
    for (const QString &l : historicoAtualizado(itens, combo->currentText(), anteriores))
        saida += l + QStringLiteral("\r\n");
    // The old history stays until the new one is complete.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(f.errorString());
    f.write(saida.toUtf8());
    // commit replaces the file only when everything was written. On any failure the old file stays
    // and ErroArquivo is thrown.
    if (!f.commit())
        throw ErroArquivo(f.errorString());
}

bool TemPermissao(const QString &id, const QString &permissoes)
{
    // "TOTAL" must match exactly, case and blanks included.
    if (permissoes == QLatin1String("TOTAL"))
        return true;
    if (id.isEmpty())
        return false;
    // The permissions are ids each followed by ";". With "12;34;", id "34" is found as ";34;" but
    // id "3" is not; a last id without its ";" does not count.
    return (QLatin1Char(';') + permissoes).contains(QLatin1Char(';') + id + QLatin1Char(';'));
}

void MostraStatus(const QString &texto)
{
    // When no status panel is registered in the environment, nothing is written.
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

void RestauraPainelStatus()
{
    MostraStatus(TextoPadraoStatus);
}

int InstanciasAbertas(const char *classe)
{
    int n = 0;
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (const QWidget *w : janelas) {
        // A closed form is on its way out (deleted on close) even before it is freed.
        if (w->isVisible() && w->inherits(classe))
            ++n;
    }
    return n;
}

QLineEdit *CaixaTexto(QWidget *pai, const QString &nome, bool somenteLeitura)
{
    // A read-only box comes from CaixaLeitura with no extra style.
    if (somenteLeitura)
        return CaixaLeitura(pai, nome);
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

namespace {

// QLineEdit::setText puts the cursor after the last character, and the box scrolls to keep the
// cursor in sight: a long description would show its end. The cursor is taken back to the
// start after each such move, except while the user is at the box (a mouse button pressed on
// it, a selection, the focus), whose moves are the user's own.
class InicioDaCaixaLeitura : public QObject
{
public:
    explicit InicioDaCaixaLeitura(QLineEdit *caixa)
        : QObject(caixa)
        , m_caixa(caixa)
    {
        // The filter only tracks mouse presses; the cursor rule itself lives in the slot below.
        caixa->installEventFilter(this);
        QObject::connect(caixa, &QLineEdit::cursorPositionChanged, this, [this](int, int novo) {
            // Any move that leaves the cursor away from 0 is undone, unless a mouse button is down
            // on the box, text is selected or the box has the focus. So after a setText the start
            // of the text is in view.
            if (novo != 0 && !m_mouse && !m_caixa->hasSelectedText() && !m_caixa->hasFocus())
                m_caixa->setCursorPosition(0);
        });
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The right button opens the menu and moves nothing; its release goes to the menu.
            m_mouse = static_cast<QMouseEvent *>(evento)->button() != Qt::RightButton;
            break;
        case QEvent::MouseButtonRelease:
        // Hide also clears the flag, so a release lost while the box was hidden cannot leave it
        // set.
        case QEvent::Hide:
            m_mouse = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // The watched box, which is also this object's parent.
    QLineEdit *m_caixa;
    // True from a press with any button other than the right one until its release.
    bool m_mouse = false;
};

} // namespace

void InicioVisivel(QLineEdit *caixa)
{
    static const char marca[] = "praventumInicioVisivel";
    // A property on the box marks it, so a second call installs no second helper.
    if (!caixa || caixa->property(marca).toBool())
        return;
    caixa->setProperty(marca, true);
    new InicioDaCaixaLeitura(caixa);
    // Moves the cursor now, for text the box already holds.
    caixa->setCursorPosition(0);
}

QLineEdit *CaixaLeitura(QWidget *pai, const QString &nome, const QString &estilo)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    // With no focus policy, Tab skips the box and the focus never holds off the start-of-text
    // rule, yet a click can still select text.
    e->setFocusPolicy(Qt::NoFocus);
    // estilo goes inside the QLineEdit rule, so it must be declarations each ending in ";", for
    // example "color: red; ".
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); %1}").arg(estilo));
    InicioVisivel(e);
    return e;
}

void MaiusculasAoDigitar(QLineEdit *campo)
{
    // textEdited fires only on the user's edits, not on setText, so the upper-casing below does
    // not trigger itself again.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &t) {
        if (t == t.toUpper())
            return;
        // setText would put the cursor at the end, so the position is kept. Typing "a" between the
        // letters of "AB" gives "AAB" with the cursor after the new letter.
        const int pos = campo->cursorPosition();
        campo->setText(t.toUpper());
        campo->setCursorPosition(pos);
    });
}

QPushButton *BotaoTexto(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

QPushButton *BotaoCadastro(QWidget *pai, const QString &nome, const QString &texto, int altura)
{
    QPushButton *b = BotaoTexto(pai, nome, texto);
    // With autoDefault off, the button does not become a dialog's default when it has the focus,
    // so Enter does not press it.
    b->setAutoDefault(false);
    b->setMinimumHeight(altura);
    return b;
}

QLabel *RotuloDestaque(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); font-weight: bold; }"));
    return l;
}

QTableWidget *
GradeLista(QWidget *pai, const QString &nome, const QString &dica, const QStringList &titulos)
{
    // One column per title, and no rows to begin with.
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(nome);
    g->setToolTip(dica);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Called after the titles are set, so each column is widened to fit its title.
    TitulosInteiros(g);
    return g;
}

bool AvisaNoCampo(const QString &aviso, QWidget *campo)
{
    // Returns true only when a warning was shown and the focus moved to the field; empty text
    // shows nothing and returns false.
    if (aviso.isEmpty())
        return false;
    mensagens().aviso(aviso);
    campo->setFocus();
    return true;
}

QDate DataDaCaixa(const QLineEdit *caixa)
{
    // Any text not in that form, the empty mask's "//" included, gives an invalid QDate.
    return QDate::fromString(caixa->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void CaixaMascarada(QLineEdit *caixa, const QString &mascara)
{
    caixa->setInputMask(mascara);
    // The mask is set first, then the typing rule is installed, which puts the cursor at the start
    // of an empty mask.
    ReguaDigitacao::de(caixa);
}

void SelecionaAoEntrar(QLineEdit *caixa)
{
    // Creates the typing rule if the box has none yet, then turns on whole selection of a proposed
    // value.
    ReguaDigitacao::de(caixa)->selecionaProposto = true;
}

void BotaoDePesquisa(QAbstractButton *botao)
{
    botao->setText(QStringLiteral("..."));
    // Tab passes it by; the mouse still gives it the focus, as it did.
    botao->setFocusPolicy(Qt::ClickFocus);
}

QPushButton *BotaoPesquisa(QWidget *pai, const QString &nome)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(nome);
    BotaoDePesquisa(b);
    return b;
}

void CaixaDeData(QLineEdit *caixa)
{
    // "9" requires a digit in each slot, and "_" shows the empty slots. The width fits one digit
    // more than the mask, plus 12 pixels.
    CaixaMascarada(caixa, QStringLiteral("99/99/9999;_"));
    caixa->setMinimumWidth(caixa->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                           12);
}

std::optional<QDate> DataDigitada(const QLineEdit *caixa)
{
    // An empty masked box reads "//": only the digits tell whether something was typed.
    const QString t = caixa->text().trimmed();
    // Three outcomes: a null QDate when no digit was typed (nothing to check), nullopt when digits
    // were typed but do not form a valid date, and otherwise the date. A half-typed date has
    // digits, so it is refused.
    if (soDigitos(t).isEmpty())
        return QDate();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

void TitulosInteiros(QTableView *grade)
{
    QHeaderView *h = grade->horizontalHeader();
    // Columns are only widened: one already wider than its title's size hint keeps its width.
    // Hidden columns are skipped.
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c) && h->sectionSize(c) < h->sectionSizeHint(c))
            h->resizeSection(c, h->sectionSizeHint(c));
}

QString TextoDaData(const QDate &data)
{
    // An invalid or null date gives empty text, the same as an empty date box.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TextoNBS(const QString &nbs)
{
    return FormataNumero(TipoNumero::NBS, nbs);
}

bool TeclaDeBotoes(const QKeyEvent *evento, QPushButton *incluir, QPushButton *excluir)
{
    // Insert maps to incluir and Delete to excluir; any other key, or a missing button, returns
    // false.
    QPushButton *b = evento->key() == Qt::Key_Insert   ? incluir
                     : evento->key() == Qt::Key_Delete ? excluir
                                                       : nullptr;
    if (!b)
        return false;
    b->click(); // does nothing on a disabled button
    // True whenever a matching button exists, disabled or not, so the key counts as handled either
    // way.
    return true;
}

void EncheComboAno(QComboBox *combo)
{
    if (!combo)
        return;
    // Newest first, down to 1900, so the first item is the current year as agora() gives it.
    for (int ano = agora().date().year(); ano >= 1900; --ano)
        combo->addItem(QString::number(ano));
}

void EncheComboModoPrestacao(QComboBox *xCombo)
{
    // The modes are appended without clearing the combo.
    if (xCombo)
        xCombo->addItems(textosModoPrestacao());
}

QWidget *AchaJanela(const QString &texto)
{
    // Finds the first top-level window, visible or not, whose title holds the text anywhere in its
    // first 255 characters, ignoring case.
    const QString procurado = texto.toUpper();
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas)
        if (w->windowTitle().left(255).toUpper().contains(procurado))
            return w;
    return nullptr;
}

namespace {
const char *const kExecucaoEmCurso = "praventumExecucaoEmCurso";
}

TravaExecucao::TravaExecucao(QWidget *janela)
    : m_janela(janela)
{
    // Walks every descendant, not only direct children. Only controls enabled now are recorded, so
    // the destructor re-enables exactly those and leaves alone any the form had disabled itself.
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isEnabled())
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
            qobject_cast<QTextEdit *>(w))
            m_desligados << w;
    }
    // Controls are disabled only after all are collected: a container disabled first would make
    // its children report disabled, and they would be skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_desligados))
        w->setEnabled(false);
    // ExecucaoEmCurso reads this property for as long as the lock lives.
    janela->setProperty(kExecucaoEmCurso, true);
}

TravaExecucao::~TravaExecucao()
{
    // Controls deleted in the meantime are skipped through their QPointer.
    for (const QPointer<QWidget> &w : std::as_const(m_desligados))
        if (w)
            w->setEnabled(true);
    // Setting an empty QVariant removes the dynamic property.
    m_janela->setProperty(kExecucaoEmCurso, QVariant());
}

bool ExecucaoEmCurso(const QWidget *janela)
{
    // False for a null window, or for one that is not locked.
    return janela && janela->property(kExecucaoEmCurso).toBool();
}
