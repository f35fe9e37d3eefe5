/*
 * Main window of the shell. It builds the menu bar and the hidden tool-bar menus from the item
 * table, tool buttons from the button table, and a status bar of four panels. inicia prepares the
 * database and either logs in or creates the administrator when no user exists. It then starts the
 * program state, whose enabled and visible flags go to every action and button. Menu items,
 * buttons and global shortcuts pass through abreItem or AppEventsMessage, which check the state's
 * rights before acting.
 */
#include "app/principal/uPrincipal.h"
#include "ui_uPrincipal.h"

#include "app/principal/Login_Regras.h"
#include "app/principal/Principal_Regras.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uLogin.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "db/Banco.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Mensagens.h"

#include "base/janelas/FuncoesForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Set by the constructor and cleared only by the destructor of the same window; frmPrincipal
// returns null while no main window exists.
TfrmPrincipal *g_principal = nullptr;

struct Figura
{
    const char *botao;
    const char *sigla;
    QRgb cor;
};

// The tool bar shows pictures only; each is drawn from a short tag so that no picture file
// has to be delivered.
const Figura g_figuras[] = {
    {"tbCadastros", "CAD", 0x2e7d32},
    {"tbSimplificado", "SIMP", 0x1565c0},
    {"tbInclusaoAlteracao", "INC", 0x1565c0},
    {"tbXML", "LOTE", 0x1565c0},
    {"tbRetif", "RET", 0x1565c0},
    {"tbRegistro", "REG", 0x1565c0},
    {"tbAditivo", "ADT", 0x6a1b9a},
    {"tbAditivo_XML", "LT.A", 0x6a1b9a},
    {"tbAditivo_Retif", "RT.A", 0x6a1b9a},
    {"tbAditivo_Registro", "RG.A", 0x6a1b9a},
    {"tbRP_RF", "RP", 0xef6c00},
    {"tbXML_RP_RF", "LT.P", 0xef6c00},
    {"tbRetif_RP_RF", "RT.P", 0xef6c00},
    {"tbRAS_RP_Registro", "RG.P", 0xef6c00},
    {"tbConsulta_Protocolo", "PROT", 0x00838f},
    {"tbRAS_Verificar_Prazos", "PRZ", 0xc62828},
    {"tbImportarTabelas", "XLS", 0x2e7d32},
    {"tbSair", "SAIR", 0x616161},
};

// A button with no entry in g_figuras gets a null icon.
QIcon figuraBotao(const QString &botao)
{
    for (const Figura &f : g_figuras) {
        if (botao != QLatin1String(f.botao))
            continue;
        QPixmap p(64, 64);
        p.fill(Qt::transparent);
        QPainter pt(&p);
        pt.setRenderHint(QPainter::Antialiasing);
        pt.setBrush(QColor(f.cor));
        pt.setPen(Qt::NoPen);
        // The square is 58 pixels wide, and cabe allows the tag 56 of them.
        pt.drawRoundedRect(QRectF(3, 3, 58, 58), 12, 12);
        // The largest type from 11 to 26 pixels that fits the tag into the picture (11 when none
        // does). The width grows with the size, so the size is guessed from the width at 26 and
        // then stepped: two or three measures instead of one per size (each size loads a font).
        QFont fonte = pt.font();
        fonte.setBold(true);
        const QString sigla = QLatin1String(f.sigla);
        const auto cabe = [&](int px) {
            fonte.setPixelSize(px);
            return QFontMetrics(fonte).horizontalAdvance(sigla) <= 56;
        };
        fonte.setPixelSize(26);
        const int largura26 = std::max(1, QFontMetrics(fonte).horizontalAdvance(sigla));
        // Example: a tag 70 pixels wide at size 26 gives a guess of 26*56/70 = 20. The first loop
        // then climbs while one size larger still fits. largura26 is at least 1 so the division
        // never divides by zero.
        int px = std::clamp(26 * 56 / largura26, 11, 26);
        while (px < 26 && cabe(px + 1))
            ++px;
        // This loop is needed when the guess was too large, because width does not grow exactly in
        // proportion to size. It stops at 11 even if the tag still overflows.
        while (px > 11 && !cabe(px))
            --px;
        fonte.setPixelSize(px);
        pt.setFont(fonte);
        pt.setPen(Qt::white);
        pt.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, sigla);
        pt.end();
        return QIcon(p);
    }
    return {};
}

} // namespace

TfrmPrincipal *frmPrincipal()
{
    return g_principal;
}

