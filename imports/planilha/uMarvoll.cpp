/*
 * A window that reads a row range of a workbook, with two ways in that exclude each other: a party
 * code for new records, or an existing process on the RAS or RVS side, chosen in cbTipoProc. A
 * party that is found disables the process fields, and a process that is found disables the party
 * fields; clearing either box turns the other way back on. The import button gathers the path, the
 * row range and the key whose box is still enabled into OpcoesMarvoll and runs ImpProcMarvoll
 * under TravaExecucao. The path box keeps its history, loaded on the first show and saved on a
 * close, which is refused while a run is going.
 */
#include "imports/planilha/uMarvoll.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Ajustes.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a search tool button with its object name and tooltip, parented to pai so the window owns
// it.
QToolButton *botaoPesquisa(QWidget *pai, const QString &nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    BotaoDePesquisa(b);
    b->setToolTip(dica);
    return b;
}

// A row-number box whose validator accepts up to seven digits and nothing else: "1234567" is
// allowed, an eighth digit or a letter is refused. An empty box is also accepted, so
// btnImportarClick checks for blanks itself, and toInt on these texts never overflows an int.
QLineEdit *caixaLinha(QWidget *pai, const QString &nome, const QString &dica)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setToolTip(dica);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), e));
    e->setMaximumWidth(80);
    return e;
}

