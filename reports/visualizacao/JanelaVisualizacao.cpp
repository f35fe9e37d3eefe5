/*
 * Runs the preview dialog of prepared report pages: the tool bar built by montaBarra drives page
 * navigation, zoom, printing and the three exports, and a VistaPagina inside a scroll area draws
 * the current page. Every change of page or zoom goes through atualiza, which recomputes the scale
 * with escala, resizes and repaints the sheet, and syncs the page box and which buttons are
 * enabled. The save and print dialogs come from one process-wide DialogosVisualizacao that
 * TrocaDialogosVisualizacao swaps for its lifetime. The folder of the last successful export is
 * kept for the rest of the session.
 */
#include "reports/visualizacao/JanelaVisualizacao.h"

#include "platform/Aviso.h"
#include "platform/CursorEspera.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "reports/motor/Saida.h"
#include "reports/visualizacao/Visualizacao.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// One set for the whole process, built empty on first use, so every preview window reads the
// dialogs that a TrocaDialogosVisualizacao currently has installed.
DialogosVisualizacao &dialogos()
{
    static DialogosVisualizacao d;
    return d;
}

// Where the last export of this session went; the program folder until then.
QString &pastaUltimaExportacao()
{
    // Empty until an export succeeds; exporta falls back to the program folder while it is empty
    // or the folder no longer exists.
    static QString pasta;
    return pasta;
}

constexpr double mmPorPolegada = 25.4;
// Added on each side of the sheet, so VistaPagina is 24 pixels wider and taller than the scaled
// page.
constexpr int margemVista = 12; // pixels of grey around the page

// Kept in ascending order because passoZoom walks it up and down and atualiza uses first and last
// as the zoom limits; entry i sits at combo index i + 2.
const QList<int> percentuais = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// Combo indices of the two fit modes, placed before the percentages; index 0 is the combo's
// starting choice, so a window opens fitted to the page width.
constexpr int zoomLargura = 0;
constexpr int zoomPagina = 1;

} // namespace

// Saves the installed dialogs and installs the new ones, so swaps nested in a scope are undone in
// reverse order as each object is destroyed.
TrocaDialogosVisualizacao::TrocaDialogosVisualizacao(DialogosVisualizacao novos)
    : m_anteriores(dialogos())
{
    dialogos() = std::move(novos);
}

TrocaDialogosVisualizacao::~TrocaDialogosVisualizacao()
{
    dialogos() = std::move(m_anteriores);
}

// The sheet of paper: the page drawn at the window's scale on a grey desk.
class VistaPagina : public QWidget
{
public:
    explicit VistaPagina(QWidget *pai)
        : QWidget(pai)
    {
        // paintEvent fills the whole rectangle every time, so Qt need not clear the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    // The size set here is what the scroll area uses to decide on scroll bars; with no page an A4
    // size in millimetres stands in. Example: A4 at 3.78 px/mm gives ceil(793.7) + 24 = 818 by
    // ceil(1122.5) + 24 = 1147 pixels.
    void mostra(const PaginaPreparada *pagina, double pixelsPorMm)
    {
        m_pagina = pagina;
        m_escala = pixelsPorMm;
        const QSizeF t = pagina ? pagina->tamanho : QSizeF(210, 297);
        setFixedSize(qCeil(t.width() * m_escala) + 2 * margemVista,
                     qCeil(t.height() * m_escala) + 2 * margemVista);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QSizeF t = m_pagina ? m_pagina->tamanho : QSizeF(210, 297);
        const QRectF folha(margemVista, margemVista, t.width() * m_escala, t.height() * m_escala);
        // A shadow 3 pixels down and right, drawn before the white sheet so only its right and
        // bottom edges show.
        p.fillRect(folha.translated(3, 3), QColor(0, 0, 0, 70));
        p.fillRect(folha, Qt::white);
        if (m_pagina)
            desenhaPagina(p, *m_pagina, folha);
    }

private:
    const PaginaPreparada *m_pagina = nullptr;
    double m_escala = 1;
};

// Every action is added to the dialog itself so its shortcut works anywhere in the window,
// including the export actions that are shown only inside the menu. The tooltip appends the
// shortcut in the platform's own notation, such as "Imprimir o relatório (Ctrl+P)".
QAction *JanelaVisualizacao::criaAcao(const char *nome,
                                      const QString &texto,
                                      const QIcon &icone,
                                      const QKeySequence &atalho,
                                      const QString &dica)
{
    auto *a = new QAction(icone, texto, this);
    a->setObjectName(QLatin1String(nome));
    if (!atalho.isEmpty())
        a->setShortcut(atalho);
    a->setToolTip(atalho.isEmpty() ? dica
                                   : QStringLiteral("%1 (%2)").arg(
                                         dica, atalho.toString(QKeySequence::NativeText)));
    addAction(a);
    return a;
}

// The tool bar: print, the export menu, the pages, the zoom and, at the right, Fechar.
QToolBar *JanelaVisualizacao::montaBarra()
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barraVisualizacao"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(18, 18));