// Returns an empty rectangle when the window has no screen. While the window is shown, the top of
// the free area moves below the lower of the visible menu bar and tool bar, so forms placed there
// do not cover them.
QRect TfrmPrincipal::areaForms() const
{
    const QScreen *tela = screen();
    if (!tela)
        return {};
    QRect area = tela->availableGeometry();
    if (isVisible())
        for (const QWidget *barra :
             {static_cast<QWidget *>(ui->mmPraventum), static_cast<QWidget *>(ui->tbPrincipal)})
            if (barra->isVisible())
                area.setTop(
                    std::max(area.top(), barra->mapToGlobal(QPoint(0, barra->height())).y()));
    return area;
}

QString TfrmPrincipal::textoEmpresa()
{
    return QStringLiteral("Dravo Informática LTDA EPP");
}

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfrmPrincipal>())
{
    ui->setupUi(this);
    g_principal = this;
    ui->mdiArea->setBackground(QColor(0xab, 0xab, 0xab));
    criaMenus();
    criaBarra();
    // A one-row dataset holds the period bounds; the row is appended and posted at once so that a
    // record exists for controls bound through dsData.
    cdsData.defineCampos({{QStringLiteral("DATA_INICIAL"), QMetaType::QDate},
                          {QStringLiteral("DATA_FINAL"), QMetaType::QDate}});
    cdsData.criaDataSet();
    cdsData.append();
    cdsData.post();
    dsData.setDataSet(&cdsData);
    // Other forms ask this callback for their area; the destructor clears it so that none calls
    // into a destroyed window.
    defineAreaForms([this] { return areaForms(); });
    // The login is a replaceable callback. It keeps the configuration the dialog read (empty
    // unless accepted) and reports whether the session ended up logged in.
    mostraLogin = [this] {
        TfrmLogin login(bancoConectado());
        login.exec();
        configLogin = login.configLida();
        return sessao().lLogado;
    };
}

TfrmPrincipal::~TfrmPrincipal()
{
    // The status callback captures this window, so it is emptied before the window goes.
    ambiente().painelStatus = {};
    defineAreaForms({});
    if (m_atalhosAtivos)
        qApp->removeEventFilter(this);
    if (g_principal == this)
        g_principal = nullptr;
}

void TfrmPrincipal::criaMenus()
{
    for (const ItemMenu &i : itensMenu()) {
        // First pass, main-menu roots only. A root without children becomes a plain action on the
        // bar; one with children becomes a menu filled by criaRamo.
        if (i.barra || *i.pai)
            continue;
        const QString nome = QLatin1String(i.nome);
        if (filhosMenu(nome, false).isEmpty()) {
            QAction *a = ui->mmPraventum->addAction(QString::fromUtf8(i.legenda));
            a->setObjectName(nome);
            m_acoes.insert(nome, a);
            connect(a, &QAction::triggered, this, [this, nome] { abreItem(nome); });
            continue;
        }
        QMenu *m = ui->mmPraventum->addMenu(QString::fromUtf8(i.legenda));
        m->setObjectName(nome);
        // The menu's own action carries the item name too, so that aplicaEstadoMenu can enable or
        // hide a whole menu through m_acoes.
        m->menuAction()->setObjectName(nome);
        m_menus.insert(nome, m);
        m_acoes.insert(nome, m->menuAction());
        criaRamo(m, nome, false);
    }
    // The tool bar's drop-downs live in a menu set that is never shown as a bar (mmButtons).
    for (const ItemMenu &i : itensMenu()) {
        // Second pass, tool-bar roots. Their menus are parented to the window and attached to
        // buttons in criaBarra, which must therefore run after criaMenus.
        if (!i.barra || *i.pai)
            continue;
        const QString nome = QLatin1String(i.nome);
        auto *m = new QMenu(QString::fromUtf8(i.legenda), this);
        m->setObjectName(nome);
        m->menuAction()->setObjectName(nome);
        m_menus.insert(nome, m);
        m_acoes.insert(nome, m->menuAction());
        criaRamo(m, nome, true);
    }
}