// Reads of the form's look-ups: a failure is shown and reads as nothing found.
template<class F> auto lendo(F &&f) -> decltype(f())
{
    // The result type is f's own. On an exception the value-initialised result comes back, an
    // empty QString for a name lookup or false for an existence check, and the callers read that
    // as not found.
    try {
        return f();
    } catch (const std::exception &e) {
        mensagens().erro(QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace

TfrmMarvoll::TfrmMarvoll(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , lbAdq_Vend(new QLabel(QStringLiteral("Adquirente / Vendedor:"), this))
    , edID_Adq_Vend(new QLineEdit(this))
    , btnPesquisa_Adq_Vend(botaoPesquisa(this,
                                         QStringLiteral("btnPesquisa_Adq_Vend"),
                                         QStringLiteral("Pesquisar Adquirente / Vendedor")))
    , edAdq_Vend(new QLineEdit(this))
    , lbCaminho(new QLabel(QStringLiteral("Caminho do Arquivo:"), this))
    , cbCaminho(new QComboBox(this))
    , btnProcurar(new QPushButton(QStringLiteral("&Procurar..."), this))
    , cbTipoProc(new QComboBox(this))
    , edID_Proc(new QLineEdit(this))
    , btnPesquisa_Proc(botaoPesquisa(
          this, QStringLiteral("btnPesquisa_Proc"), QStringLiteral("Pesquisar Processo")))
    , lbLinhas(new QLabel(QStringLiteral("Intervalo de Linhas:"), this))
    , edLinhaInicial(caixaLinha(
          this, QStringLiteral("edLinhaInicial"), QStringLiteral("Linha inicial a ser lida")))
    , lbA(new QLabel(QStringLiteral("a"), this))
    , edLinhaFinal(caixaLinha(
          this, QStringLiteral("edLinhaFinal"), QStringLiteral("Linha final a ser lida")))
    , btnImportar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("frmMarvoll"));
    setWindowTitle(QStringLiteral(" Marvoll - Importação de Processos (Planilha Excel) v1.1a"));

    lbAdq_Vend->setObjectName(QStringLiteral("lbAdq_Vend"));
    lbAdq_Vend->setBuddy(edID_Adq_Vend);
    edID_Adq_Vend->setObjectName(QStringLiteral("edID_Adq_Vend"));
    edID_Adq_Vend->setToolTip(QStringLiteral("Adquirente / Vendedor Selecionado"));
    edID_Adq_Vend->setMaximumWidth(80);
    edAdq_Vend->setObjectName(QStringLiteral("edAdq_Vend"));
    edAdq_Vend->setToolTip(QStringLiteral("Nome do Adquirente / Vendedor"));
    edAdq_Vend->setReadOnly(true);
    edAdq_Vend->setFocusPolicy(Qt::NoFocus); // a display box: the focus passes over it
    InicioVisivel(edAdq_Vend);
    // The read-only name box is painted with the window colour instead of the input colour, so it
    // does not look editable.
    QPalette pal = edAdq_Vend->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    edAdq_Vend->setPalette(pal);
    lbCaminho->setObjectName(QStringLiteral("lbCaminho"));
    lbCaminho->setBuddy(cbCaminho);
    cbCaminho->setObjectName(QStringLiteral("cbCaminho"));
    cbCaminho->setEditable(true);
    cbCaminho->setInsertPolicy(QComboBox::NoInsert);
    cbCaminho->setMinimumWidth(380);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    cbTipoProc->setObjectName(QStringLiteral("cbTipoProc"));
    cbTipoProc->addItems(
        {QStringLiteral("Referência do RAS:"), QStringLiteral("Referência do RVS:")});
    cbTipoProc->setCurrentIndex(0);
    edID_Proc->setObjectName(QStringLiteral("edID_Proc"));
    edID_Proc->setToolTip(QStringLiteral("Referência do Processo"));
    if (!Ajustes::mantemCaixaReferencia())
        MaiusculasAoDigitar(edID_Proc);
    lbLinhas->setObjectName(QStringLiteral("lbLinhas"));
    lbLinhas->setBuddy(edLinhaInicial);
    lbA->setObjectName(QStringLiteral("lbA"));
    lbA->setBuddy(edLinhaFinal);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // With autoDefault off, a button that takes the focus does not become the default one, so
    // Enter in a box does not press it.
    for (QPushButton *b : {btnProcurar, btnImportar, btnSair})
        b->setAutoDefault(false);

    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::StyledPanel);
    auto *grade = new QGridLayout(painel);
    grade->addWidget(lbAdq_Vend, 0, 0);
    auto *parte = new QHBoxLayout;
    parte->addWidget(edID_Adq_Vend);
    parte->addWidget(btnPesquisa_Adq_Vend);
    parte->addWidget(edAdq_Vend, 1);
    grade->addLayout(parte, 0, 1, 1, 2);
    grade->addWidget(lbCaminho, 1, 0);
    grade->addWidget(cbCaminho, 1, 1);
    grade->addWidget(btnProcurar, 1, 2);
    grade->addWidget(cbTipoProc, 2, 0);
    auto *processo = new QHBoxLayout;
    processo->addWidget(edID_Proc, 1);
    processo->addWidget(btnPesquisa_Proc);
    grade->addLayout(processo, 2, 1);
    grade->addWidget(lbLinhas, 3, 0);
    auto *linhas = new QHBoxLayout;
    linhas->addWidget(edLinhaInicial);
    linhas->addWidget(lbA);
    linhas->addWidget(edLinhaFinal);
    linhas->addStretch();
    linhas->addWidget(btnImportar);
    linhas->addWidget(btnSair);
    grade->addLayout(linhas, 3, 1, 1, 2);
    // Column 1, with the path box and the process reference, takes the extra width.
    grade->setColumnStretch(1, 1);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(painel);
    setMinimumSize(625, 208);

    // The name box has no focus, so the tab order leaves it out and goes from the party search
    // button straight to the path.
    setTabOrder(edID_Adq_Vend, btnPesquisa_Adq_Vend);
    setTabOrder(btnPesquisa_Adq_Vend, cbCaminho);
    setTabOrder(cbCaminho, btnProcurar);
    setTabOrder(btnProcurar, cbTipoProc);
    setTabOrder(cbTipoProc, edID_Proc);
    setTabOrder(edID_Proc, btnPesquisa_Proc);
    setTabOrder(btnPesquisa_Proc, edLinhaInicial);
    setTabOrder(edLinhaInicial, edLinhaFinal);
    setTabOrder(edLinhaFinal, btnImportar);
    setTabOrder(btnImportar, btnSair);

    connect(edID_Adq_Vend, &QLineEdit::editingFinished, this, &TfrmMarvoll::edID_Adq_VendExit);
    // Return moves on to the path box whatever the lookup found; leaving the box any other way
    // moves there only when the party is found.
    connect(edID_Adq_Vend, &QLineEdit::returnPressed, this, [this] { cbCaminho->setFocus(); });
    connect(
        btnPesquisa_Adq_Vend, &QToolButton::clicked, this, &TfrmMarvoll::btnPesquisa_Adq_VendClick);
    connect(edID_Proc, &QLineEdit::editingFinished, this, &TfrmMarvoll::edID_ProcExit);
    connect(btnPesquisa_Proc, &QToolButton::clicked, this, &TfrmMarvoll::btnPesquisa_ProcClick);
    AoSairDoCaminho(cbCaminho, [this] { cbCaminhoExit(); });
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmMarvoll::btnProcurarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmMarvoll::btnImportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmMarvoll::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (!m_historicoCarregado) {
        m_historicoCarregado = true;
        const QString atual = cbCaminho->currentText();
        CarregaHistorico(cbCaminho);
        cbCaminho->setEditText(atual);
    }
}

void TfrmMarvoll::closeEvent(QCloseEvent *evento)
{
    // The running import reads this window's choices and lets input through; it ends first.
    if (ExecucaoEmCurso(this)) {
        evento->ignore();
        return;
    }
    SalvaHistorico(cbCaminho);
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

// Turns the process way in on or off as a whole: the kind combo, the reference box and its search
// button.
void TfrmMarvoll::ligaProcesso(bool ativo)
{
    cbTipoProc->setEnabled(ativo);
    edID_Proc->setEnabled(ativo);
    btnPesquisa_Proc->setEnabled(ativo);
}

void TfrmMarvoll::edID_Adq_VendExit()
{
    // A blank code clears the name and gives the process way back. An unknown code shows the
    // not-found text and leaves the process fields as they were.
    const QString codigo = edID_Adq_Vend->text().trimmed();
    if (codigo.isEmpty()) {
        edAdq_Vend->clear();
        ligaProcesso(true);
        return;
    }
    // The lookup goes through lendo, so a database error is shown and then treated like an unknown
    // code.
    const QString nome = lendo([&] { return nomeParteMarvoll(bancoConectado(), codigo); });
    if (nome.isEmpty()) {
        edAdq_Vend->setText(TextoParteNaoEncontradaMarvoll);
        return;
    }
    edAdq_Vend->setText(nome);
    // Because op.idProc is read only from an enabled box, disabling the process fields here also
    // keeps any reference typed in them out of the run.
    ligaProcesso(false);
    cbCaminho->setFocus();
}

void TfrmMarvoll::btnPesquisa_Adq_VendClick()
{
    // The code picked goes into the box and through the same exit rule. An empty result therefore
    // clears the name and turns the process fields back on.
    const QString codigo = pesquisaCodigo(TabelaCodigo::Parte);
    edID_Adq_Vend->setText(codigo);
    edID_Adq_VendExit();
    // The exit already moves the focus when the party is found; this also moves it when a code
    // came back but was not found.
    if (!codigo.isEmpty())
        cbCaminho->setFocus();
}

void TfrmMarvoll::edID_ProcExit()
{
    const QString codigo = edID_Proc->text().trimmed();
    // Clearing the reference gives the party way back.
    if (codigo.isEmpty()) {
        edID_Adq_Vend->setEnabled(true);
        btnPesquisa_Adq_Vend->setEnabled(true);
        return;
    }
    // Index 1 picks the RVS side; index 0, or anything else, picks RAS.
    const LadoLote &lado = cbTipoProc->currentIndex() == 1 ? ladoRVS() : ladoRAS();
    // A process that is not found, and a failed read that lendo turns into false, both show the
    // error naming the side and the code. The focus stays in the reference box, and the party
    // fields keep their state.
    if (!lendo([&] { return processoMarvollExiste(bancoConectado(), lado, codigo); })) {
        mensagens().erro(textoProcessoNaoEncontrado(lado, codigo));
        edID_Proc->setFocus();
        return;
    }
    edID_Adq_Vend->setEnabled(false);
    btnPesquisa_Adq_Vend->setEnabled(false);
    edLinhaInicial->setFocus();
}

void TfrmMarvoll::btnPesquisa_ProcClick()
{
    // The search runs over the record table and key field of the chosen side. The pick goes
    // through the same exit check, so an empty pick turns the party fields back on.
    const LadoLote &lado = cbTipoProc->currentIndex() == 1 ? ladoRVS() : ladoRAS();
    const QString codigo = pesquisaChave(PedidoPesquisa{
        .tabela = lado.registro, .campoChave = lado.chave, .opcoes = opcoesPesquisaRegistro(lado)});
    edID_Proc->setText(codigo);
    edID_ProcExit();
}

void TfrmMarvoll::btnProcurarClick()
{
    ProcuraPlanilha(cbCaminho);
}

void TfrmMarvoll::cbCaminhoExit()
{
    ConfereCaminhoPlanilha(cbCaminho);
}

void TfrmMarvoll::btnImportarClick()
{
    const QString caminho = cbCaminho->currentText();
    const QString inicial = edLinhaInicial->text().trimmed();
    const QString final = edLinhaFinal->text().trimmed();
    // Nothing happens without a path and both row numbers, or while a run started here is going. A
    // text such as "0012" reads as row 12.
    if (caminho.trimmed().isEmpty() || inicial.isEmpty() || final.isEmpty() ||
        ExecucaoEmCurso(this))
        return;
    OpcoesMarvoll op;
    op.linhaInicial = inicial.toInt();
    op.linhaFinal = final.toInt();
    // Only the way in whose box is still enabled is passed; the other goes as an empty string. For
    // example, after party 123 is found, the process box is off and idProc is empty even if a
    // reference is still in it.
    op.idAdqVend = edID_Adq_Vend->isEnabled() ? edID_Adq_Vend->text() : QString();
    op.idProc = edID_Proc->isEnabled() ? edID_Proc->text() : QString();
    {
        // The run lets input through: the window's controls stay off, and it stays open, until
        // the run ends.
        const TravaExecucao trava(this);
        ImpProcMarvoll(bancoConectado(), caminho, op);
    }
    cbCaminho->setFocus();
}

#include "moc_uMarvoll.cpp"
