/*
 * Shows the program's messages on Qt's standard dialogs, each parented to the application's active
 * window and run modally. A question builds a QMessageBox with Portuguese buttons and, while it is
 * open, a DigitacaoAntecipada filter on the whole application keeps the printable keys typed into
 * it. Only a Sim answer replays them, queued, to the focused field of the window behind. escolhe
 * and entrada size their dialogs from their content against the screen, listaRecusas hands over to
 * JanelaRecusas, and the file dialogs pass their arguments straight to QFileDialog.
 */
#include "base/janelas/MensagensJanela.h"

#include "base/janelas/JanelaRecusas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// This is null when no window of the program is active, and the dialogs are then top-level.
QWidget *janelaAtiva()
{
    return QApplication::activeWindow();
}

// Keys typed at a question while it waits, as a fast typist goes on past a code field: a bare
// letter (or the space) must not answer it, as QMessageBox lets the underlined letter do. They
// are kept instead; Enter, Esc, Alt with the letter and the mouse still answer.
class DigitacaoAntecipada : public QObject
{
public:
    // The window is captured here, before the box's exec makes the box active. The filter is put
    // on the application because the keys go to the box's focused child, not to the box itself.
    explicit DigitacaoAntecipada(QWidget *caixa)
        : m_caixa(caixa)
        , m_janela(QApplication::activeWindow())
    {
        qApp->installEventFilter(this);
    }
    // Keys are kept only while this object lives; in pergunta that covers the exec up to the
    // return.
    ~DigitacaoAntecipada() override { qApp->removeEventFilter(this); }

    // Sends what was kept, once the events of the answer are done, to the field that has the
    // focus then in the window the question came up over (the field the form moved to).
    void entrega() const
    {
        if (m_teclas.isEmpty())
            return;
        // The queued call runs once the event loop turns again, after the answer's click or key is
        // done. The lambda copies the keys and the QPointer, so it does not depend on this object,
        // which is gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [teclas = m_teclas, janela = m_janela] {
                for (const Tecla &t : teclas) {
                    // The window typed in may not be active again yet: its own focus counts.
                    // Keys never go on to another window (one the answer closed the form for).
                    if (!janela || !janela->isVisible())
                        return;
                    // The application's focus widget is used when it lies inside the window;
                    // otherwise the window's own remembered focus widget is used.
                    QWidget *alvo = QApplication::focusWidget();
                    if (!alvo || (alvo != janela && !janela->isAncestorOf(alvo)))
                        alvo = janela->focusWidget();
                    if (!alvo)
                        return;
                    // Each press and its release are sent synchronously, in the order typed.
                    QKeyEvent aperta(QEvent::KeyPress, t.tecla, t.modificadores, t.texto);
                    QApplication::sendEvent(alvo, &aperta);
                    QKeyEvent solta(QEvent::KeyRelease, t.tecla, t.modificadores, t.texto);
                    QApplication::sendEvent(alvo, &solta);
                }
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
            return false;
        auto *w = qobject_cast<QWidget *>(objeto);
        // Keys for widgets outside the box, other windows included, pass through untouched.
        if (!w || (w != m_caixa && !m_caixa->isAncestorOf(w)))
            return false;
        auto *k = static_cast<QKeyEvent *>(evento);
        // Shift and keypad do not count, so capitals and keypad digits are kept, while Ctrl, Alt
        // or Meta let the key through; Alt+S still answers.
        const Qt::KeyboardModifiers outros =
            k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const QString texto = k->text();
        // Enter, Esc and Tab carry non-printable text and arrows carry none, so they reach the
        // box. The space is printable and is kept.
        if (outros != Qt::NoModifier || texto.isEmpty() || !texto.at(0).isPrint())
            return false;
        // Only presses are stored, but the press and the release of a kept key are both swallowed.
        if (evento->type() == QEvent::KeyPress)
            m_teclas << Tecla{k->key(), k->modifiers(), texto};
        return true;
    }

private:
    struct Tecla
    {
        int tecla;
        Qt::KeyboardModifiers modificadores;
        QString texto;
    };
    QWidget *m_caixa;
    QPointer<QWidget> m_janela; // the window the question came up over
    QList<Tecla> m_teclas;
};