void TfrmPrincipal::criaRamo(QMenu *menu, const QString &pai, bool barra)
{
    // Children are taken from the same set (barra) as their parent. A child with children of its
    // own becomes a submenu, recursing to any depth.
    for (const QString &nome : filhosMenu(pai, barra)) {
        const ItemMenu *i = itemMenu(nome);
        if (!filhosMenu(nome, barra).isEmpty()) {
            QMenu *sub = menu->addMenu(QString::fromUtf8(i->legenda));
            sub->setObjectName(nome);
            sub->menuAction()->setObjectName(nome);
            m_menus.insert(nome, sub);
            m_acoes.insert(nome, sub->menuAction());
            criaRamo(sub, nome, barra);
            continue;
        }
        QAction *a = menu->addAction(QString::fromUtf8(i->legenda));
        a->setObjectName(nome);
        m_acoes.insert(nome, a);
        connect(a, &QAction::triggered, this, [this, nome] { abreItem(nome); });
    }
}

void TfrmPrincipal::criaBarra()
{
    for (const BotaoBarra &b : botoesBarra()) {
        const QString nome = QLatin1String(b.nome);
        const QString menu = QLatin1String(b.menu);
        auto *t = new QToolButton(ui->tbPrincipal);
        t->setObjectName(nome);
        t->setText(QString::fromUtf8(b.legenda));
        t->setToolTip(QString::fromUtf8(b.dica));
        t->setIcon(figuraBotao(nome));
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
        t->setAutoRaise(true);
        // A button without a menu name closes the window, and one naming a built menu drops it
        // down at once. Any other name is opened as an item through abreItem.
        if (menu.isEmpty()) {
            connect(t, &QToolButton::clicked, this, &QWidget::close);
        } else if (QMenu *m = m_menus.value(menu)) {
            t->setMenu(m);
            t->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(t, &QToolButton::clicked, this, [this, menu] { abreItem(menu); });
        }
        ui->tbPrincipal->addWidget(t);
        m_botoes.insert(nome, t);
        if (b.separadorDepois)
            ui->tbPrincipal->addSeparator();
    }
}

bool TfrmPrincipal::inicia(const QStringList &argumentos)
{
    // Login: on a database with no user at all the first start creates the administrator.
    bool haUsuario = false;
    // preparaBanco reports through haUsuario whether any user exists; if it fails, the start ends.
    if (!preparaBanco(DM(), versaoPrograma(), &haUsuario))
        return false;
    if (!haUsuario) {
        Sessao s;
        if (!criaAdministrador(bancoConectado(), &s))
            return false;
        registraSessao(s);
    } else if (!mostraLogin || !mostraLogin()) {
        return false;
    }
    // Both paths, the created administrator and the login callback, are checked against the
    // registered session.
    if (!sessao().lLogado)
        return false;

    AmbienteInicio amb;
    amb.argumentos = argumentos;
    amb.nomeComputador = nomeDoComputador();
    amb.caminhoQuilom = caminhoQuilom();
    amb.checaLoteOrfao = ganchosPrincipal().checaLoteOrfao;
    // The configuration the login read is handed over once and cleared; on the administrator path
    // it is empty.
    amb.config = std::exchange(configLogin, std::nullopt);
    iniciaPrincipal(DM(), m_estado, amb);
    // The state filled by iniciaPrincipal is applied to the launchers and menus before the status
    // bar and shortcuts are set up.
    m_estado.aplicaLancadores();
    aplicaEstadoMenu();

    preparaStatus();
    posicoesPesquisaRef(
        Ajustes::referenciaPrimeiroNaPesquisa(), sessao().nPosRefCliente, sessao().nPosCodigo);

    // Alt+I and Alt+Shift+H: only for a logged-in user.
    qApp->installEventFilter(this);
    m_atalhosAtivos = true;
    return true;
}

void TfrmPrincipal::aplicaEstadoMenu()
{
    // Each named action, menu actions included, takes its enabled and visible flags from the
    // state.
    for (auto it = m_acoes.cbegin(); it != m_acoes.cend(); ++it) {
        it.value()->setEnabled(m_estado.habilitado(it.key()));
        it.value()->setVisible(m_estado.visivel(it.key()));
    }
    // A button follows the item it runs or drops down: a drop-down with nothing usable in it
    // is disabled like its menu.
    for (const BotaoBarra &b : botoesBarra()) {
        const QString menu = QLatin1String(b.menu);
        // Buttons without a menu name, the close button among them, are left as they are.
        if (!menu.isEmpty())
            m_botoes.value(QLatin1String(b.nome))->setEnabled(m_estado.habilitado(menu));
    }
}