    acImprimir = criaAcao("acImprimir",
                          QStringLiteral("&Imprimir"),
                          QIcon::fromTheme(QStringLiteral("document-print")),
                          QKeySequence::Print,
                          QStringLiteral("Imprimir o relatório"));
    barra->addAction(acImprimir);

    acExportarPdf = criaAcao("acExportarPdf",
                             QStringLiteral("&PDF..."),
                             QIcon(),
                             QKeySequence::Save,
                             QStringLiteral("Exportar para PDF"));
    acExportarHtml = criaAcao("acExportarHtml",
                              QStringLiteral("&HTML..."),
                              QIcon(),
                              {},
                              QStringLiteral("Exportar para HTML"));
    acExportarOdt = criaAcao("acExportarOdt",
                             QStringLiteral("&Texto OpenDocument (.odt)..."),
                             QIcon(),
                             {},
                             QStringLiteral("Exportar para o editor de textos"));
    auto *exportar = new QToolButton(barra);
    exportar->setObjectName(QStringLiteral("btnExportar"));
    exportar->setText(QStringLiteral("&Exportar"));
    exportar->setToolTip(QStringLiteral("Exportar o relatório para um arquivo"));
    exportar->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                       style()->standardIcon(QStyle::SP_DialogSaveButton)));
    exportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    exportar->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportar);
    menu->addAction(acExportarPdf);
    menu->addAction(acExportarHtml);
    menu->addAction(acExportarOdt);
    exportar->setMenu(menu);
    barra->addWidget(exportar);
    barra->addSeparator();

    acPrimeira = criaAcao("acPrimeira",
                          QStringLiteral("Primeira"),
                          style()->standardIcon(QStyle::SP_MediaSkipBackward),
                          QKeySequence(Qt::CTRL | Qt::Key_Home),
                          QStringLiteral("Primeira página"));
    acAnterior = criaAcao("acAnterior",
                          QStringLiteral("Anterior"),
                          style()->standardIcon(QStyle::SP_MediaSeekBackward),
                          QKeySequence(Qt::Key_PageUp),
                          QStringLiteral("Página anterior"));
    acProxima = criaAcao("acProxima",
                         QStringLiteral("Próxima"),
                         style()->standardIcon(QStyle::SP_MediaSeekForward),
                         QKeySequence(Qt::Key_PageDown),
                         QStringLiteral("Próxima página"));
    acUltima = criaAcao("acUltima",
                        QStringLiteral("Última"),
                        style()->standardIcon(QStyle::SP_MediaSkipForward),
                        QKeySequence(Qt::CTRL | Qt::Key_End),
                        QStringLiteral("Última página"));
    barra->addAction(acPrimeira);
    barra->addAction(acAnterior);

    auto *rotuloPagina = new QLabel(QStringLiteral(" &Página "), barra);
    edPagina = new QSpinBox(barra);
    edPagina->setObjectName(QStringLiteral("edPagina"));
    edPagina->setToolTip(QStringLiteral("Página mostrada"));
    // At least 1 so an empty report still shows page 1; the value is 1-based while m_pagina is
    // 0-based.
    edPagina->setRange(1, std::max(1, m_paginas.quantas()));
    edPagina->setAlignment(Qt::AlignRight);
    // Without keyboard tracking, typing "12" does not jump to page 1 first; valueChanged comes
    // only on Enter or when the box loses focus.
    edPagina->setKeyboardTracking(false);
    edPagina->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Wide enough for five digits plus padding, since the spin box has no buttons to set its
    // width.
    edPagina->setMinimumWidth(edPagina->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                              12);
    rotuloPagina->setBuddy(edPagina);
    m_total = new QLabel(QStringLiteral(" de %1 ").arg(std::max(1, m_paginas.quantas())), barra);
    barra->addWidget(rotuloPagina);
    barra->addWidget(edPagina);
    barra->addWidget(m_total);
    barra->addAction(acProxima);
    barra->addAction(acUltima);
    barra->addSeparator();

    acReduz = criaAcao("acReduz",
                       QStringLiteral("Reduzir"),
                       QIcon::fromTheme(QStringLiteral("zoom-out")),
                       QKeySequence::ZoomOut,
                       QStringLiteral("Reduzir"));
    acAmplia = criaAcao("acAmplia",
                        QStringLiteral("Ampliar"),
                        QIcon::fromTheme(QStringLiteral("zoom-in")),
                        QKeySequence::ZoomIn,
                        QStringLiteral("Ampliar"));
    cbZoom = new QComboBox(barra);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setToolTip(QStringLiteral("Zoom"));
    cbZoom->addItem(QStringLiteral("Largura da página"));
    cbZoom->addItem(QStringLiteral("Página inteira"));
    // Only the percentage entries carry data; escala reads it for every index past the two fit
    // modes.
    for (int p : percentuais)
        cbZoom->addItem(QStringLiteral("%1%").arg(p), p);
    auto *rotuloZoom = new QLabel(QStringLiteral(" &Zoom "), barra);
    rotuloZoom->setBuddy(cbZoom);
    barra->addAction(acReduz);
    barra->addWidget(rotuloZoom);
    barra->addWidget(cbZoom);
    barra->addAction(acAmplia);

    // An expanding spacer that pushes Fechar to the right end of the bar.
    auto *espaco = new QWidget(barra);
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barra->addWidget(espaco);
    acFechar = criaAcao("acFechar",
                        QStringLiteral("&Fechar"),
                        style()->standardIcon(QStyle::SP_DialogCloseButton),
                        {},
                        QStringLiteral("Fechar a visualização (Esc)"));
    barra->addAction(acFechar);

    // Icons only where the text would repeat what the arrows say; a sign where the desktop has
    // no zoom icons.
    acReduz->setIconText(QStringLiteral("\u2212"));
    acAmplia->setIconText(QStringLiteral("+"));
    // Tool buttons exist only after the actions are on the bar, so this runs last. An action
    // without an icon shows only its icon text, such as the minus sign and "+" when the theme has
    // no zoom icons.
    for (QAction *a : {acPrimeira, acAnterior, acProxima, acUltima, acReduz, acAmplia})
        if (auto *b = qobject_cast<QToolButton *>(barra->widgetForAction(a)))
            b->setToolButtonStyle(a->icon().isNull() ? Qt::ToolButtonTextOnly
                                                     : Qt::ToolButtonIconOnly);

    return barra;
}

