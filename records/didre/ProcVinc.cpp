/*
 * Shows and edits the DI and RE numbers linked to one operation in a modal dialog built from two
 * Painel values of the same shape. The constructor builds each panel with montaPainel. carrega
 * then reads the panel's rows through listaVinc and fills its table, and mostraLinha or novaLinha
 * decide which number the field holds. Each Painel keeps atual (the stored number shown) and novo
 * (a number being typed); salvar, excluir and pendente read both to decide what to pass on or
 * report. m_mostrando is raised while the code moves a table's current cell itself, so the
 * currentCellChanged handler does not call mostraLinha back.
 */
#include "records/didre/ProcVinc.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "records/nucleo/LinhasVivas.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace {

// Operation names passed to executaComAviso, which shows them with any failure.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");

// Keeps only the digits 0 to 9, so mask characters and separators never reach the checks, the save
// or the pending test. A field with no digits gives empty text.
QString digitosDe(const QLineEdit *e)
{
    QString r;
    for (const QChar c : e->text())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// The button is parented to pai, so it is deleted with the panel's widget. autoDefault is off so
// the dialog never treats it as a default button when Enter is pressed in the number field.
QPushButton *botao(QWidget *pai, const QString &nome, const QString &dica, QStyle::StandardPixmap i)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(pai->style()->standardIcon(i));
    b->setAutoDefault(false);
    // Small tool buttons: clicking one leaves the focus (and the number being typed) in place.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ProcVinc::ProcVinc(const PedidoProcVinc &pedido, QWidget *parent)
    : QDialog(parent)
    , m_pedido(pedido)
{
    setObjectName(QStringLiteral("frm") + pedido.lado->sigla +
                  QStringLiteral("_Operacao_Proc_Vinc"));
    setWindowTitle(QStringLiteral(" Movimentação Temporária de Bens"));
    // m_re must be set to RE before montaPainel runs, because the panel's texts, mask and button
    // handlers all take their type from p.tipo. m_di keeps the default DI.
    m_re.tipo = TipoVinc::RE;
    auto *h = new QHBoxLayout(this);
    for (Painel *p : {&m_di, &m_re}) {
        auto *w = new QWidget(this);
        montaPainel(*p, w);
        h->addWidget(w);
    }
    AplicaEstilo(this, sessao().sTipoComp);
    // Both panels load with no number to select, so each list opens on its first row, or with an
    // empty field when the list is empty.
    carrega(m_di);
    carrega(m_re);
}

void ProcVinc::montaPainel(Painel &p, QWidget *pai)
{
    // The names, mask and column title come from textosVinc for the panel's type, so both panels
    // share this code and differ only in those texts.
    const TextosVinc &t = textosVinc(p.tipo);
    const QString &s = t.sigla;
    auto *g = new QGridLayout(pai);
    p.numero = new QLineEdit(pai);
    p.numero->setObjectName(QStringLiteral("dbeNR_") + s);
    CaixaMascarada(p.numero, t.mascara);
    // The dialog filters the field's focus events (to start a new number or check a DI) and the
    // list's key presses (Insert and Delete).
    p.numero->installEventFilter(this);
    auto *rotulo = new QLabel(s + ':', pai);
    rotulo->setBuddy(p.numero);
    g->addWidget(rotulo, 0, 0);
    g->addWidget(p.numero, 0, 1);

    p.lista = new QTableWidget(0, 1, pai);
    p.lista->setObjectName(QStringLiteral("dbgNR_") + s);
    p.lista->setToolTip(s + QStringLiteral("'s Vinculadas a esta Operação"));
    p.lista->setHorizontalHeaderLabels({t.titulo});
    p.lista->horizontalHeader()->setStretchLastSection(true);
    p.lista->verticalHeader()->hide();
    p.lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.lista->setSelectionMode(QAbstractItemView::SingleSelection);
    p.lista->installEventFilter(this);
    g->addWidget(p.lista, 1, 0, 1, 2);

    auto *b = new QHBoxLayout;
    auto *bIncluir = botao(pai,
                           QStringLiteral("btnIncluir_") + s,
                           QStringLiteral("Incluir Número de ") + s,
                           QStyle::SP_FileIcon);
    auto *bSalvar = botao(pai,
                          QStringLiteral("btnSalvar_") + s,
                          QStringLiteral("Gravar Número de ") + s,
                          QStyle::SP_DialogSaveButton);
    auto *bExcluir = botao(pai,
                           QStringLiteral("btnExcluir_") + s,
                           QStringLiteral("Excluir Número de ") + s,
                           QStyle::SP_TrashIcon);
    auto *bSair = botao(pai,
                        QStringLiteral("btnSair_") + s,
                        QStringLiteral("Fechar a Janela"),
                        QStyle::SP_DialogCloseButton);
    for (QPushButton *x : {bIncluir, bSalvar, bExcluir, bSair})
        b->addWidget(x);
    b->addStretch();
    g->addLayout(b, 2, 0, 1, 2);

    // The handlers capture the type by value and reach the panel through painel(tipo), never
    // through a reference held inside the lambda.
    const TipoVinc tipo = p.tipo;
    connect(bIncluir, &QPushButton::clicked, this, [this, tipo] { incluir(tipo); });
    connect(bSalvar, &QPushButton::clicked, this, [this, tipo] { salvar(tipo); });
    connect(bExcluir, &QPushButton::clicked, this, [this, tipo] { excluir(tipo); });
    connect(bSair, &QPushButton::clicked, this, &QDialog::reject);
    // Only the user's own moves reach mostraLinha. carrega, mostraLinha and novaLinha raise
    // m_mostrando around their own cell changes, and a row of -1 (no current cell) is ignored.
    connect(p.lista, &QTableWidget::currentCellChanged, this, [this, tipo](int linha) {
        if (!m_mostrando && linha >= 0)
            mostraLinha(painel(tipo), linha);
    });
}

QString ProcVinc::unidade() const
{
    return QStringLiteral("u") + m_pedido.lado->sigla + QStringLiteral("_Operacao_Proc_Vinc");
}

// On a failed read the error is shown under unidade(), and the list and field stay as they were.
// Otherwise the rows replace p.linhas and refill the table. The row whose number equals selecionar
// becomes current, else the first row: after saving "1234" into rows "1000" and "1234", row 1 is
// shown.
void ProcVinc::carrega(Painel &p, const QString &selecionar)
{
    QList<NumeroVinc> linhas;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), unidade(), [&] {
            linhas = listaVinc(bancoConectado(), m_pedido, p.tipo);
        }))
        return;
    p.linhas = linhas;
    m_mostrando = true;
    // m_mostrando covers the whole refill, so the current-cell changes caused by clearing and
    // inserting rows never reach mostraLinha.
    p.lista->setRowCount(0);
    int escolhida = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const NumeroVinc &n = linhas.at(i);
        auto *item = new QTableWidgetItem(numeroFormatado(p.tipo, n.numero));
        // Excluded waiting to be sent in red, excluded and sent in purple.
        if (exclusaoPendente(n.exclusao))
            item->setForeground(QColor(255, 0, 0));
        else if (exclusaoEnviada(n.exclusao))
            item->setForeground(QColor(128, 0, 128));
        p.lista->insertRow(i);
        p.lista->setItem(i, 0, item);
        if (n.numero == selecionar)
            escolhida = i;
    }
    m_mostrando = false;
    // An empty list leaves no stored number and novo false. A later focus into the empty field
    // then starts a new number through eventFilter.
    if (linhas.isEmpty()) {
        p.atual.clear();
        p.novo = false;
        p.numero->clear();
    } else {
        mostraLinha(p, escolhida);
    }
}

