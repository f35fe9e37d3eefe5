/*
 * A window that downloads declarations from the SISCOMEX service for one DI number, or for a
 * period of one client or all, and imports the files it gets. The DI number and the period exclude
 * each other: a number disables the period and client fields, and a filled start date clears and
 * disables the number. These rules run on focus-out through eventFilter rather than on edit
 * signals. On import, GetXMLProc downloads the files and records the day it could not fetch; then
 * ImportarSISCOMEX runs with the incoterm sellers, the capatazia choice and the currency
 * converter, all under TravaExecucao. After a run the fields are reset by preparaTela.
 */
#include "imports/siscomex/uImportarSISCOMEX.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/servicos/Taxas.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "imports/nucleo/ConsultaSiscomex.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Builds a label with its object name and buddy field, owned by pai.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setBuddy(campo);
    return l;
}

const QString textoClienteNaoEncontrado = QStringLiteral("<Cliente não encontrado>");

} // namespace

TfrmImportarSISCOMEX::TfrmImportarSISCOMEX(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                  Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , edNr_DI(new QLineEdit(this))
    , dtData_Inicial(
          caixaDataPeriodo(this, QStringLiteral("dtData_Inicial"), PontaPeriodo::Inicial))
    , dtData_Final(caixaDataPeriodo(this, QStringLiteral("dtData_Final"), PontaPeriodo::Final))
    , edID_Cliente(CaixaTexto(this, QStringLiteral("edID_Cliente")))
    , btnPesquisa_Cliente(new QToolButton(this))
    , edCliente(CaixaLeitura(this, QStringLiteral("edCliente")))
    , cbVendedorFOB(new QComboBox(this))
    , cbVendedorCIF(new QComboBox(this))
    , cbTHC(new QCheckBox(QStringLiteral("Incluir Acréscimo de Capatazia"), this))
    , btnImportar(BotaoTexto(this, QStringLiteral("btnImportar"), QStringLiteral("&Importar")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("&Sair")))
{
    setObjectName(QStringLiteral("frmImportarSISCOMEX"));
    setWindowTitle(QStringLiteral(" Importar Processos - SISCOMEX WEB"));

    edNr_DI->setObjectName(QStringLiteral("edNr_DI"));
    // With this mask the DI number is typed as two digits, seven digits and one check digit;
    // numeroDI strips the separators and blanks back out.
    CaixaMascarada(edNr_DI, QStringLiteral("99/9999999-9;_"));
    lbNr_DI = rotulo(this, QStringLiteral("lbNr_DI"), QStringLiteral("Número da DI:"), edNr_DI);
    lbData_Inicial = rotulo(
        this, QStringLiteral("lbData_Inicial"), QStringLiteral("Data Inicial:"), dtData_Inicial);
    lbData_Final =
        rotulo(this, QStringLiteral("lbData_Final"), QStringLiteral("Data Final:"), dtData_Final);
    edID_Cliente->setToolTip(QStringLiteral("Informe o Adquirente"));
    // The client code accepts only whole numbers from 1 to 999999999, typed as up to nine digits.
    edID_Cliente->setValidator(new QIntValidator(1, 999999999, edID_Cliente));
    lbID_Cliente =
        rotulo(this, QStringLiteral("lbID_Cliente"), QStringLiteral("Cliente:"), edID_Cliente);
    btnPesquisa_Cliente->setObjectName(QStringLiteral("btnPesquisa_Cliente"));
    BotaoDePesquisa(btnPesquisa_Cliente);
    btnPesquisa_Cliente->setToolTip(QStringLiteral("Pesquisar Adquirente"));
    edCliente->setToolTip(QStringLiteral("Nome do Adquirente"));
    // The first entry is empty, so either seller can be left unset; the text chosen goes through
    // vendedorIncotermDe at import.
    const QStringList vendedores{
        QString(), QStringLiteral("Exportador"), QStringLiteral("Transportadora")};
    cbVendedorFOB->setObjectName(QStringLiteral("cbVendedorFOB"));
    cbVendedorFOB->addItems(vendedores);
    cbVendedorCIF->setObjectName(QStringLiteral("cbVendedorCIF"));
    cbVendedorCIF->addItems(vendedores);
    lbVendedorFOB = rotulo(this,
                           QStringLiteral("lbVendedorFOB"),
                           QStringLiteral("Vendedor Incoterms FOB:"),
                           cbVendedorFOB);
    lbVendedorCIF = rotulo(this,
                           QStringLiteral("lbVendedorCIF"),
                           QStringLiteral("Vendedor Incoterms CIF:"),
                           cbVendedorCIF);
    cbTHC->setObjectName(QStringLiteral("cbTHC"));
    btnImportar->setToolTip(QStringLiteral("Importar Processo"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    for (QPushButton *b : {btnImportar, btnSair})
        b->setAutoDefault(false);

    auto *grade = new QGridLayout(this);
    grade->addWidget(lbNr_DI, 0, 0);
    grade->addWidget(edNr_DI, 0, 1);
    grade->addWidget(lbData_Inicial, 0, 2);
    grade->addWidget(dtData_Inicial, 0, 3);
    grade->addWidget(lbData_Final, 0, 4);
    grade->addWidget(dtData_Final, 0, 5);
    grade->addWidget(lbID_Cliente, 1, 0);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(edID_Cliente, 1);
    cliente->addWidget(btnPesquisa_Cliente);
    cliente->addWidget(edCliente, 4);
    grade->addLayout(cliente, 1, 1, 1, 5);
    auto *linhaVendedores = new QHBoxLayout;
    linhaVendedores->addWidget(lbVendedorFOB);
    linhaVendedores->addWidget(cbVendedorFOB, 1);
    linhaVendedores->addSpacing(12);
    linhaVendedores->addWidget(lbVendedorCIF);
    linhaVendedores->addWidget(cbVendedorCIF, 1);
    grade->addLayout(linhaVendedores, 2, 0, 1, 6);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cbTHC);
    botoes->addStretch();
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnSair);
    grade->addLayout(botoes, 3, 0, 1, 6);
    setFixedSize(631, 193);

    setTabOrder(edNr_DI, dtData_Inicial);
    setTabOrder(dtData_Inicial, dtData_Final);
    setTabOrder(dtData_Final, edID_Cliente);
    setTabOrder(edID_Cliente, btnPesquisa_Cliente);
    setTabOrder(btnPesquisa_Cliente, cbVendedorFOB);
    setTabOrder(cbVendedorFOB, cbVendedorCIF);
    setTabOrder(cbVendedorCIF, cbTHC);
    setTabOrder(cbTHC, btnImportar);
    setTabOrder(btnImportar, btnSair);

    // Leaving a field runs its rule whether or not it was edited (editingFinished is not sent
    // for an unchanged text).
    for (QWidget *w : {static_cast<QWidget *>(edNr_DI),
                       static_cast<QWidget *>(dtData_Inicial),
                       static_cast<QWidget *>(edID_Cliente)})
        w->installEventFilter(this);
    // A date box's focus is its inner line.
    if (auto *linha = dtData_Inicial->findChild<QLineEdit *>())
        linha->installEventFilter(this);
    // Return runs the client lookup at once; leaving the box runs it through the event filter as
    // well.
    connect(edID_Cliente, &QLineEdit::returnPressed, this, &TfrmImportarSISCOMEX::edID_ClienteExit);
    connect(btnPesquisa_Cliente,
            &QToolButton::clicked,
            this,
            &TfrmImportarSISCOMEX::btnPesquisa_ClienteClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportarSISCOMEX::btnImportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmImportarSISCOMEX::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The fields are reset only on the first show; later shows keep them, and btnImportarClick
    // calls preparaTela again after each import.
    if (!m_preparada) {
        m_preparada = true;
        preparaTela();
    }
}

bool TfrmImportarSISCOMEX::eventFilter(QObject *objeto, QEvent *evento)
{
    // Watches focus-out on the number box, the client box, the date box and its inner line, so a
    // field's rule runs even when its text was not edited.
    if (evento->type() == QEvent::FocusOut) {
        // The focus taken by another window or a pop-up (the calendar) is no exit.
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // For example, clicking the calendar arrow of the start date gives PopupFocusReason and
        // runs nothing; tabbing away gives TabFocusReason and runs the rule.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            if (objeto == edNr_DI)
                edNr_DIExit();
            else if (objeto == dtData_Inicial || objeto->parent() == dtData_Inicial)
                dtData_InicialExit();
            else if (objeto == edID_Cliente)
                edID_ClienteExit();
        }
    }
    // The event is never consumed here; it always goes on to the base class.
    return QWidget::eventFilter(objeto, evento);
}

void TfrmImportarSISCOMEX::closeEvent(QCloseEvent *evento)
{
    // The run reads this window's choices and lets input through; it ends first.
    if (ExecucaoEmCurso(this)) {
        evento->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

void TfrmImportarSISCOMEX::preparaTela()
{
    edNr_DI->clear();
    edID_Cliente->clear();
    edCliente->clear();
    // The defaults are picked by matching item text: Transportadora for FOB and Exportador for
    // CIF.
    cbVendedorFOB->setCurrentText(QStringLiteral("Transportadora"));
    cbVendedorCIF->setCurrentText(QStringLiteral("Exportador"));
    cbTHC->setChecked(false);
    // Turns every field of both ways in back on, undoing both exclusion rules. The dates
    // themselves are not cleared here.
    for (QWidget *w : {static_cast<QWidget *>(edNr_DI),
                       static_cast<QWidget *>(dtData_Inicial),
                       static_cast<QWidget *>(dtData_Final),
                       static_cast<QWidget *>(edID_Cliente),
                       static_cast<QWidget *>(btnPesquisa_Cliente)})
        w->setEnabled(true);
    edNr_DI->setFocus();
}

QString TfrmImportarSISCOMEX::numeroDI() const
{
    // The masked text can hold separators and blank markers even when no digit was typed. Removing
    // '/', '-' and '_' makes an empty box read as "" and "12/3456789-0" read as "1234567890".
    QString t = edNr_DI->text();
    t.remove('/').remove('-').remove('_');
    return t.trimmed();
}

void TfrmImportarSISCOMEX::edNr_DIExit()
{
    // Any digit left after stripping counts as a number and locks the period and client fields; an
    // all-blank mask unlocks them.
    const bool temNumero = !numeroDI().isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(dtData_Inicial),
                       static_cast<QWidget *>(dtData_Final),
                       static_cast<QWidget *>(edID_Cliente),
                       static_cast<QWidget *>(btnPesquisa_Cliente)})
        w->setEnabled(!temNumero);
    // The focus jumps over the fields just disabled to the capatazia box.
    if (temNumero)
        cbTHC->setFocus();
}

void TfrmImportarSISCOMEX::dtData_InicialExit()
{
    // A filled start date clears a typed number and disables its box; an empty one enables it
    // again.
    const bool preenchida = dataDaCaixa(dtData_Inicial).isValid();
    if (preenchida)
        edNr_DI->clear();
    edNr_DI->setEnabled(!preenchida);
}

void TfrmImportarSISCOMEX::edID_ClienteExit()
{
    const QString codigo = edID_Cliente->text().trimmed();
    // A blank code skips the read, and both a blank code and a code that is not found show the
    // placeholder.
    const QString nome = codigo.isEmpty() ? QString() : nomeParte(bancoConectado(), codigo);
    edCliente->setText(nome.isEmpty() ? textoClienteNaoEncontrado : nome);
}

void TfrmImportarSISCOMEX::btnPesquisa_ClienteClick()
{
    const QString chave = pesquisaParte();
    if (chave.trimmed().isEmpty())
        return;
    // The picked key is trimmed before it goes into the box.
    edID_Cliente->setText(chave.trimmed());
    edID_ClienteExit();
}

std::optional<QStringList> TfrmImportarSISCOMEX::GetXMLProc()
{
    PedidoSiscomex pedido;
    // Every field is sent as it stands, whether its box is enabled or not.
    pedido.numeroDI = numeroDI();
    pedido.dataInicial = dataDaCaixa(dtData_Inicial);
    pedido.dataFinal = dataDaCaixa(dtData_Final);
    pedido.idCliente = edID_Cliente->text();
    const std::optional<DownloadSiscomex> r =
        baixaDeclaracoesSiscomex(bancoConectado(), pedido, interlocutorDaJanela());
    // The status panel is restored after the download whatever its outcome.
    RestauraPainelStatus();
    // A failed download resets the recorded day to invalid, so a day from an earlier attempt never
    // reaches op.diaNaoBaixado.
    m_diaNaoBaixado = r ? r->diaFalho : QDate();
    // No list means the download gave nothing to import; btnImportarClick then imports nothing and
    // keeps the fields.
    if (!r)
        return std::nullopt;
    return r->arquivos;
}

void TfrmImportarSISCOMEX::btnImportarClick()
{
    if (ExecucaoEmCurso(this))
        return;
    bool importou = false;
    {
        // The run lets input through: the window's controls stay off, and it stays open,
        // until the run ends.
        const TravaExecucao trava(this);
        const std::optional<QStringList> arquivos = GetXMLProc();
        // An empty list is not an error: the wait indicator ends before the message, so it is not
        // left showing behind it.
        if (arquivos && arquivos->isEmpty()) {
            progresso().fimAguarde();
            mensagens().informacao(
                QStringLiteral("Nenhuma DI encontrada no SISCOMEX para o período informado."));
        } else if (arquivos) {
            OpcoesImportarSISCOMEX op;
            op.vendedorFOB = vendedorIncotermDe(cbVendedorFOB->currentText());
            op.vendedorCIF = vendedorIncotermDe(cbVendedorCIF->currentText());
            op.thc = cbTHC->isChecked();
            op.nrDI = numeroDI();
            op.converteMoeda = converteMoeda;
            op.diaNaoBaixado = m_diaNaoBaixado;
            ImportarSISCOMEX(bancoConectado(), *arquivos, op);
            // Set only once ImportarSISCOMEX has returned, so the fields are reset only after an
            // import actually ran.
            importou = true;
        }
        // The wait indicator ends and the status panel is restored on every path, while the lock
        // is still held.
        progresso().fimAguarde();
        RestauraPainelStatus();
    }
    // An empty result or a failed download keeps the fields for another try; only an import clears
    // them.
    if (importou)
        preparaTela();
}

#include "moc_uImportarSISCOMEX.cpp"
