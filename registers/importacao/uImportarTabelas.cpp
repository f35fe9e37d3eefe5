/*
 * Builds the spreadsheet import window and starts the import from it. The two radio buttons sit in
 * a QButtonGroup with ids 0 and 1, so modo() reads the mode straight from the checked button. The
 * first show loads the path history, and every show checks overwrite; closing saves the history
 * and restores the status panel. The Import click refuses a second run while one is going and
 * checks that path, table and mode are filled. It then passes them, with the zero-padded code
 * columns, to ImportarPlanilha, which opens the workbook, writes the rows and shows its own
 * messages.
 */
#include "registers/importacao/uImportarTabelas.h"

#include "base/dados/Sessao.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "registers/importacao/ImportarTabelas_Regras.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmImportarTabelas::TfrmImportarTabelas(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , cbCaminho(new QComboBox(this))
    , btnProcurar(new QPushButton(QStringLiteral("&Procurar..."), this))
    , cbTabela(new QComboBox(this))
    , rgSobrepor(new QGroupBox(QStringLiteral("Tipo de Importação"), this))
    , rbIncluir(new QRadioButton(QStringLiteral("&Incluir"), rgSobrepor))
    , rbSobrepor(new QRadioButton(QStringLiteral("&Sobrepor"), rgSobrepor))
    , btnImportar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , m_grupo(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmImportarTabelas"));
    setWindowTitle(QStringLiteral(" Importação de Tabelas (Planilha Excel)"));
    cbCaminho->setObjectName(QStringLiteral("cbCaminho"));
    cbCaminho->setEditable(true);
    cbCaminho->setInsertPolicy(QComboBox::NoInsert);
    cbCaminho->setMinimumWidth(420);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    cbTabela->addItems(itensTabelasImportacao());
    // Starts with no table chosen, so the user has to pick one; btnImportarClick refuses an index
    // below zero.
    cbTabela->setCurrentIndex(-1);
    rgSobrepor->setObjectName(QStringLiteral("rgSobrepor"));
    rbIncluir->setObjectName(QStringLiteral("rbIncluir"));
    rbSobrepor->setObjectName(QStringLiteral("rbSobrepor"));
    // The ids match the nSobrepor values of OpcoesImportacao (0 include, 1 overwrite); checkedId
    // gives -1 while neither button is checked.
    m_grupo->addButton(rbIncluir, 0);
    m_grupo->addButton(rbSobrepor, 1);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // None of the three becomes an auto-default button, so pressing Enter does not click one of
    // them.
    for (QPushButton *b : {btnProcurar, btnImportar, btnSair})
        b->setAutoDefault(false);

    auto *colunas = new QHBoxLayout(rgSobrepor);
    colunas->addWidget(rbIncluir);
    colunas->addWidget(rbSobrepor);

    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Caminho do Arquivo:"), this), 0, 0, 1, 2);
    grade->addWidget(cbCaminho, 1, 0);
    grade->addWidget(btnProcurar, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Tabela:"), this), 2, 0, 1, 2);
    auto *linha = new QHBoxLayout;
    linha->addWidget(cbTabela);
    linha->addWidget(rgSobrepor);
    linha->addStretch();
    grade->addLayout(linha, 3, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnSair);
    grade->addLayout(botoes, 4, 0, 1, 2);

    setTabOrder(cbCaminho, btnProcurar);
    setTabOrder(btnProcurar, cbTabela);
    setTabOrder(cbTabela, rbIncluir);
    setTabOrder(rbIncluir, rbSobrepor);
    setTabOrder(rbSobrepor, btnImportar);
    setTabOrder(btnImportar, btnSair);

    // Leaving the path box runs the path check on what was typed.
    AoSairDoCaminho(cbCaminho, [this] { cbCaminhoExit(); });
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmImportarTabelas::btnProcurarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportarTabelas::btnImportarClick);
    // Exit goes through close(), so closeEvent runs and the path history is saved.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

int TfrmImportarTabelas::modo() const
{
    return m_grupo->checkedId();
}

void TfrmImportarTabelas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The history is loaded only on the first show. The text already in the box is put back
    // afterwards, so loading the list does not replace it.
    if (!m_historicoCarregado) {
        m_historicoCarregado = true;
        const QString atual = cbCaminho->currentText();
        CarregaHistorico(cbCaminho);
        cbCaminho->setEditText(atual);
    }
    // Every show resets the mode to overwrite, even if include was chosen before the window was
    // hidden.
    rbSobrepor->setChecked(true);
}

void TfrmImportarTabelas::closeEvent(QCloseEvent *evento)
{
    // The history is saved before the base handler runs, including the path typed in this session.
    SalvaHistorico(cbCaminho);
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

void TfrmImportarTabelas::btnProcurarClick()
{
    ProcuraPlanilha(cbCaminho);
}

void TfrmImportarTabelas::cbCaminhoExit()
{
    ConfereCaminhoPlanilha(cbCaminho);
}

void TfrmImportarTabelas::btnImportarClick()
{
    // Long work lets input through: a second click must not start a second import.
    ExecucaoUnica unica(QStringLiteral("TfrmImportarTabelas.ImportarPlanilha"));
    if (!unica.iniciada())
        return;
    const QString caminho = cbCaminho->currentText();
    // A path of blanks counts as empty. A missing table or mode also stops here with one message,
    // before any file is opened.
    if (caminho.trimmed().isEmpty() || cbTabela->currentIndex() < 0 || modo() < 0) {
        mensagens().erro(
            QStringLiteral("Existem campos vazios, por favor preencha todos os campos!"));
    } else {
        // An empty session list falls back to the defaults, so no import runs without the standard
        // zero-padded code columns.
        const QList<CampoStrZero> campos =
            sessao().CamposStrZero.isEmpty() ? camposStrZeroPadrao() : sessao().CamposStrZero;
        // The button stays off while the import runs. ImportarPlanilha reports its own errors and
        // returns, so the button is turned back on afterwards.
        btnImportar->setEnabled(false);
        ImportarPlanilha(caminho, cbTabela->currentText(), modo(), campos);
        btnImportar->setEnabled(true);
    }
    // Focus returns to the path whatever the outcome, including the empty-fields error.
    cbCaminho->setFocus();
}

#include "moc_uImportarTabelas.cpp"