JanelaVisualizacao::JanelaVisualizacao(const PaginasPreparadas &paginas,
                                       const QString &nomeArquivo,
                                       QWidget *pai)
    : QDialog(pai)
    , m_paginas(paginas)
    , m_nomeArquivo(nomeArquivo.trimmed().isEmpty() ? QStringLiteral("Relatório")
                                                    : nomeArquivo.trimmed())
{
    setObjectName(QStringLiteral("JanelaVisualizacao"));
    setWindowTitle(QStringLiteral("Visualização - %1").arg(m_nomeArquivo));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    QToolBar *barra = montaBarra();

    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("rolagemPagina"));
    m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_rolagem->setFocusPolicy(Qt::StrongFocus);
    m_vista = new VistaPagina(m_rolagem);
    m_rolagem->setWidget(m_vista);
    // Ctrl+wheel over the page is caught in eventFilter before the scroll area can scroll with it.
    m_rolagem->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(m_rolagem, 1);

    connect(acPrimeira, &QAction::triggered, this, [this] { vaiParaPagina(0); });
    connect(acAnterior, &QAction::triggered, this, [this] { vaiParaPagina(m_pagina - 1); });
    connect(acProxima, &QAction::triggered, this, [this] { vaiParaPagina(m_pagina + 1); });
    connect(
        acUltima, &QAction::triggered, this, [this] { vaiParaPagina(m_paginas.quantas() - 1); });
    // The box is 1-based and vaiParaPagina takes a 0-based index; atualiza blocks this signal when
    // it sets the box itself.
    connect(edPagina, &QSpinBox::valueChanged, this, [this](int n) { vaiParaPagina(n - 1); });
    connect(acReduz, &QAction::triggered, this, [this] { passoZoom(-1); });
    connect(acAmplia, &QAction::triggered, this, [this] { passoZoom(+1); });
    // Choosing a zoom by any route, including passoZoom setting the index, ends up here.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this] { aplicaZoom(); });
    connect(acImprimir, &QAction::triggered, this, [this] { imprime(); });
    connect(acExportarPdf, &QAction::triggered, this, [this] { exporta(Formato::Pdf); });
    connect(acExportarHtml, &QAction::triggered, this, [this] { exporta(Formato::Html); });
    connect(acExportarOdt, &QAction::triggered, this, [this] { exporta(Formato::Odt); });
    connect(acFechar, &QAction::triggered, this, &QDialog::accept);

    setTabOrder(edPagina, cbZoom);
    setTabOrder(cbZoom, m_rolagem);
    // Focus starts on the scroll area so the arrow keys and Page keys scroll the page straight
    // away.
    m_rolagem->setFocus();
    resize(900, 700);
    // The first scale is computed for the 900×700 size; when the window is later maximized,
    // resizeEvent recomputes it in the fit modes.
    atualiza();
}

