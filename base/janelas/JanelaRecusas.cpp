/*
 * Builds the one window that lists a run's refused rows: a picture chosen from the Mensagens icon
 * beside the summary text, the rows in a read-only, unwrapped plain-text box, and an OK button
 * that accepts. textoDasLinhas turns the rows into the box's text, and the constructor then sizes
 * the box from the lines it actually shows, bounded by the screen the dialog is on.
 */
#include "base/janelas/JanelaRecusas.h"

#include "base/janelas/uMensagensX.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Nenhum still gets the information picture, because a standard pixmap is always drawn; Aviso, and
// any value outside the enum, reaches the warning pixmap after the switch.
QStyle::StandardPixmap figuraDoIcone(Mensagens::Icone icone)
{
    switch (icone) {
    case Mensagens::Icone::Erro:
        return QStyle::SP_MessageBoxCritical;
    case Mensagens::Icone::Informacao:
    case Mensagens::Icone::Nenhum:
        return QStyle::SP_MessageBoxInformation;
    case Mensagens::Icone::Pergunta:
        return QStyle::SP_MessageBoxQuestion;
    case Mensagens::Icone::Aviso:
        break;
    }
    return QStyle::SP_MessageBoxWarning;
}

} // namespace

// Each row is trimmed before quebrasDeLinha, so blank ends make no empty indented lines; every
// "\n" left then gets four spaces after it. Example: rows ["x", "A\nB"] give "x\nA\n    B".
QString JanelaRecusas::textoDasLinhas(const QStringList &linhas)
{
    QStringList saida;
    saida.reserve(linhas.size());
    for (const QString &linha : linhas)
        saida
            << quebrasDeLinha(linha.trimmed()).replace(QLatin1Char('\n'), QLatin1String("\n    "));
    return saida.join(QLatin1Char('\n'));
}

JanelaRecusas::JanelaRecusas(const QString &titulo,
                             const QString &texto,
                             const QStringList &linhas,
                             Mensagens::Icone icone,
                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("JanelaRecusas"));
    setWindowTitle(titulo);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *figura = new QLabel(this);
    // The picture is drawn at the style's message-box icon size, the size the standard boxes use.
    const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    figura->setPixmap(style()->standardIcon(figuraDoIcone(icone), nullptr, this).pixmap(lado));
    figura->setAlignment(Qt::AlignTop);
    topo->addWidget(figura);
    lbTexto = new QLabel(quebrasDeLinha(texto.trimmed()), this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    lbTexto->setWordWrap(true);
    lbTexto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(lbTexto, 1);
    layout->addLayout(topo);

    txtLinhas = new QPlainTextEdit(this);
    txtLinhas->setObjectName(QStringLiteral("txtLinhas"));
    txtLinhas->setReadOnly(true);
    txtLinhas->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping, each row stays on one visual line and long rows scroll sideways, so the
    // width measured below matches what is shown.
    txtLinhas->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLinhas->setPlainText(textoDasLinhas(linhas));
    layout->addWidget(txtLinhas, 1);

    auto *botoes = new QDialogButtonBox(Qt::Horizontal, this);
    btnOk = botoes->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Wide enough for the longest row, at most three quarters of the screen; tall enough for
    // about fifteen rows, at most half of it: the rest scrolls.
    const QRect tela =
        (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QFontMetrics fm(txtLinhas->font());
    int largura = 0;
    // Widths are measured on the text as shown, indentation included, over the first 500 lines
    // only, so a very long list costs no measurement per row.
    const QStringList mostradas = txtLinhas->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < mostradas.size() && i < 500; ++i)
        largura = std::max(largura, fm.horizontalAdvance(mostradas[i]));
    largura += 2 * txtLinhas->frameWidth() + fm.averageCharWidth() * 2 +
               style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The row count is clamped to 4..15: 3 lines get the height of 4, and 40 lines get the height
    // of 15 with the rest scrolling.
    const int altura = fm.lineSpacing() * int(std::clamp<qsizetype>(mostradas.size(), 4, 15)) +
                       2 * txtLinhas->frameWidth() + 8 +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The width is at least 420 px, and its upper bound is max(420, 3/4 of the screen), so a
    // narrow screen still gets 420. On a 1920 px screen a 2000 px row is held to 1440. These are
    // minimums, so the dialog can still be enlarged.
    txtLinhas->setMinimumSize(std::clamp(largura, 420, std::max(420, tela.width() * 3 / 4)),
                              std::min(altura, tela.height() / 2));
    // The focus goes to OK last, after the text box exists, so Enter closes the window at once.
    btnOk->setFocus();
}

#include "moc_JanelaRecusas.cpp"
