/*
 * Runs the single progress window frmProgresso and ProgressoJanela, the Progresso service over it
 * and over the please-wait window. MostraProgresso builds or reuses the window. AtualizaProgresso
 * handles pending events before and after moving the bar and setting caption and labels.
 * FechaProgresso closes the window, which WA_DeleteOnClose then deletes. ProgressoJanela::inicia
 * must come first: it opens the window and resets the cancel flag and button, which
 * ofereceCancelamento shows and cancelado reads.
 */
#include "base/janelas/uProgressoX.h"

#include "base/janelas/uFrmMensagem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProgresso *frmProgresso = nullptr;

namespace {
void ajustaBarra(QProgressBar *barra, int posicao, int maximo)
{
    // A maximum of 0 would turn the bar into a busy indicator; it shows empty instead.
    barra->setRange(0, qMax(maximo, 1));
    // Examples: maximo 0 gives range 0..1 with value 0; posicao 150 of 100 shows 100.
    barra->setValue(qBound(0, posicao, qMax(maximo, 1)));
}

// Pending painting, timers and input; the input waits while work holds it (RetencaoEntrada).
void atendePendentes()
{
    // While input is held, only painting and timers run and user input stays queued.
    QApplication::processEvents(entradaRetida() ? QEventLoop::ExcludeUserInputEvents
                                                : QEventLoop::AllEvents);
}
} // namespace

TfrmProgresso::TfrmProgresso(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgresso"));
    setAttribute(Qt::WA_DeleteOnClose);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setTextVisible(false);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->hide();
    // The click only raises the flag; the loop has to poll cancelado(). Disabling the button stops
    // repeat clicks.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        cancelado = true;
        btnCancelar->setEnabled(false);
    });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(pbProgresso);
    l->addWidget(btnCancelar, 0, Qt::AlignRight);
    resize(420, 40);
    frmProgresso = this;
}

TfrmProgresso::~TfrmProgresso()
{
    if (frmProgresso == this)
        frmProgresso = nullptr;
}

void TfrmProgresso::closeEvent(QCloseEvent *e)
{
    // Cleared at once: a new loop may open its window before this one is deleted.
    if (frmProgresso == this)
        frmProgresso = nullptr;
    QWidget::closeEvent(e);
}

void MostraProgresso(int posicao, int maximo, const QString &titulo)
{
    if (!frmProgresso)
        new TfrmProgresso;
    frmProgresso->setWindowTitle(titulo.trimmed());
    ajustaBarra(frmProgresso->pbProgresso, posicao, maximo);
    frmProgresso->pbProgresso->show();
    frmProgresso->show();
    frmProgresso->raise();
}

void AtualizaProgresso(QProgressBar *barra,
                       int posicao,
                       int maximo,
                       const QString &texto,
                       QLabel *lbTexto,
                       QLabel *lbPercentual)
{
    atendePendentes();
    // With no bar given and no window open, only the labels change.
    if (!barra && frmProgresso)
        barra = frmProgresso->pbProgresso;
    // Unlike MostraProgresso, the caption is set untrimmed.
    if (frmProgresso)
        frmProgresso->setWindowTitle(texto);
    if (barra) {
        ajustaBarra(barra, posicao, maximo);
        barra->repaint();
    }
    if (lbTexto)
        lbTexto->setText(texto);
    if (lbPercentual)
        lbPercentual->setText(PercentualProgresso(posicao, maximo));
    if (frmProgresso)
        frmProgresso->repaint();
    atendePendentes();
}

void FechaProgresso()
{
    if (frmProgresso)
        frmProgresso->close();
}

QString PercentualProgresso(int posicao, int maximo)
{
    if (maximo < 1)
        return QStringLiteral("0%");
    // The product is taken in 64 bits so posicao * 100 cannot overflow an int; the division
    // truncates.
    return QString::number(qint64(posicao) * 100 / maximo) + QLatin1Char('%');
}

void ProgressoJanela::inicia(int total, const QString &texto)
{
    MostraProgresso(0, total, texto);
    // Safe to dereference: MostraProgresso has just set frmProgresso.
    frmProgresso->cancelado = false;
    frmProgresso->btnCancelar->hide();
    frmProgresso->btnCancelar->setEnabled(true);
}

void ProgressoJanela::ofereceCancelamento()
{
    // The button needs user clicks, which atendePendentes excludes while input is held.
    Q_ASSERT(!entradaRetida());
    if (frmProgresso)
        frmProgresso->btnCancelar->show();
}

bool ProgressoJanela::cancelado() const
{
    // False once the window has closed.
    return frmProgresso && frmProgresso->cancelado;
}

void ProgressoJanela::avanca(int posicao, int total, const QString &texto)
{
    AtualizaProgresso(nullptr, posicao, total, texto);
}

void ProgressoJanela::termina()
{
    FechaProgresso();
}

void ProgressoJanela::aguarde(const QString &texto)
{
    MostraAguarde(texto);
    // Painted before the work that follows blocks the event loop.
    atende();
}

void ProgressoJanela::fimAguarde()
{
    FechaAguarde();
}

QString ProgressoJanela::textoAguarde() const
{
    // Empty when no please-wait window is open.
    return frmMensagem ? frmMensagem->lbMensagem->text() : QString();
}

void ProgressoJanela::atende()
{
    atendePendentes();
}

#include "moc_uProgressoX.cpp"
