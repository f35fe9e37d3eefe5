/*
 * A window that builds a PedidoQUILOM from one process reference or a date period, the date field
 * to filter on and an optional client, and passes it to ImportarQUILOM under TravaExecucao.
 * Filling the start date clears and disables the reference box; clearing it turns the box back on,
 * unless a run is going. Every show that the application sends, rather than the window system,
 * clears the reference and both dates and puts the focus on the reference. Closing is refused
 * while a run started here is still going.
 */
#include "imports/quilom/uQUILOM.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Mensagens.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The name box shows this for a blank code, a code that is not found and a failed read alike.
const QString textoClienteNaoEncontrado = QStringLiteral("<Cliente não encontrado>");

} // namespace

TfrmQUILOM::TfrmQUILOM(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , lbRegistro(new QLabel(QStringLiteral("Ref. Processo no QUILOM:"), this))
    , edRegistro(new QLineEdit(this))
    , lbData_Inicial(new QLabel(QStringLiteral("Data Inicial:"), this))
    , dtData_Inicial(
          caixaDataPeriodo(this, QStringLiteral("dtData_Inicial"), PontaPeriodo::Inicial))
    , lbData_Final(new QLabel(QStringLiteral("Data Final:"), this))
    , dtData_Final(caixaDataPeriodo(this, QStringLiteral("dtData_Final"), PontaPeriodo::Final))
    , rgFiltroData(new QGroupBox(QStringLiteral(" Filtrar por Data de "), this))
    , rbCalculo(new QRadioButton(QStringLiteral("Cálculo da DI"), rgFiltroData))
    , rbRegistro(new QRadioButton(QStringLiteral("Registro da DI"), rgFiltroData))
    , lbCliente(new QLabel(QStringLiteral("Cliente:"), this))
    , edID_Cliente(new QLineEdit(this))
    , btnPesquisa_Cliente(new QToolButton(this))
    , edCliente(new QLineEdit(this))
    , btnImportar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , m_filtro(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmQUILOM"));
    setWindowTitle(QStringLiteral(" Importar Processos - QUILOM"));

    lbRegistro->setObjectName(QStringLiteral("lbRegistro"));
    lbRegistro->setBuddy(edRegistro);
    edRegistro->setObjectName(QStringLiteral("edRegistro"));
    edRegistro->setToolTip(QStringLiteral("Referência do RAS"));
    // A reference is at most twelve characters and is turned to upper case while typing.
    edRegistro->setMaxLength(12);
    MaiusculasAoDigitar(edRegistro);
    lbData_Inicial->setObjectName(QStringLiteral("lbData_Inicial"));
    lbData_Inicial->setBuddy(dtData_Inicial);
    lbData_Final->setObjectName(QStringLiteral("lbData_Final"));
    lbData_Final->setBuddy(dtData_Final);
    rgFiltroData->setObjectName(QStringLiteral("rgFiltroData"));
    rbCalculo->setObjectName(QStringLiteral("rbCalculo"));
    rbRegistro->setObjectName(QStringLiteral("rbRegistro"));
    // The group ids 0 and 1 become PedidoQUILOM::filtroData: 0 filters on the calculation date, 1
    // on the registration date.
    m_filtro->addButton(rbCalculo, 0);
    m_filtro->addButton(rbRegistro, 1);
    rbCalculo->setChecked(true);
    auto *colunas = new QHBoxLayout(rgFiltroData);
    colunas->addWidget(rbCalculo);
    colunas->addWidget(rbRegistro);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    lbCliente->setBuddy(edID_Cliente);
    edID_Cliente->setObjectName(QStringLiteral("edID_Cliente"));
    edID_Cliente->setToolTip(QStringLiteral("Informe o Adquirente"));
    edID_Cliente->setMaximumWidth(80);
    btnPesquisa_Cliente->setObjectName(QStringLiteral("btnPesquisa_Cliente"));
    BotaoDePesquisa(btnPesquisa_Cliente);
    btnPesquisa_Cliente->setToolTip(QStringLiteral("Pesquisar Adquirente"));
    edCliente->setObjectName(QStringLiteral("edCliente"));
    edCliente->setToolTip(QStringLiteral("Nome do Adquirente"));
    edCliente->setReadOnly(true);
    edCliente->setFocusPolicy(Qt::NoFocus); // a display box: the focus passes over it
    InicioVisivel(edCliente);
    QPalette pal = edCliente->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    edCliente->setPalette(pal);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setToolTip(QStringLiteral("Importar Processo"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    for (QPushButton *b : {btnImportar, btnSair})
        b->setAutoDefault(false);

    auto *grade = new QGridLayout(this);
    grade->addWidget(lbRegistro, 0, 0);
    grade->addWidget(edRegistro, 0, 1);
    auto *datas = new QHBoxLayout;
    datas->addWidget(lbData_Inicial);
    datas->addWidget(dtData_Inicial);
    datas->addWidget(lbData_Final);
    datas->addWidget(dtData_Final);
    grade->addLayout(datas, 1, 0, 1, 2);
    // The filter group sits to the right of the reference and date rows and spans both of them.
    grade->addWidget(rgFiltroData, 0, 2, 2, 2);
    grade->addWidget(lbCliente, 2, 0);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(edID_Cliente);
    cliente->addWidget(btnPesquisa_Cliente);
    cliente->addWidget(edCliente, 1);
    grade->addLayout(cliente, 2, 1, 1, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnSair);
    grade->addLayout(botoes, 3, 0, 1, 4);
    grade->setColumnStretch(1, 1);
    setFixedSize(631, 154);

    setTabOrder(edRegistro, dtData_Inicial);
    setTabOrder(dtData_Inicial, dtData_Final);
    setTabOrder(dtData_Final, rbCalculo);
    setTabOrder(rbCalculo, edID_Cliente);
    setTabOrder(edID_Cliente, btnPesquisa_Cliente);
    setTabOrder(btnPesquisa_Cliente, btnImportar);
    setTabOrder(btnImportar, btnSair);

    connect(edID_Cliente, &QLineEdit::editingFinished, this, &TfrmQUILOM::edID_ClienteExit);
    connect(
        btnPesquisa_Cliente, &QToolButton::clicked, this, &TfrmQUILOM::btnPesquisa_ClienteClick);
    connect(dtData_Inicial, &QDateEdit::editingFinished, this, &TfrmQUILOM::dtData_InicialExit);
    // The rule runs both on leaving the box and on every date change, so a date picked from the
    // calendar also updates the reference box.
    connect(dtData_Inicial, &QDateEdit::dateChanged, this, &TfrmQUILOM::dtData_InicialExit);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmQUILOM::btnImportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

QDate TfrmQUILOM::dataInicial() const
{
    return dataDaCaixa(dtData_Inicial);
}

QDate TfrmQUILOM::dataFinal() const
{
    return dataDaCaixa(dtData_Final);
}

void TfrmQUILOM::setDataInicial(const QDate &d)
{
    // A QDateEdit ignores an invalid date, so an empty date is stored as the box's minimum date
    // instead.
    dtData_Inicial->setDate(d.isValid() ? d : dtData_Inicial->minimumDate());
}

void TfrmQUILOM::setDataFinal(const QDate &d)
{
    dtData_Final->setDate(d.isValid() ? d : dtData_Final->minimumDate());
}

void TfrmQUILOM::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A spontaneous show, sent by the window system, for example on restoring the window from
    // minimised, keeps what was typed; only a show from the application resets the fields.
    if (evento->spontaneous())
        return;
    edRegistro->clear();
    // If this changes the start date, dateChanged fires dtData_InicialExit, which turns the
    // reference box back on.
    setDataInicial({});
    setDataFinal({});
    edRegistro->setFocus();
}

void TfrmQUILOM::closeEvent(QCloseEvent *evento)
{
    // The running import reads this window's choices and lets input through; it ends first.
    if (ExecucaoEmCurso(this)) {
        evento->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

// A period typed rules out the single reference; clearing the first date gives it back.
void TfrmQUILOM::dtData_InicialExit()
{
    // For example, picking 01/03 as the start clears a typed reference and disables its box.
    // Clearing the date again enables the box, with its text already gone.
    const bool periodo = dataInicial().isValid();
    if (periodo)
        edRegistro->clear();
    // During a run the box stays off even with no period, so a date change does not undo the lock
    // the run holds.
    edRegistro->setEnabled(!periodo && !ExecucaoEmCurso(this));
}

void TfrmQUILOM::edID_ClienteExit()
{
    const QString codigo = edID_Cliente->text().trimmed();
    QString nome;
    if (!codigo.isEmpty()) {
        try {
            nome = nomeParte(bancoConectado(), codigo);
        } catch (const std::exception &e) {
            mensagens().erro(QString::fromUtf8(e.what()));
        }
    }
    // A blank code skips the read. A read error is shown first, and then it falls through to the
    // not-found text.
    if (nome.isEmpty()) {
        edCliente->setText(textoClienteNaoEncontrado);
        return;
    }
    edCliente->setText(nome);
    // The focus goes to the start date only when the reference box is enabled and empty, that is,
    // when a period is what is left to fill.
    if (edRegistro->isEnabled() && edRegistro->text().trimmed().isEmpty())
        dtData_Inicial->setFocus();
}

void TfrmQUILOM::btnPesquisa_ClienteClick()
{
    const QString chave = pesquisaParte();
    // A blank pick leaves the client box and its name as they were.
    if (chave.trimmed().isEmpty())
        return;
    edID_Cliente->setText(chave);
    edID_ClienteExit();
}

void TfrmQUILOM::btnImportarClick()
{
    if (ExecucaoEmCurso(this))
        return;
    PedidoQUILOM p;
    // A reference in a disabled box, after a period was typed, is not sent. The dates are always
    // sent, even when invalid because they were not filled.
    p.registro = edRegistro->isEnabled() ? edRegistro->text().trimmed() : QString();
    p.inicio = dataInicial();
    p.fim = dataFinal();
    // Any other id, including -1 when no button is checked, becomes 0.
    p.filtroData = m_filtro->checkedId() == 1 ? 1 : 0;
    p.cliente = edID_Cliente->text().trimmed();
    // The run lets input through: the window's controls stay off, and it stays open, until
    // the run ends.
    const TravaExecucao trava(this);
    ImportarQUILOM(bancoConectado(), p);
}

#include "moc_uQUILOM.cpp"