QMessageBox::Icon iconeCaixa(Mensagens::Icone icone)
{
    switch (icone) {
    case Mensagens::Icone::Nenhum:
        return QMessageBox::NoIcon;
    case Mensagens::Icone::Informacao:
        return QMessageBox::Information;
    case Mensagens::Icone::Aviso:
        return QMessageBox::Warning;
    case Mensagens::Icone::Erro:
        return QMessageBox::Critical;
    case Mensagens::Icone::Pergunta:
        return QMessageBox::Question;
    }
    return QMessageBox::Question;
}
} // namespace

void MensagensJanela::informacao(const QString &texto, const QString &titulo)
{
    QMessageBox::information(janelaAtiva(), titulo, texto);
}

void MensagensJanela::aviso(const QString &texto, const QString &titulo)
{
    QMessageBox::warning(janelaAtiva(), titulo, texto);
}

void MensagensJanela::erro(const QString &texto, const QString &titulo)
{
    QMessageBox::critical(janelaAtiva(), titulo, texto);
}

Mensagens::Resposta MensagensJanela::pergunta(
    const QString &texto, Resposta padrao, const QString &titulo, bool comCancelar, Icone icone)
{
    // NoButton leaves only the buttons added below.
    QMessageBox box(iconeCaixa(icone), titulo, texto, QMessageBox::NoButton, janelaAtiva());
    QPushButton *sim = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *nao = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    QPushButton *cancelar =
        comCancelar ? box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole) : nullptr;
    // With Resposta::Cancelar as padrao but no Cancelar button, the default falls back to Não.
    box.setDefaultButton(padrao == Resposta::Sim   ? sim
                         : padrao == Resposta::Nao ? nao
                                                   : (cancelar ? cancelar : nao));
    // Esc answers Cancelar when that button exists, else Não.
    box.setEscapeButton(cancelar ? cancelar : nao);
    DigitacaoAntecipada antecipada(&box);
    box.exec();
    if (box.clickedButton() == sim) {
        // Yes goes on where the typing was going: what was typed at the question follows.
        antecipada.entrega();
        return Resposta::Sim;
    }
    // Any other outcome, Não or no button at all, returns Nao.
    if (cancelar && box.clickedButton() == cancelar)
        return Resposta::Cancelar;
    return Resposta::Nao;
}

int MensagensJanela::mensagem(const QString &titulo,
                              const QString &texto,
                              const QStringList &botoes,
                              const QString &)
{
    QMessageBox box(
        QMessageBox::Information, titulo, texto.trimmed(), QMessageBox::NoButton, janelaAtiva());
    QList<QPushButton *> lista;
    // At most four buttons are added, and an empty text ends the list: ["A", "", "C"] shows only
    // A.
    for (int i = 0; i < 4 && i < botoes.size(); ++i) {
        if (botoes[i].isEmpty())
            break;
        lista << box.addButton(botoes[i], QMessageBox::ActionRole);
    }
    box.exec();
    // The result is the clicked button's index; a button not in the list, or none, gives 3.
    const int i = lista.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return i < 0 ? 3 : i;
}

