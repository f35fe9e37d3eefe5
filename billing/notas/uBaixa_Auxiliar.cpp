/*
 * Wraps ControleNotaFiscal in a modal dialog with a number field, a date field and four buttons.
 * The controller asks and tells through four lambdas that lead to the message boxes and to
 * executaComAviso, so its rules need no window. The fields feed the controller when they are left
 * and when Enter is pressed in the number field, and mostra copies its number and date back. done
 * records the stored invoice on screen, which escolheNotaFiscal returns after exec.
 */
#include "billing/notas/uBaixa_Auxiliar.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaixa_Auxiliar::TfrmBaixa_Auxiliar(QVariant cliente, const QString &numero, QWidget *parent)
    : QDialog(parent)
    , dbeNr_NF(CaixaTexto(this, QStringLiteral("dbeNr_NF")))
    , dtData_NF(CaixaTexto(this, QStringLiteral("dtData_NF")))
    , btnIncluir(BotaoTexto(this, QStringLiteral("btnIncluir"), QStringLiteral("&Incluir")))
    , btnSalvar(BotaoTexto(this, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar")))
    , btnExcluir(BotaoTexto(this, QStringLiteral("btnExcluir"), QStringLiteral("&Excluir")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("Sai&r")))
    , m_controle(
          bancoConectado(),
          std::move(cliente),
          {[](const QString &t) { return mensagens().pergunta(t) == Mensagens::Resposta::Sim; },
           [](const QString &t) {
               // The lambdas fill ConversaNotaFiscal in its field order: pergunta,
               // confirmaExclusao (this one, with the warning icon), aviso, guarda. Only a Yes
               // answer counts as true.
               return mensagens().perguntaComIcone(t, Mensagens::Icone::Aviso) ==
                      Mensagens::Resposta::Sim;
           },
           [](const QString &t) { mensagens().aviso(t); },
           [](const QString &acao, const std::function<void()> &f) {
               // guarda: executaComAviso shows and logs a failure under this unit's name, and its
               // result tells the controller whether f ended.
               return executaComAviso(acao, QStringLiteral("uBaixa_Auxiliar"), f);
           }})
    , m_numeroInicial(numero.trimmed())
{
    setObjectName(QStringLiteral("frmBaixa_Auxiliar"));
    setWindowTitle(QStringLiteral(" Dados da Nota Fiscal "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    dbeNr_NF->setMaxLength(20);
    CaixaDeData(dtData_NF);
    // With autoDefault off, Enter in a field does not click a button; the event filter handles
    // Enter in the number field.
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        b->setAutoDefault(false);

    auto *principal = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Nº da NF:"), this), 0, 0);
    grade->addWidget(dbeNr_NF, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data da NF:"), this), 1, 0);
    grade->addWidget(dtData_NF, 1, 1, Qt::AlignLeft);
    principal->addLayout(grade);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    principal->addLayout(botoes);

    setTabOrder(dbeNr_NF, btnIncluir);
    setTabOrder(btnIncluir, btnSalvar);
    setTabOrder(btnSalvar, btnExcluir);
    setTabOrder(btnExcluir, btnSair);
    // The tab chain runs number, the four buttons, then the date.
    setTabOrder(btnSair, dtData_NF);

    // The filter sees Enter before the line edit does.
    dbeNr_NF->installEventFilter(this);
    connect(dbeNr_NF, &QLineEdit::editingFinished, this, [this] {
        // While mostra writes the fields, m_mostrando keeps the exit handlers from acting.
        if (!m_mostrando)
            saiNumero();
    });
    connect(dtData_NF, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando)
            m_controle.defineData(DataDaCaixa(dtData_NF));
    });
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmBaixa_Auxiliar::btnIncluirClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmBaixa_Auxiliar::btnSalvarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmBaixa_Auxiliar::btnExcluirClick);
    // Sair rejects, and QDialog::reject goes through done, so the handed-back invoice is recorded
    // on every way of closing.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmBaixa_Auxiliar::mostra()
{
    m_mostrando = true;
    dbeNr_NF->setText(m_controle.numero());
    dtData_NF->setText(TextoDaData(m_controle.data()));
    m_mostrando = false;
}

void TfrmBaixa_Auxiliar::focaData()
{
    dtData_NF->setFocus();
    dtData_NF->setCursorPosition(0);
}

void TfrmBaixa_Auxiliar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The initial lookup runs once; later show events keep the screen as it is.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (!m_numeroInicial.isEmpty()) {
        m_controle.localiza(m_numeroInicial);
        mostra();
        // A found or newly started invoice sends the focus to the date; a declined number leaves
        // it in the number field.
        if (m_controle.estado() == EstadoNotaFiscal::Vazia)
            dbeNr_NF->setFocus();
        else
            focaData();
        return;
    }
    dbeNr_NF->setFocus();
}

bool TfrmBaixa_Auxiliar::eventFilter(QObject *o, QEvent *e)
{
    if (o == dbeNr_NF && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter leaves the number, then moves to the date if an invoice is on screen. Returning
        // true consumes the key so the line edit does not act on it as well.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            saiNumero();
            if (m_controle.estado() != EstadoNotaFiscal::Vazia)
                focaData();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmBaixa_Auxiliar::saiNumero()
{
    const QString nr = dbeNr_NF->text().trimmed();
    // An empty field, or the number already on screen, does nothing, so leaving the field twice
    // neither queries nor asks again.
    if (nr.isEmpty() ||
        (m_controle.estado() != EstadoNotaFiscal::Vazia && nr == m_controle.numero()))
        return;
    m_controle.localiza(nr);
    mostra();
    // After a No, mostra has blanked the field; the typed number is put back and selected so it
    // can be corrected.
    if (m_controle.estado() == EstadoNotaFiscal::Vazia) {
        dbeNr_NF->setText(nr);
        dbeNr_NF->setFocus();
        dbeNr_NF->selectAll();
    }
}

void TfrmBaixa_Auxiliar::btnIncluirClick()
{
    // The new invoice has a key but no number; the number typed next goes through localiza, which
    // gives it to this invoice.
    m_controle.inclui();
    mostra();
    dbeNr_NF->setFocus();
}

void TfrmBaixa_Auxiliar::btnSalvarClick()
{
    // What is typed but not yet left counts.
    saiNumero();
    if (m_controle.estado() == EstadoNotaFiscal::Vazia && !dbeNr_NF->text().trimmed().isEmpty())
        return; // the number was not found and not included
    // The date is read again because the date field may not have been left yet.
    m_controle.defineData(DataDaCaixa(dtData_NF));
    // The saved key goes to UltimaChaveGravada as text; a failed save sets it to a null QVariant.
    if (m_controle.salva())
        UltimaChaveGravada = QString::number(m_controle.chave());
    else
        UltimaChaveGravada = QVariant();
}

void TfrmBaixa_Auxiliar::btnExcluirClick()
{
    // Nothing is deleted while the number field is empty.
    if (dbeNr_NF->text().trimmed().isEmpty())
        return;
    if (m_controle.exclui()) {
        // The screen is refreshed only after a deletion or after a new invoice is dropped.
        mostra();
        dbeNr_NF->setFocus();
    }
}

void TfrmBaixa_Auxiliar::done(int r)
{
    // Empty unless a stored invoice is on screen, so an unsaved new invoice hands nothing back.
    const QString nr = m_controle.numeroAoFechar();
    if (nr.isEmpty())
        m_escolhida.reset();
    else
        m_escolhida = NotaEscolhida{m_controle.chave(), nr};
    RestauraPainelStatus();
    QDialog::done(r);
}

std::optional<NotaEscolhida>
escolheNotaFiscal(QWidget *pai, const QVariant &cliente, const QString &numero)
{
    // The dialog lives on the stack; exec blocks until done has run, so escolhida is already set
    // when it is read.
    TfrmBaixa_Auxiliar dlg(cliente, numero, pai);
    dlg.exec();
    return dlg.escolhida();
}

TfrmBaixa_Auxiliar::~TfrmBaixa_Auxiliar()
{
    // The fields lose the focus while they are destroyed, after this form's members: their
    // exit handlers must not run then.
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
}

#include "moc_uBaixa_Auxiliar.cpp"
