/*
 * Runs one monthly workbook form: the base class builds the month/year row, the "&Gerar" and
 * "&Sair" buttons and the bordered grid, and a subclass places its own controls in that grid and
 * supplies gera(). A click on "&Gerar" takes a single-instance token keyed by the class name,
 * locks the window while gera() writes the file, and then offers to open the folder or the file.
 * Closing is refused while a run is going, and every program-initiated show resets the month and
 * year to the current ones.
 */
#include "billing/mensal/FormMensal.h"

#include "base/dados/Sessao.h"
#include "base/janelas/FuncoesForm.h"
#include "billing/nucleo/JanelaMes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

FormMensal::FormMensal(const QString &nome,
                       const QString &titulo,
                       const QString &unidade,
                       QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , cbMes(new QComboBox(this))
    , cbAno(new QComboBox(this))
    , btnGerar(new QPushButton(QStringLiteral("&Gerar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , m_grade(new QGridLayout)
    , m_rotuloMes(new QLabel(QStringLiteral("Mês / Ano Referência:"), this))
    , m_unidade(unidade)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // The controls sit on one bordered panel.
    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnlFiltro"));
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setLayout(m_grade);
    (new QVBoxLayout(this))->addWidget(painel);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->setToolTip(QStringLiteral("Selecione o Mês de Referência"));
    for (int m = 1; m <= 12; ++m)
        cbMes->addItem(nomeDoMes(m));
    cbAno->setObjectName(QStringLiteral("cbAno"));
    cbAno->setToolTip(QStringLiteral("Selecione o Ano de Referência"));
    m_rotuloMes->setBuddy(cbMes);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnGerar->setToolTip(QStringLiteral("Gerar Relatório"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    for (QPushButton *b : {btnGerar, btnSair})
        b->setAutoDefault(false);
    connect(btnGerar, &QPushButton::clicked, this, &FormMensal::btnGerarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

void FormMensal::montaMes(int linha)
{
    m_grade->addWidget(m_rotuloMes, linha, 0);
    auto *mes = new QHBoxLayout;
    mes->addWidget(cbMes);
    mes->addWidget(new QLabel(QStringLiteral("/"), this));
    mes->addWidget(cbAno);
    mes->addStretch();
    m_grade->addLayout(mes, linha, 1, 1, 3);
}

// AplicaEstilo styles the whole window, so this must come after the subclass has placed its
// controls; uRelat_Comissao calls it last, after montaMes(0).
void FormMensal::montaBotoes(int linha)
{
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnSair);
    m_grade->addLayout(botoes, linha, 0, 1, 4);
    AplicaEstilo(this, sessao().sTipoComp);
}

int FormMensal::mes() const
{
    // The list holds the twelve months in order, so index 0 gives 1 and index 11 gives 12.
    return cbMes->currentIndex() + 1;
}

int FormMensal::ano() const
{
    // toInt yields 0 for blank or non-numeric text, which is the 0 the header promises.
    return cbAno->currentText().trimmed().toInt();
}

bool FormMensal::gerando() const
{
    return ExecucaoEmCurso(this);
}

void FormMensal::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Spontaneous shows come from the window system, for example restoring from minimized;
    // skipping them keeps the user's choice, while each show() call resets it.
    if (evento->spontaneous())
        return;
    const QDate hoje = agora().date();
    cbMes->setCurrentIndex(hoje.month() - 1);
    cbAno->clear();
    // If the current year is Y, the list holds Y-5 through Y, six entries, and the last one, Y, is
    // selected.
    for (int a = hoje.year() - 5; a <= hoje.year(); ++a)
        cbAno->addItem(QString::number(a));
    cbAno->setCurrentIndex(cbAno->count() - 1);
}

void FormMensal::closeEvent(QCloseEvent *evento)
{
    // Ignoring the event keeps the window, and the run's lock on it, alive until gera() returns.
    if (gerando()) {
        evento->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(evento);
}

void FormMensal::btnGerarClick()
{
    if (gerando())
        return;
    // Another window of the same workbook would write the same file meanwhile.
    const ExecucaoUnica unica(QString::fromUtf8(metaObject()->className()));
    // Another window already holding the token for this class makes the click do nothing.
    if (!unica.iniciada())
        return;
    QString arquivo;
    {
        // The run lets input through: the window stays open and its controls, "&Gerar"
        // included, stay off until it ends.
        const TravaExecucao trava(this);
        arquivo = gera();
    }
    // The braces end the lock first, so the controls are back on when the closing message appears;
    // an empty name from gera() means nothing was written and no message is shown.
    if (!arquivo.isEmpty())
        avisaArquivo(arquivo);
}

QString FormMensal::pastaPlanilha()
{
    const QString pasta = caminhoPrograma(QStringLiteral("Planilha"));
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(pasta))
        throw ErroArquivo(QStringLiteral("Não foi possível criar a pasta %1")
                              .arg(QDir::toNativeSeparators(pasta)));
    return pasta;
}

void FormMensal::avisaArquivo(const QString &nomeArquivo)
{
    const int resposta = mensagens().mensagem(
        QStringLiteral("Praventum"),
        QStringLiteral("Arquivo ") + nomeArquivo + QStringLiteral("\r gerado com êxito!"),
        {QStringLiteral("&OK"), QStringLiteral("&Abrir Pasta"), QStringLiteral("A&brir Arquivo")});
    // Button indexes follow the list: 0 is "&OK", 1 opens the folder, 2 opens the file; any other
    // answer just returns.
    if (resposta != 1 && resposta != 2)
        return;
    const QString pasta = caminhoPrograma(QStringLiteral("Planilha"));
    const QString alvo = resposta == 1 ? pasta : pasta + QLatin1Char('/') + nomeArquivo;
    // The throw is made inside executaComAviso under this form's unidade, so a failed open is
    // reported there instead of leaving this method.
    executaComAviso(QStringLiteral("ABRIR A PASTA"), unidade(), [&] {
        if (!abreUrl(QUrl::fromLocalFile(alvo)))
            throw ErroArquivo(
                QStringLiteral("Não foi possível abrir %1").arg(QDir::toNativeSeparators(alvo)));
    });
}

#include "moc_FormMensal.cpp"