void ProcVinc::mostraLinha(Painel &p, int linha)
{
    // Rows out of range are ignored, which also covers -1 on an empty table.
    if (linha < 0 || linha >= p.linhas.size())
        return;
    m_mostrando = true;
    p.lista->setCurrentCell(linha, 0);
    m_mostrando = false;
    // Moving to a stored row discards a new number not saved.
    p.novo = false;
    p.atual = p.linhas.at(linha).numero;
    p.numero->setText(p.atual);
}

// The selection and current cell are cleared so the table shows no stored row while the field
// holds a new number; m_mostrando keeps that change from reaching mostraLinha.
void ProcVinc::novaLinha(Painel &p)
{
    p.novo = true;
    p.atual.clear();
    p.numero->clear();
    m_mostrando = true;
    p.lista->clearSelection();
    p.lista->setCurrentCell(-1, -1);
    m_mostrando = false;
}

void ProcVinc::incluir(TipoVinc tipo)
{
    Painel &p = painel(tipo);
    novaLinha(p);
    p.numero->setFocus();
}

bool ProcVinc::confereNumero(Painel &p)
{
    // Only DI numbers are checked, and only when the side asks for the DI check digit; an empty
    // field and any RE number pass. On a bad DI the warning is shown. A zero-delay timer then
    // returns the focus to the field once the current event, often the field's own FocusOut, has
    // finished.
    const QString n = digitosDe(p.numero);
    if (p.tipo != TipoVinc::DI || !confereDigitoDI(*m_pedido.lado) || n.isEmpty() ||
        numeroDIValido(n))
        return true;
    mensagens().aviso(QStringLiteral("Número de DI inválido!"));
    QTimer::singleShot(0, p.numero, [e = p.numero] { e->setFocus(); });
    return false;
}