void TfrmPrincipal::preparaStatus()
{
    const QStringList textos = {QStringLiteral("Usuário: ") + sessao().sUsuario.trimmed(),
                                QStringLiteral("Terminal: ") + nomeDoComputador(),
                                QStringLiteral("Versão: ") + versaoPrograma().trimmed(),
                                textoEmpresa()};
    // Running this again replaces the panels instead of adding a second set.
    for (QLabel *l : std::as_const(m_paineis))
        delete l;
    m_paineis.clear();
    for (int i = 0; i < textos.size(); ++i) {
        auto *l = new QLabel(textos[i], ui->StatusBar);
        l->setObjectName(QStringLiteral("painel%1").arg(i));
        l->setContentsMargins(6, 0, 6, 0);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        // The fourth panel holds the messages that mostraMensagem writes and restauraMensagem
        // resets to the company text.
        if (i == 3) {
            l->setAlignment(Qt::AlignCenter);
            ui->StatusBar->addWidget(l, 1);
        } else {
            ui->StatusBar->addWidget(l);
        }
        m_paineis << l;
    }
    // Panels 0 to 2 take their text's width; panel 3 takes the rest of the bar, so that a
    // longer success text is not cut.
    ambiente().painelStatus = [this](const QString &texto) {
        mostraMensagem(texto);
    };
}

QString TfrmPrincipal::textoPainel(int painel) const
{
    // A panel number out of range gives an empty string.
    return painel >= 0 && painel < m_paineis.size() ? m_paineis[painel]->text() : QString();
}

void TfrmPrincipal::mostraMensagem(const QString &texto)
{
    // Messages are dropped until preparaStatus has built the panels.
    if (m_paineis.size() > 3)
        m_paineis[3]->setText(texto);
}

void TfrmPrincipal::restauraMensagem()
{
    mostraMensagem(textoEmpresa());
}

void TfrmPrincipal::abreItem(const QString &nome)
{
    const ItemMenu *item = itemMenu(nome);
    if (!item)
        return;
    const QString abre = QLatin1String(item->abre);
    // kAbreSair closes the window, which still asks for confirmation in closeEvent. An empty or
    // kAbreNada target does nothing.
    if (abre == QLatin1String(kAbreSair)) {
        close();
        return;
    }
    if (abre.isEmpty() || abre == QLatin1String(kAbreNada))
        return;
    // The launch checks the right as well: a tool-bar item obeys its main-menu twin.
    if (!m_estado.permitido(nome))
        return;
    lancaForm(abre, modoDoItem(*item));
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento)
{
    if (mensagens().pergunta(QStringLiteral("Deseja fechar o Praventum?"),
                             Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim) {
        evento->ignore();
        return;
    }
    // Quitting is queued, so the close event finishes before the event loop is asked to end.
    evento->accept();
    // Task forms are top-level windows of their own: the program ends with the main window.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TfrmPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        // A key travels up from the focus widget to its parents: act on its first delivery only.
        QWidget *primeiro = QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : QApplication::activeWindow();
        auto *k = static_cast<QKeyEvent *>(evento);
        // Comparing against the focus widget, or the active window when nothing has focus, gives
        // one action per press. Auto-repeat is ignored, so holding the key does not repeat the
        // action.
        if (objeto == primeiro && !k->isAutoRepeat())
            AppEventsMessage(k->key(), k->modifiers());
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipal::AppEventsMessage(int tecla, Qt::KeyboardModifiers modificadores)
{
    // Keys that are not global shortcuts leave at once. A shortcut whose item the state does not
    // permit shows its refusal text instead.
    const AtalhoGlobal atalho = atalhoGlobal(tecla, modificadores);
    if (atalho == AtalhoGlobal::Nenhum)
        return;
    if (!m_estado.permitido(itemDoAtalho(atalho))) {
        mensagens().aviso(textoAtalhoNegado(atalho));
        return;
    }
    switch (atalho) {
    case AtalhoGlobal::Nenhum:
        return;
    case AtalhoGlobal::AbreIni:
        abreUrl(QUrl::fromLocalFile(Ajustes::arquivoIni()));
        return;
    case AtalhoGlobal::ExportaLog: {
        QString processo;
        if (!mensagens().entrada(
                Mensagens::tituloPadrao(), QStringLiteral("Informe o Processo:"), processo))
            return;
        // The answer is trimmed and upper-cased; an empty answer, or no exportaLogProcesso hook,
        // does nothing.
        processo = processo.trimmed().toUpper();
        if (!processo.isEmpty() && ganchosPrincipal().exportaLogProcesso)
            ganchosPrincipal().exportaLogProcesso(processo);
        return;
    }
    }
}

#include "moc_uPrincipal.cpp"
