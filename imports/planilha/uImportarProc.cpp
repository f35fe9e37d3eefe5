#include "imports/planilha/uImportarProc.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/janelas/FuncoesForm.h"
#include "imports/nucleo/ImportarProc_Regras.h"
#include "platform/Mensagens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

    cbCaminho->lineEdit()->installEventFilter(this);
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmImportarProc::btnProcurarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportarProc::btnImportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmImportarProc::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (!m_historicoCarregado) {
        m_historicoCarregado = true;
        const QString atual = cbCaminho->currentText();
        CarregaHistorico(cbCaminho);
        cbCaminho->setEditText(atual);
    }
}

void TfrmImportarProc::closeEvent(QCloseEvent *evento)
{
    // The running import reads this window's choices and lets input through; it ends first.
    if (m_importando) {
        evento->ignore();
        return;
    }
    SalvaHistorico(cbCaminho);
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

void TfrmImportarProc::btnProcurarClick()
{
    const QString arquivo = mensagens().abreArquivo(
        QStringLiteral("Importar Planilha"),
        QDir::currentPath(),
        QStringLiteral("Planilha Excel (*.xls *.xlsx);;Arquivo Separado por Vírgula (*.csv)"));
    // A cancelled dialog leaves the path as it was.
    if (arquivo.trimmed().isEmpty()) {
        cbCaminho->setFocus();
        return;
    }
    cbCaminho->setEditText(arquivo.trimmed());
}

void TfrmImportarProc::cbCaminhoExit()
{
    const QString caminho = cbCaminho->currentText();
    if (caminho.trimmed().isEmpty() || QFileInfo::exists(caminho))
        return;
    mensagens().erro(QStringLiteral("Arquivo não encontrado!"));
    cbCaminho->setFocus();
}

void TfrmImportarProc::btnImportarClick()
{
    const QString caminho = cbCaminho->currentText();
    if (caminho.trimmed().isEmpty() || m_importando)
        return;
    OpcoesImportarProc opcoes;
    opcoes.autoPagto = cbAutoPagto->isChecked();
    m_importando = true;
    for (QWidget *w : std::initializer_list<QWidget *>{
             cbCaminho, btnProcurar, cbAutoPagto, btnImportar, btnSair})
        w->setEnabled(false);
    ImportarProcessos(bancoConectado(), caminho, opcoes);
    for (QWidget *w : std::initializer_list<QWidget *>{
             cbCaminho, btnProcurar, cbAutoPagto, btnImportar, btnSair})
        w->setEnabled(true);
    m_importando = false;
    cbCaminho->setFocus();
}

bool TfrmImportarProc::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == cbCaminho->lineEdit() && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            cbCaminhoExit();
    }
    return QWidget::eventFilter(objeto, evento);
}