JanelaVisualizacao::~JanelaVisualizacao() = default;

void JanelaVisualizacao::vaiParaPagina(int indice)
{
    // Out-of-range requests, such as Anterior on page 0 or Última on an empty report, clamp to the
    // nearest valid page, and max(0, …) keeps the upper bound at 0 when there are no pages.
    const int n = std::clamp(indice, 0, std::max(0, m_paginas.quantas() - 1));
    // The same page does nothing, so neither the sheet nor the scroll position is reset.
    if (n == m_pagina)
        return;
    m_pagina = n;
    atualiza();
    // A new page starts at its top rather than at the previous page's scroll offset.
    m_rolagem->verticalScrollBar()->setValue(0);
}

double JanelaVisualizacao::escala() const
{
    // With no pages an A4 size stands in so the scale stays defined.
    const QSizeF t =
        m_paginas.paginas.isEmpty() ? QSizeF(210, 297) : m_paginas.paginas.value(m_pagina).tamanho;
    const QSize vis = m_rolagem->maximumViewportSize() - QSize(2 * margemVista, 2 * margemVista);
    // The width fit subtracts the vertical scroll bar's width, so the page still fits across once
    // a tall page brings the bar in. Example: a 900-pixel viewport less 24 of margin and 16 of bar
    // leaves 860, which over 210 mm gives about 4.1 px/mm.
    const double largura =
        std::max(1, vis.width() - m_rolagem->verticalScrollBar()->sizeHint().width());
    switch (cbZoom->currentIndex()) {
    case zoomLargura:
        return largura / t.width();
    case zoomPagina:
        // The smaller of the two ratios makes the whole page fit in both directions; max(1, …)
        // keeps the result positive in a tiny window.
        return std::min(std::max(1, vis.width()) / t.width(),
                        std::max(1, vis.height()) / t.height());
    default:
        // The percentage times screen pixels per millimetre: at 100% and 96 dpi, 96 / 25.4 ≈ 3.78
        // px/mm.
        return cbZoom->currentData().toInt() / 100.0 * logicalDpiX() / mmPorPolegada;
    }
}

void JanelaVisualizacao::aplicaZoom()
{
    atualiza();
}

// From the scale shown (whatever the choice was) to the next percentage up or down.
void JanelaVisualizacao::passoZoom(int sentido)
{
    // The scale shown, turned back into a percentage, so a fit mode showing 87% steps up to 100
    // and down to 75.
    const double atual = escala() / (logicalDpiX() / mmPorPolegada) * 100;
    int escolhido = -1;
    if (sentido > 0) {
        // The 0.5 tolerance makes a step leave the current value: from exactly 100 the step up
        // needs more than 100.5 and picks 125.
        for (int i = 0; i < percentuais.size() && escolhido < 0; ++i)
            if (percentuais[i] > atual + 0.5)
                escolhido = i;
    } else {
        for (int i = int(percentuais.size()) - 1; i >= 0 && escolhido < 0; --i)
            if (percentuais[i] < atual - 0.5)
                escolhido = i;
    }
    // Past either end nothing is chosen and the zoom stays as it is; the + 2 skips the two fit
    // entries, and setting the index triggers aplicaZoom.
    if (escolhido >= 0)
        cbZoom->setCurrentIndex(escolhido + 2);
}