int MensagensJanela::escolhe(const QString &titulo,
                             const QString &texto,
                             const QStringList &colunas,
                             const QList<QStringList> &linhas)
{
    QDialog caixa(janelaAtiva());
    caixa.setObjectName(QStringLiteral("EscolhaLista"));
    caixa.setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(&caixa);
    layout->addWidget(new QLabel(texto, &caixa));
    // Cells beyond the column count are dropped, and short rows leave empty cells.
    auto *tabela = new QTableWidget(int(linhas.size()), int(colunas.size()), &caixa);
    tabela->setHorizontalHeaderLabels(colunas);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabela->verticalHeader()->hide();
    tabela->horizontalHeader()->setStretchLastSection(true);
    for (int l = 0; l < linhas.size(); ++l)
        for (int c = 0; c < colunas.size() && c < linhas[l].size(); ++c)
            tabela->setItem(l, c, new QTableWidgetItem(linhas[l][c]));
    // Columns are fitted to their contents before their widths are summed below.
    tabela->resizeColumnsToContents();
    // The first row starts selected, so OK without a click picks row 0.
    if (!linhas.isEmpty())
        tabela->selectRow(0);
    layout->addWidget(tabela);
    auto *botoes = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &caixa);
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &caixa, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &caixa, &QDialog::reject);
    QObject::connect(tabela, &QTableWidget::cellDoubleClicked, &caixa, &QDialog::accept);
    // Wide enough for the columns, never taller than the screen: the rows scroll.
    const QRect tela =
        (caixa.screen() ? caixa.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    int largura = 2 * tabela->frameWidth() + 40;
    for (int c = 0; c < colunas.size(); ++c)
        largura += tabela->columnWidth(c);
    // The height covers the header plus at most 12 rows: 30 rows get the height of 12, and the
    // rest scroll.
    const int altura =
        tabela->horizontalHeader()->sizeHint().height() +
        tabela->verticalHeader()->defaultSectionSize() * int(qMin(linhas.size(), 12)) +
        2 * tabela->frameWidth() + 4;
    // The width is held to 3/4 of the screen and the height to half of it.
    tabela->setMinimumSize(qMin(largura, tela.width() * 3 / 4), qMin(altura, tela.height() / 2));
    caixa.setMaximumHeight(tela.height());
    if (caixa.exec() != QDialog::Accepted)
        return -1;
    // An empty list has no current row, so it gives -1 like Cancelar.
    const int escolhida = tabela->currentRow();
    return escolhida >= 0 && escolhida < linhas.size() ? escolhida : -1;
}

void MensagensJanela::listaRecusas(const QString &texto,
                                   const QStringList &linhas,
                                   Icone icone,
                                   const QString &titulo)
{
    JanelaRecusas janela(titulo, texto, linhas, icone, janelaAtiva());
    janela.exec();
}

bool MensagensJanela::entrada(const QString &titulo,
                              const QString &rotulo,
                              QString &valor,
                              bool senha)
{
    QInputDialog caixa(janelaAtiva());
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextEchoMode(senha ? QLineEdit::Password : QLineEdit::Normal);
    // valor is written back only on acceptance, so a cancel leaves the caller's text as it was.
    caixa.setTextValue(valor);
    // Wide enough for its title (beside the window's buttons) and for the text proposed (a
    // database path), never wider than most of the screen.
    const QFontMetrics medida(caixa.font());
    const QRect tela =
        (caixa.screen() ? caixa.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // A password's length never sizes the box. Example: a 300 px title and a 600 px value give
    // max(460, 680) = 680, then at most 3/4 of the screen, minus 24.
    const int largura = qMax(medida.horizontalAdvance(titulo) + 160,
                             medida.horizontalAdvance(senha ? QString() : valor) + 80);
    // The dialog takes its size from its layout: the text box carries the width.
    if (auto *campo = caixa.findChild<QLineEdit *>())
        campo->setMinimumWidth(qMin(largura, tela.width() * 3 / 4) - 24);
    if (caixa.exec() != QDialog::Accepted)
        return false;
    valor = caixa.textValue();
    return true;
}

QString
MensagensJanela::abreArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
    // An empty string comes back when the dialog is cancelled.
    return QFileDialog::getOpenFileName(janelaAtiva(), titulo, pasta, filtro);
}

QString
MensagensJanela::salvaArquivo(const QString &titulo, const QString &inicial, const QString &filtro)
{
    return QFileDialog::getSaveFileName(janelaAtiva(), titulo, inicial, filtro);
}

QString MensagensJanela::escolhePasta(const QString &titulo, const QString &inicial)
{
    return QFileDialog::getExistingDirectory(janelaAtiva(), titulo, inicial);
}