bool ProcVinc::salvar(TipoVinc tipo)
{
    Painel &p = painel(tipo);
    // An empty field saves nothing. anterior is empty for a new number and holds the shown stored
    // number otherwise; gravaVinc receives it along with the typed digits.
    const QString n = digitosDe(p.numero);
    if (n.isEmpty() || !confereNumero(p))
        return false;
    const QString anterior = p.novo ? QString() : p.atual;
    if (!executaComAviso(
            kGravar, unidade(), [&] { gravaVinc(bancoConectado(), m_pedido, tipo, anterior, n); }))
        return false; // the typed number stays for another try
    // Reloading with n selects the saved number, so the field matches the list and mostraLinha
    // clears novo.
    carrega(p, n);
    MostraStatus(textosVinc(tipo).gravados);
    return true;
}

void ProcVinc::excluir(TipoVinc tipo)
{
    Painel &p = painel(tipo);
    const TextosVinc &t = textosVinc(tipo);
    // A new number is named by the digits typed. A stored number is named by atual, whatever the
    // field holds now.
    const QString n = p.novo ? digitosDe(p.numero) : p.atual;
    if (n.isEmpty())
        return;
    if (mensagens().perguntaComIcone(t.confirma + n + QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    if (p.novo) {
        // Never stored: only the typed number goes; no stored row is touched.
        carrega(p);
        return;
    }
    if (!executaComAviso(
            kExcluir, unidade(), [&] { excluiVinc(bancoConectado(), m_pedido, tipo, n); }))
        return;
    // The log line joins the side's exclusion text, the operation number and the excluded number.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    t.logExclusao + QString::number(m_pedido.operacao) + QStringLiteral(": ") + n);
    // Reloading with n keeps the row shown when listaVinc still returns it (its color marks the
    // exclusion); otherwise the first row is shown.
    carrega(p, n);
    MostraStatus(t.sigla + QStringLiteral(" Vinculada ") + n +
                 QStringLiteral(" excluída com êxito!"));
}

bool ProcVinc::pendente(const Painel &p) const
{
    // A field is pending when it holds digits and is either a new number or differs from the
    // stored one. With atual "1234", typing "1235" is pending; an empty field never is.
    const QString n = digitosDe(p.numero);
    return !n.isEmpty() && (p.novo || n != p.atual);
}

void ProcVinc::reject()
{
    // Both panels are checked first, so podeFechar asks only once. The save step saves DI first
    // and, through &&, skips RE when the DI save returns false. The empty discard step lets typed
    // numbers simply go with the dialog.
    const bool di = pendente(m_di);
    const bool re = pendente(m_re);
    if (podeFechar(
            di || re,
            [&] { return (!di || salvar(TipoVinc::DI)) && (!re || salvar(TipoVinc::RE)); },
            [] {}))
        QDialog::reject();
}

bool ProcVinc::eventFilter(QObject *objeto, QEvent *evento)
{
    // For the number field, FocusIn on an empty field showing a stored row starts a new number,
    // and FocusOut checks a DI. In the list, Insert and Delete run the panel's add and exclude and
    // are consumed. Every other event goes on to QDialog.
    for (Painel *p : {&m_di, &m_re}) {
        if (objeto == p->numero) {
            if (evento->type() == QEvent::FocusIn && digitosDe(p->numero).isEmpty() && !p->novo)
                novaLinha(*p); // clicking into the empty field starts a new number
            if (evento->type() == QEvent::FocusOut) {
                const Qt::FocusReason r = static_cast<QFocusEvent *>(evento)->reason();
                // A box shown, or another window, is not leaving the field.
                if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                    confereNumero(*p);
            }
        } else if (objeto == p->lista && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_Insert) {
                incluir(p->tipo);
                return true;
            }
            if (tecla == Qt::Key_Delete) {
                excluir(p->tipo);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void abreProcVinc(const PedidoProcVinc &pedido, QWidget *parent)
{
    // The opener enables its button only once the operation is saved.
    Q_ASSERT(pedido.lado && !pedido.registro.isEmpty() && pedido.operacao > 0);
    // Q_ASSERT does nothing in release builds, so the same conditions are checked again here; this
    // check also rejects a record made only of spaces.
    if (!pedido.lado || pedido.registro.trimmed().isEmpty() || pedido.operacao <= 0)
        return;
    // The dialog lives on the stack and exec blocks until it closes, so nothing outlives this
    // call.
    ProcVinc d(pedido, parent);
    d.exec();
}

#include "moc_ProcVinc.cpp"