void JanelaVisualizacao::atualiza()
{
    const int total = m_paginas.quantas();
    // There is no page to point at in an empty report, and VistaPagina then draws a blank A4
    // sheet.
    const PaginaPreparada *pagina = total > 0 ? &m_paginas.paginas[m_pagina] : nullptr;
    m_vista->mostra(pagina, escala());
    // Blocked so that setting the box does not fire valueChanged and call vaiParaPagina back.
    const QSignalBlocker bloqueio(edPagina);
    edPagina->setValue(m_pagina + 1);
    acPrimeira->setEnabled(m_pagina > 0);
    acAnterior->setEnabled(m_pagina > 0);
    acProxima->setEnabled(m_pagina + 1 < total);
    acUltima->setEnabled(m_pagina + 1 < total);
    const double percentual = escala() / (logicalDpiX() / mmPorPolegada) * 100;
    // With the same 0.5 tolerance as passoZoom, Reduzir turns off at 25% and Ampliar at 400%,
    // exactly when a step would find nothing.
    acReduz->setEnabled(percentual > percentuais.first() + 0.5);
    acAmplia->setEnabled(percentual < percentuais.last() - 0.5);
}

void JanelaVisualizacao::keyPressEvent(QKeyEvent *e)
{
    // Home and End without Ctrl too, as in other viewers; arrows scroll the page.
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Home)
        return vaiParaPagina(0);
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_End)
        return vaiParaPagina(m_paginas.quantas() - 1);
    QDialog::keyPressEvent(e);
}

void JanelaVisualizacao::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Only the two fit modes depend on the window's size; a fixed percentage keeps its scale when
    // the window is resized.
    if (cbZoom->currentIndex() == zoomLargura || cbZoom->currentIndex() == zoomPagina)
        atualiza();
}

// Ctrl + wheel zooms, as in other viewers.
bool JanelaVisualizacao::eventFilter(QObject *alvo, QEvent *e)
{
    if (alvo == m_rolagem->viewport() && e->type() == QEvent::Wheel) {
        auto *roda = static_cast<QWheelEvent *>(e);
        if (roda->modifiers() & Qt::ControlModifier) {
            // Each wheel event is one zoom step whatever its size; a purely horizontal delta is
            // consumed without zooming.
            if (roda->angleDelta().y() != 0)
                passoZoom(roda->angleDelta().y() > 0 ? +1 : -1);
            // Consumed so the scroll area does not also scroll while zooming.
            return true;
        }
    }
    return QDialog::eventFilter(alvo, e);
}

void JanelaVisualizacao::exporta(Formato formato)
{
    struct Tipo
    {
        QString extensao, titulo, filtro;
    };
    // The extension, dialog title and file filter for the chosen format.
    const Tipo tipo = formato == Formato::Pdf ? Tipo{QStringLiteral("pdf"),
                                                     QStringLiteral("Exportar para PDF"),
                                                     QStringLiteral("Arquivo PDF (*.pdf)")}
                      : formato == Formato::Html
                          ? Tipo{QStringLiteral("html"),
                                 QStringLiteral("Exportar para HTML"),
                                 QStringLiteral("Página HTML (*.html *.htm)")}
                          : Tipo{QStringLiteral("odt"),
                                 QStringLiteral("Exportar para texto OpenDocument"),
                                 QStringLiteral("Texto OpenDocument (*.odt)")};
    QString &pasta = pastaUltimaExportacao();
    // A remembered folder that has since been removed falls back to the program folder.
    if (pasta.isEmpty() || !QDir(pasta).exists())
        pasta = pastaPrograma();
    const QString proposto = QDir(pasta).filePath(m_nomeArquivo + u'.' + tipo.extensao);
    // The injected save dialog, when one is installed, replaces the message service's dialog.
    QString caminho = dialogos().salvaComo
                          ? dialogos().salvaComo(tipo.titulo, proposto, tipo.filtro)
                          : mensagens().salvaArquivo(tipo.titulo, proposto, tipo.filtro);
    // A blank answer means the user gave up, so nothing is written.
    if (caminho.trimmed().isEmpty())
        return;
    // Only a missing suffix is completed: "dados" becomes "dados.pdf", while "dados.txt" is kept
    // as typed.
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += u'.' + tipo.extensao;
    const bool feito = executaComAviso(
        QStringLiteral("EXPORTAR O RELATÓRIO"), QStringLiteral("Visualizacao"), [&] {
            // The wait cursor lasts only while the lambda runs.
            const CursorEspera cursor;
            switch (formato) {
            case Formato::Pdf:
                exportaPdf(m_paginas, caminho, m_nomeArquivo);
                break;
            case Formato::Html:
                exportaHtml(m_paginas, caminho);
                break;
            case Formato::Odt:
                exportaOdt(m_paginas, caminho);
                break;
            }
        });
    // The folder is remembered only when the export succeeded, so a failed path is not proposed
    // next time.
    if (feito)
        pasta = QFileInfo(caminho).absolutePath();
}

