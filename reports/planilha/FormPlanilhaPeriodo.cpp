/*
 * A window that gathers the workbook filters and turns "&Gerar" into a saved workbook file. The
 * filters are the party code, the shared period, which date the period applies to, the situation
 * and the balance. The constructor builds and lays out the widgets from the PerfilPlanilha's lists
 * and wires them up. Leaving the code box looks up the name, and leaving a date box checks the
 * order of the dates. gera reads filtros(), validates them, selects the data, saves it and offers
 * to open the result. m_emExecucao and the TravaExecucao scope mark a running generation, and
 * closeEvent refuses to close while one is running. The profile is held by reference, so it must
 * outlive the form.
 */
#include "reports/planilha/FormPlanilhaPeriodo.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "reports/planilha/Relat_Plan_Regras.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

FormPlanilhaPeriodo::FormPlanilhaPeriodo(const PerfilPlanilha &perfil, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , m_perfil(perfil)
{
    // perfil.lado is dereferenced unchecked, so it must be set. parte feeds both texts and object
    // names: with the title "Adquirente" the code box is named "edID_Adquirente".
    const LadoLote &lado = *perfil.lado;
    const QString parte = lado.parte.titulo; // Adquirente / Vendedor
    setWindowTitle(perfil.titulo);
    // The form deletes itself when closed, so nothing may keep its pointer past the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *lbCliente = new QLabel(parte + QLatin1Char(':'), this);
    lbCliente->setObjectName(QStringLiteral("lb") + parte);
    edID_Cliente = new QLineEdit(this);
    edID_Cliente->setObjectName(QStringLiteral("edID_") + parte);
    edID_Cliente->setToolTip(QStringLiteral("Informe o ") + parte);
    edID_Cliente->setMaximumWidth(80);
    lbCliente->setBuddy(edID_Cliente);
    btnPesquisa_Cliente = new QToolButton(this);
    btnPesquisa_Cliente->setObjectName(QStringLiteral("btnPesquisa_") + parte);
    BotaoDePesquisa(btnPesquisa_Cliente);
    btnPesquisa_Cliente->setToolTip(QStringLiteral("Pesquisar ") + parte);
    edCliente = CaixaLeitura(this, QStringLiteral("ed") + parte);
    edCliente->setToolTip(QStringLiteral("Nome do ") + parte);
    edCliente->setMinimumWidth(320);

    auto *lbInicial = new QLabel(QStringLiteral("Data Inicial:"), this);
    dtData_Inicial =
        caixaDataPeriodo(this, QStringLiteral("dtData_Inicial"), PontaPeriodo::Inicial);
    lbInicial->setBuddy(dtData_Inicial);
    auto *lbFinal = new QLabel(QStringLiteral("Data Final:"), this);
    dtData_Final = caixaDataPeriodo(this, QStringLiteral("dtData_Final"), PontaPeriodo::Final);
    lbFinal->setBuddy(dtData_Final);

    rgFiltroData = new QGroupBox(QStringLiteral(" Filtrar por Data de "), this);
    rgFiltroData->setObjectName(QStringLiteral("rgFiltroData"));
    grupoFiltroData = new QButtonGroup(rgFiltroData);
    auto *gradeData = new QGridLayout(rgFiltroData);
    // Two columns, filled column by column: the record's dates, then its payments'.
    for (int i = 0; i < perfil.itensData.size(); ++i) {
        auto *r = new QRadioButton(perfil.itensData[i], rgFiltroData);
        r->setObjectName(QStringLiteral("rgFiltroData_%1").arg(i));
        grupoFiltroData->addButton(r, i);
        // Row i % 3, column i / 3: with six items, items 0–2 fill the first column and 3–5 the
        // second, so item 4 lands at row 1, column 1.
        gradeData->addWidget(r, i % 3, i / 3);
    }
    // The profile must list at least one date item. The first is checked by default, so checkedId
    // starts at 0.
    grupoFiltroData->button(0)->setChecked(true);

    auto *lbSituacao = new QLabel(QStringLiteral("Situação:"), this);
    cbSituacao = new QComboBox(this);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    cbSituacao->addItems(itensSituacaoPlanilha());
    lbSituacao->setBuddy(cbSituacao);
    auto *lbSaldo = new QLabel(QStringLiteral("Saldo:"), this);
    cbSaldo = new QComboBox(this);
    cbSaldo->setObjectName(QStringLiteral("cbSaldo"));
    cbSaldo->addItems(perfil.itensSaldo);
    lbSaldo->setBuddy(cbSaldo);

    btnGerar = new QPushButton(QStringLiteral("&Gerar"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnGerar->setToolTip(QStringLiteral("Gerar Relatório"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    for (QPushButton *b : {btnGerar, btnSair})
        b->setAutoDefault(false);

    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::StyledPanel);
    auto *grade = new QGridLayout(painel);
    grade->addWidget(lbCliente, 0, 0);
    auto *linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(edID_Cliente);
    linhaCliente->addWidget(btnPesquisa_Cliente);
    linhaCliente->addWidget(edCliente, 1);
    grade->addLayout(linhaCliente, 0, 1, 1, 3);
    grade->addWidget(lbInicial, 1, 0);
    grade->addWidget(dtData_Inicial, 1, 1);
    grade->addWidget(lbFinal, 1, 2, Qt::AlignRight);
    grade->addWidget(dtData_Final, 1, 3);
    grade->addWidget(rgFiltroData, 2, 0, 1, 4);
    grade->addWidget(lbSituacao, 3, 0);
    grade->addWidget(cbSituacao, 3, 1);
    grade->addWidget(lbSaldo, 3, 2, Qt::AlignRight);
    grade->addWidget(cbSaldo, 3, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnSair);
    grade->addLayout(botoes, 4, 0, 1, 4);
    // Only column 3 stretches, so any extra width goes to the final-date and balance column.
    grade->setColumnStretch(3, 1);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(painel);

    setTabOrder(edID_Cliente, btnPesquisa_Cliente);
    setTabOrder(btnPesquisa_Cliente, dtData_Inicial);
    setTabOrder(dtData_Inicial, dtData_Final);
    QWidget *anterior = dtData_Final;
    // The radio buttons join the tab chain in the group's list order, between the final date and
    // the situation box.
    for (QAbstractButton *b : grupoFiltroData->buttons()) {
        setTabOrder(anterior, b);
        anterior = b;
    }
    setTabOrder(anterior, cbSituacao);
    setTabOrder(cbSituacao, cbSaldo);
    setTabOrder(cbSaldo, btnGerar);
    setTabOrder(btnGerar, btnSair);

    connect(edID_Cliente, &QLineEdit::editingFinished, this, &FormPlanilhaPeriodo::saiCliente);
    connect(
        btnPesquisa_Cliente, &QToolButton::clicked, this, &FormPlanilhaPeriodo::pesquisaCliente);
    connect(btnGerar, &QPushButton::clicked, this, &FormPlanilhaPeriodo::gera);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // The filter lets eventFilter call saiData when either date box loses focus.
    dtData_Inicial->installEventFilter(this);
    dtData_Final->installEventFilter(this);

    AplicaEstilo(this, sessao().sTipoComp);
    // Fixing the size to the size hint makes the window not resizable.
    setFixedSize(sizeHint());
}

double FormPlanilhaPeriodo::CalcVrPago(const QString &chave, int operacao) const
{
    // Passes the connected database to the free function, which shows any failure itself and then
    // yields 0.
    return ::CalcVrPago(bancoConectado(), m_perfil, chave, operacao);
}

FiltrosPlanilha FormPlanilhaPeriodo::filtros() const
{
    FiltrosPlanilha f;
    f.cliente = edID_Cliente->text().trimmed();
    f.inicial = dataDaCaixa(dtData_Inicial);
    f.final = dataDaCaixa(dtData_Final);
    // With nothing selected, checkedId or currentIndex is -1. Clamping maps that to item 0, the
    // first date item or the empty "any" choice.
    f.filtroData = std::max(grupoFiltroData->checkedId(), 0);
    f.situacao = std::max(cbSituacao->currentIndex(), 0);
    f.saldo = std::max(cbSaldo->currentIndex(), 0);
    return f;
}

void FormPlanilhaPeriodo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example restoring a minimised window,
    // and leaves the period alone. Only a show the program asks for clears it.
    if (e->spontaneous())
        return;
    // The period is shared: clearing it here clears it in every open report form.
    PeriodoFiltro::instancia().setInicial({});
    PeriodoFiltro::instancia().setFinal({});
}

void FormPlanilhaPeriodo::closeEvent(QCloseEvent *e)
{
    // A run lets input through and writes from this window's choices; it ends first.
    if (ExecucaoEmCurso(this)) {
        e->ignore();
        return;
    }
    // The status panel is restored only when the close goes ahead, that is, when no run is in
    // progress.
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

bool FormPlanilhaPeriodo::eventFilter(QObject *alvo, QEvent *e)
{
    if ((alvo == dtData_Inicial || alvo == dtData_Final) && e->type() == QEvent::FocusOut) {
        const auto *f = static_cast<QFocusEvent *>(e);
        // Focus lost to another window or to a popup, such as the box's own calendar, is not
        // leaving the field, so the order check waits.
        if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason)
            saiData();
    }
    // The event is not consumed, so the date box still handles its own focus-out.
    return QWidget::eventFilter(alvo, e);
}

void FormPlanilhaPeriodo::saiCliente()
{
    const QString codigo = edID_Cliente->text().trimmed();
    const QString naoEncontrado =
        QStringLiteral("<%1 não encontrado>").arg(m_perfil.lado->parte.titulo);
    // An empty code skips the query and shows, for example, "<Adquirente não encontrado>".
    if (codigo.isEmpty()) {
        edCliente->setText(naoEncontrado);
        return;
    }
    QString nome;
    // If the lookup fails, executaComAviso shows the failure and nome stays empty, so the
    // not-found text is shown.
    executaComAviso(QStringLiteral("AO PESQUISAR O ") + m_perfil.lado->parte.titulo.toUpper(),
                    m_perfil.unidade,
                    [&] { nome = nomeParte(bancoConectado(), codigo); });
    if (nome.isEmpty()) {
        edCliente->setText(naoEncontrado);
        return;
    }
    edCliente->setText(nome);
    // Focus moves on to the initial date only after a name was found. On not-found, focus stays
    // where the user put it.
    dtData_Inicial->setFocus();
}

void FormPlanilhaPeriodo::pesquisaCliente()
{
    // The code from the lookup dialog replaces the typed one and is then resolved exactly as if it
    // had been typed.
    edID_Cliente->setText(pesquisaParte());
    saiCliente();
}

void FormPlanilhaPeriodo::saiData()
{
    const QDate inicial = dataDaCaixa(dtData_Inicial), final = dataDaCaixa(dtData_Final);
    // The check runs only when both dates are valid, so an empty box never triggers the message.
    // On a reversed pair, focus goes back to the final date.
    if (final.isValid() && inicial.isValid() && final < inicial) {
        mensagens().informacao(TextoOrdemDatas);
        dtData_Final->setFocus();
    }
}

void FormPlanilhaPeriodo::gera()
{
    // Input still flows during a run, so a second "&Gerar" click arriving mid-run must return here
    // instead of starting another run.
    if (m_emExecucao)
        return;
    const FiltrosPlanilha f = filtros();
    const ValidacaoFiltro v = validaFiltrosPlanilha(f);
    // A non-empty message means the filters are refused. v.foco names the field to return to, and
    // a field this form lacks (Referencia) moves nothing.
    if (!v.mensagem.isEmpty()) {
        mensagens().aviso(v.mensagem);
        switch (v.foco) {
        case CampoFiltroRelatorio::Parte:
            edID_Cliente->setFocus();
            break;
        case CampoFiltroRelatorio::DataInicial:
            dtData_Inicial->setFocus();
            break;
        case CampoFiltroRelatorio::DataFinal:
            dtData_Final->setFocus();
            break;
        case CampoFiltroRelatorio::Referencia: // the workbook has no reference
        case CampoFiltroRelatorio::Nenhum:
            break;
        }
        return;
    }
    // The run lets input through: this window's inputs ("&Gerar" with them) stay off and the
    // window stays open until it ends.
    m_emExecucao = true;
    {
        // The lock lives for this block only, and it ends before m_emExecucao is cleared below.
        const TravaExecucao trava(this);
        const QSqlDatabase db = bancoConectado();
        // Each step says what failed: the selection, the save, the opening of the folder.
        std::optional<PlanilhaPeriodo> planilha;
        QString caminho;
        // The "no process" warning appears only when the selection ran without a reported failure
        // and yet produced no workbook. A failed selection has already shown its own message.
        if (executaComAviso(TextoFalhaSelecaoPlanilha,
                            m_perfil.unidade,
                            [&] { planilha = montaPlanilhaPeriodo(db, m_perfil, f); }) &&
            !planilha)
            mensagens().aviso(TextoNenhumProcessoPlanilha);
        if (planilha)
            executaComAviso(TextoFalhaGravacaoPlanilha, m_perfil.unidade, [&] {
                caminho = gravaPlanilhaPeriodo(m_perfil, f, *planilha);
            });
        // An empty path means the save failed or never ran, so there is nothing to open.
        if (!caminho.isEmpty())
            executaComAviso(QStringLiteral("ABRIR A PASTA"), m_perfil.unidade, [&] {
                const QFileInfo arquivo(caminho);
                const int resposta =
                    mensagens().mensagem(Mensagens::tituloPadrao(),
                                         QStringLiteral("Arquivo ") + arquivo.fileName() +
                                             QStringLiteral("\r gerado com êxito!"),
                                         {QStringLiteral("&OK"),
                                          QStringLiteral("&Abrir Pasta"),
                                          QStringLiteral("A&brir Arquivo")});
                QString alvo;
                // The answer is the index of the pressed button: 0 is OK, 1 opens the folder, 2
                // opens the file.
                if (resposta == 1)
                    alvo = arquivo.absolutePath();
                else if (resposta == 2)
                    alvo = arquivo.absoluteFilePath();
                // Throwing inside the lambda lets executaComAviso report the failure under "ABRIR
                // A PASTA".
                if (!alvo.isEmpty() && !abreUrl(QUrl::fromLocalFile(alvo)))
                    throw Erro(QStringLiteral("Não foi possível abrir %1")
                                   .arg(QDir::toNativeSeparators(alvo)));
            });
    }
    m_emExecucao = false;
}

#include "moc_FormPlanilhaPeriodo.cpp"
