/*
 * A window that takes a workbook path and one option and hands both to ImportarProcessos on the
 * connected database, with TravaExecucao holding the window's controls off for the length of the
 * run. The path box keeps a history: it is loaded on the first show and saved on a close that goes
 * through. Leaving the box and the Procurar button both go through the shared workbook-path
 * helpers. Closing is refused while a run started here is still going, since that run reads this
 * window's choices.
 */
#include "imports/planilha/uImportarProc.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Mensagens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmImportarProc::TfrmImportarProc(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , lbCaminho(new QLabel(QStringLiteral("Caminho do Arquivo:"), this))
    , cbCaminho(new QComboBox(this))
    , btnProcurar(new QPushButton(QStringLiteral("&Procurar..."), this))
    , cbAutoPagto(new QCheckBox(QStringLiteral(" Gerar RP / RF Automaticamente"), this))
    , btnImportar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("frmImportarProc"));
    setWindowTitle(QStringLiteral(" Importação de Processos (Planilha Excel)"));
    lbCaminho->setObjectName(QStringLiteral("lbCaminho"));
    lbCaminho->setBuddy(cbCaminho);
    cbCaminho->setObjectName(QStringLiteral("cbCaminho"));
    cbCaminho->setEditable(true);
    cbCaminho->setInsertPolicy(QComboBox::NoInsert);
    cbCaminho->setMinimumWidth(420);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    cbAutoPagto->setObjectName(QStringLiteral("cbAutoPagto"));
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton *b : {btnProcurar, btnImportar, btnSair})
        b->setAutoDefault(false);

    auto *grade = new QGridLayout(this);
    grade->addWidget(lbCaminho, 0, 0, 1, 2);
    grade->addWidget(cbCaminho, 1, 0);
    grade->addWidget(btnProcurar, 1, 1);
    auto *linha = new QHBoxLayout;
    linha->addWidget(cbAutoPagto);
    linha->addStretch();
    linha->addWidget(btnImportar);
    linha->addWidget(btnSair);
    grade->addLayout(linha, 2, 0, 1, 2);
    setMinimumSize(561, 121);

    setTabOrder(cbCaminho, btnProcurar);
    setTabOrder(btnProcurar, cbAutoPagto);
    setTabOrder(cbAutoPagto, btnImportar);
    setTabOrder(btnImportar, btnSair);

    AoSairDoCaminho(cbCaminho, [this] { cbCaminhoExit(); });
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmImportarProc::btnProcurarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportarProc::btnImportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmImportarProc::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The history is loaded only on the first show, so a window hidden and shown again keeps what
    // was typed; m_historicoCarregado latches that.
    if (!m_historicoCarregado) {
        m_historicoCarregado = true;
        // The text in the box before loading is put back afterwards, so loading the list never
        // changes the path shown.
        const QString atual = cbCaminho->currentText();
        CarregaHistorico(cbCaminho);
        cbCaminho->setEditText(atual);
    }
}

void TfrmImportarProc::closeEvent(QCloseEvent *evento)
{
    // The running import reads this window's choices and lets input through; it ends first.
    if (ExecucaoEmCurso(this)) {
        // Ignoring the event keeps the window open; the user can close it again once the run ends.
        evento->ignore();
        return;
    }
    // Saved only on a close that is accepted, so a refused close writes nothing.
    SalvaHistorico(cbCaminho);
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

void TfrmImportarProc::btnProcurarClick()
{
    ProcuraPlanilha(cbCaminho);
}

void TfrmImportarProc::cbCaminhoExit()
{
    ConfereCaminhoPlanilha(cbCaminho);
}

void TfrmImportarProc::btnImportarClick()
{
    const QString caminho = cbCaminho->currentText();
    // A blank or all-space path does nothing, and a second click during a run, which lets input
    // through, starts no second run. The check trims, but the path goes on as typed.
    if (caminho.trimmed().isEmpty() || ExecucaoEmCurso(this))
        return;
    OpcoesImportarProc opcoes;
    opcoes.autoPagto = cbAutoPagto->isChecked();
    {
        // The run lets input through: its controls stay off, and the window open, until it ends.
        const TravaExecucao trava(this);
        ImportarProcessos(bancoConectado(), caminho, opcoes);
    }
    cbCaminho->setFocus();
}

#include "moc_uImportarProc.cpp"