void JanelaVisualizacao::imprime()
{
    // QPrinter starts on the system's default printer; the report's first page sets the paper.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(m_nomeArquivo);
    // Full page puts the painter's origin at the paper's edge, matching the zero margins set
    // below.
    impressora.setFullPage(true);
    if (!m_paginas.paginas.isEmpty()) {
        QSizeF t = m_paginas.paginas.first().tamanho;
        // QPageSize takes the portrait dimensions and the orientation turns them, so a 297×210 mm
        // page becomes size 210×297 in landscape.
        const bool paisagem = t.width() > t.height();
        if (paisagem)
            t.transpose();
        impressora.setPageLayout(
            QPageLayout(QPageSize(t, QPageSize::Millimeter),
                        paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF()));
    }
    const int total = std::max(1, m_paginas.quantas());
    // The range offered in the dialog is 1 to total, with 1 as the floor when the report has no
    // pages.
    impressora.setFromTo(1, total);
    bool imprimir = false;
    if (dialogos().imprime) {
        imprimir = dialogos().imprime(impressora);
    } else {
        QPrintDialog dialogo(&impressora, this);
        dialogo.setWindowTitle(QStringLiteral("Imprimir"));
        dialogo.setMinMax(1, total);
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
        dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage);
        dialogo.setOption(QAbstractPrintDialog::PrintToFile);
        imprimir = dialogo.exec() == QDialog::Accepted;
    }
    // An empty report can still show the dialog but never prints.
    if (!imprimir || m_paginas.paginas.isEmpty())
        return;

    int de = 0, ate = total - 1;
    // A range is taken only when the user chose one; out-of-range values clamp, and a "to" below
    // "from" prints just the from page. Example: with 5 pages, 4 to 9 prints indices 3 to 4.
    if (impressora.printRange() == QPrinter::PageRange && impressora.fromPage() > 0) {
        de = std::clamp(impressora.fromPage(), 1, total) - 1;
        ate = std::clamp(std::max(impressora.toPage(), impressora.fromPage()), 1, total) - 1;
    } else if (impressora.printRange() == QPrinter::CurrentPage) {
        // The page shown in the preview, already 0-based.
        de = ate = m_pagina;
    }
    executaComAviso(QStringLiteral("IMPRIMIR O RELATÓRIO"), QStringLiteral("Visualizacao"), [&] {
        const CursorEspera cursor;
        QPainter pintor;
        // The message names the output file when the printer has no name, as when printing to a
        // file.
        if (!pintor.begin(&impressora))
            throw Erro(QStringLiteral("Não foi possível iniciar a impressão em %1")
                           .arg(impressora.printerName().isEmpty() ? impressora.outputFileName()
                                                                   : impressora.printerName()));
        for (int i = de; i <= ate; ++i) {
            // A new sheet goes before every page but the first, so no blank page is added at the
            // start or end.
            if (i > de)
                impressora.newPage();
            // At its own size when the paper holds it, otherwise reduced to fit.
            const PaginaPreparada &p = m_paginas.paginas[i];
            const QRectF papel = impressora.pageLayout().fullRectPixels(impressora.resolution());
            const double pxPorMm = impressora.resolution() / mmPorPolegada;
            // Never enlarged, only shrunk: a 297 mm-tall page on 279.4 mm paper gets a factor of
            // about 0.94, and both sides use the same factor so the proportions hold.
            const double fator = std::min({1.0,
                                           papel.width() / (p.tamanho.width() * pxPorMm),
                                           papel.height() / (p.tamanho.height() * pxPorMm)});
            desenhaPagina(pintor,
                          p,
                          QRectF(0,
                                 0,
                                 p.tamanho.width() * pxPorMm * fator,
                                 p.tamanho.height() * pxPorMm * fator));
        }
        pintor.end();
    });
}

#include "moc_JanelaVisualizacao.cpp"
