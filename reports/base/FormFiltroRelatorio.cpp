/*
 * Builds the shared report-filter window around a PerfilFormRelatorio: party code and name, an
 * optional record reference, a period, an extra area for the caller's own widgets, and
 * "&Gerar"/"&Sair". An event filter turns leaving a box, or Enter in the party or reference box,
 * into that box's rule (saiParte, saiReferencia, saiDataInicial, saiDataFinal), and these rules
 * enable and disable the other inputs. clicaGerar validates through validaFiltros and then calls
 * gera(). executa wraps executaRelatorio so that only one run happens at a time and the window
 * cannot close during it. The period lives in the shared PeriodoFiltro, so clearing it affects
 * every open report form.
 */
#include "reports/base/FormFiltroRelatorio.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Mensagens.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // As the buddy, the label's mnemonic moves the focus to the field.
    l->setBuddy(campo);
    return l;
}

QPushButton *botaoPesquisa(QWidget *pai, const QString &nome, const QString &dica)
{
    QPushButton *b = BotaoPesquisa(pai, nome);
    b->setToolTip(dica);
    // With auto-default off, the button never becomes the default button when it gets the focus.
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

// Another window taking the focus (a message, a lookup) or a pop-up (the calendar) is no
// leaving of the box.
bool saidaDoCampo(const QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razao = static_cast<const QFocusEvent *>(evento)->reason();
    // Only a focus loss within this window counts; the message or calendar returning the focus
    // later does not rerun the rule.
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}

bool ehEnter(const QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<const QKeyEvent *>(evento)->key();
    // Takes both the main Return key and the keypad Enter.
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

PerfilFormRelatorio perfilPadrao(const LadoLote &lado)
{
    // Every text comes from the side's party title: "X" gives "X:", "Informe o X" and "<X não
    // encontrado>". Fields not set here keep the struct's defaults.
    const QString parte = lado.parte.titulo;
    PerfilFormRelatorio p;
    p.lado = &lado;
    p.rotuloParte = parte + QStringLiteral(":");
    p.dicaParte = QStringLiteral("Informe o ") + parte;
    p.dicaNomeParte = QStringLiteral("Nome do ") + parte;
    p.dicaPesquisaParte = QStringLiteral("Pesquisar ") + parte;
    p.parteNaoEncontrada = QStringLiteral("<") + parte + QStringLiteral(" não encontrado>");
    return p;
}

// The flags give a separate window with title, system menu, minimize and close buttons, and no
// maximize button.
FormFiltroRelatorio::FormFiltroRelatorio(const PerfilFormRelatorio &perfil, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , m_perfil(perfil)
    , m_db(bancoConectado())
{
    // lado is dereferenced throughout the form, so a profile without one cannot be used.
    Q_ASSERT(m_perfil.lado);
    const LadoLote &lado = *m_perfil.lado;
    const QString parte = lado.parte.titulo;
    // The form deletes itself when it closes, so callers must not keep a pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);

    // Object names are built from the titles and codes, e.g. "edID_" plus the party title.
    edID_Parte = CaixaTexto(this, QStringLiteral("edID_") + parte);
    edID_Parte->setToolTip(m_perfil.dicaParte);
    lbParte = rotulo(this, QStringLiteral("lb") + parte, m_perfil.rotuloParte, edID_Parte);
    btnPesquisa_Parte =
        botaoPesquisa(this, QStringLiteral("btnPesquisa_") + parte, m_perfil.dicaPesquisaParte);
    edParte = CaixaLeitura(this, QStringLiteral("ed") + parte);
    edParte->setToolTip(m_perfil.dicaNomeParte);

    // The reference widgets exist only with comReferencia; the rest of the form tests
    // comReferencia or edID_Referencia before using them.
    if (m_perfil.comReferencia) {
        edID_Referencia = CaixaTexto(this, QStringLiteral("edID_") + lado.sigla);
        edID_Referencia->setToolTip(QStringLiteral("Referência do ") + lado.sigla);
        lbReferencia = rotulo(this,
                              QStringLiteral("lbID_") + lado.sigla,
                              QStringLiteral("Referência ") + lado.sigla + QStringLiteral(":"),
                              edID_Referencia);
        btnPesquisa_Referencia = botaoPesquisa(this,
                                               QStringLiteral("btnPesquisa_") + lado.sigla,
                                               QStringLiteral("Pesquisar ") + lado.sigla);
        RecusaCaracteresInvalidos(edID_Referencia);
        // The reference is uppercased while typed unless the setting says to keep its case.
        if (!Ajustes::mantemCaixaReferencia())
            MaiusculasAoDigitar(edID_Referencia);
    }

    dtData_Inicial =
        caixaDataPeriodo(this, QStringLiteral("dtData_Inicial"), PontaPeriodo::Inicial);
    dtData_Final = caixaDataPeriodo(this, QStringLiteral("dtData_Final"), PontaPeriodo::Final);
    lbData_Inicial = rotulo(
        this, QStringLiteral("lbData_Inicial"), QStringLiteral("Data Inicial:"), dtData_Inicial);
    lbData_Final =
        rotulo(this, QStringLiteral("lbData_Final"), QStringLiteral("Data Final:"), dtData_Final);

    areaExtra = new QWidget(this);
    areaExtra->setObjectName(QStringLiteral("areaExtra"));
    layoutExtra = new QVBoxLayout(areaExtra);
    layoutExtra->setContentsMargins(0, 0, 0, 0);

    btnGerar = BotaoTexto(this, QStringLiteral("btnGerar"), QStringLiteral("&Gerar"));
    btnGerar->setToolTip(QStringLiteral("Gerar Relatório"));
    btnSair = BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("&Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    for (QPushButton *b : {btnGerar, btnSair}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    // Four grid columns: labels in 0, the two date boxes in 1 and 3, the final date's label
    // right-aligned in 2. The party, reference, extra and button rows each span columns 1 to 3 or
    // 0 to 3.
    m_grade = new QGridLayout(this);
    int linha = 0;
    m_grade->addWidget(lbParte, linha, 0);
    auto *linhaParte = new QHBoxLayout;
    linhaParte->addWidget(edID_Parte, 1);
    linhaParte->addWidget(btnPesquisa_Parte);
    linhaParte->addWidget(edParte, 4);
    m_grade->addLayout(linhaParte, linha++, 1, 1, 3);
    if (m_perfil.comReferencia) {
        m_grade->addWidget(lbReferencia, linha, 0);
        auto *linhaRef = new QHBoxLayout;
        linhaRef->addWidget(edID_Referencia, 1);
        linhaRef->addWidget(btnPesquisa_Referencia);
        linhaRef->addStretch(4);
        m_grade->addLayout(linhaRef, linha++, 1, 1, 3);
    }
    m_grade->addWidget(lbData_Inicial, linha, 0);
    m_grade->addWidget(dtData_Inicial, linha, 1);
    m_grade->addWidget(lbData_Final, linha, 2, Qt::AlignRight);
    m_grade->addWidget(dtData_Final, linha++, 3);
    m_grade->addWidget(areaExtra, linha++, 0, 1, 4);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnSair);
    m_grade->addLayout(botoes, linha, 0, 1, 4);
    // Only the date columns stretch, so extra width goes evenly to the two date boxes.
    m_grade->setColumnStretch(1, 1);
    m_grade->setColumnStretch(3, 1);

    QWidget *anterior = edID_Parte;
    // Chains each widget after the previous one, so the tab order follows the layout with the
    // reference skipped when absent.
    const auto segue = [&](QWidget *w) {
        setTabOrder(anterior, w);
        anterior = w;
    };
    segue(btnPesquisa_Parte);
    if (m_perfil.comReferencia) {
        segue(edID_Referencia);
        segue(btnPesquisa_Referencia);
    }
    segue(dtData_Inicial);
    segue(dtData_Final);
    segue(areaExtra);
    segue(btnGerar);
    segue(btnSair);

    // Leaving a box runs its rule whether or not it was edited. A date box passes its focus
    // events on to its inner line, so only the box itself is watched.
    QList<QObject *> vigiados{edID_Parte, dtData_Inicial, dtData_Final};
    if (m_perfil.comReferencia)
        vigiados << edID_Referencia;
    // The form itself filters these boxes; eventFilter tells them apart by alvo.
    for (QObject *o : vigiados)
        o->installEventFilter(this);

    connect(btnPesquisa_Parte, &QPushButton::clicked, this, [this] { pesquisaParteClicada(); });
    if (m_perfil.comReferencia)
        connect(btnPesquisa_Referencia, &QPushButton::clicked, this, [this] {
            pesquisaReferenciaClicada();
        });
    connect(btnGerar, &QPushButton::clicked, this, [this] { clicaGerar(); });
    // Sair goes through closeEvent, which refuses while a run is in progress.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    AplicaEstilo(this, sessao().sTipoComp);
}

FormFiltroRelatorio::~FormFiltroRelatorio() = default;

FiltrosRelatorio FormFiltroRelatorio::filtros() const
{
    FiltrosRelatorio f;
    // Texts are trimmed here, so spaces alone count as empty in every check.
    f.parte = edID_Parte->text().trimmed();
    if (edID_Referencia)
        f.referencia = edID_Referencia->text().trimmed();
    f.inicial = dataDaCaixa(dtData_Inicial);
    f.final = dataDaCaixa(dtData_Final);
    return f;
}

void FormFiltroRelatorio::saiParte()
{
    const QString codigo = edID_Parte->text().trimmed();
    const auto habilitaReferencia = [this](bool sim) {
        if (!m_perfil.comReferencia)
            return;
        edID_Referencia->setEnabled(sim);
        btnPesquisa_Referencia->setEnabled(sim);
    };
    // An empty code shows the profile's empty-party text and gives the reference back.
    if (codigo.isEmpty()) {
        edParte->setText(m_perfil.parteVazia);
        habilitaReferencia(true);
        return;
    }
    // A code that is not a whole number has no party: nomeParte does not ask the database.
    const QString nome = nomeParte(m_db, codigo);
    // A code that is not found leaves the reference's enabled state as it was.
    if (nome.isEmpty()) {
        edParte->setText(m_perfil.parteNaoEncontrada);
        return;
    }
    edParte->setText(nome);
    // A found party disables the reference, since the two filter the report in different ways.
    habilitaReferencia(false);
    if (m_perfil.parteEncontradaVaiParaData)
        dtData_Inicial->setFocus(Qt::OtherFocusReason);
}

void FormFiltroRelatorio::saiReferencia()
{
    if (!m_perfil.comReferencia)
        return;
    const QString ref = edID_Referencia->text().trimmed();
    const auto habilitaOutros = [this](bool sim) {
        for (QWidget *w : {static_cast<QWidget *>(edID_Parte),
                           static_cast<QWidget *>(btnPesquisa_Parte),
                           static_cast<QWidget *>(dtData_Inicial),
                           static_cast<QWidget *>(dtData_Final)})
            w->setEnabled(sim);
    };
    // Clearing the reference gives the party and the period back.
    if (ref.isEmpty()) {
        habilitaOutros(true);
        return;
    }
    const LadoLote &lado = *m_perfil.lado;
    // Table and key come from the side's fixed names; the reference is bound.
    Consulta c(m_db,
               QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :REF").arg(lado.chave, lado.registro));
    c(QStringLiteral("REF"), ref);
    c.executa();
    if (!c.proximo()) {
        mensagens().erro(lado.sigla + QStringLiteral(" ") + ref +
                         QStringLiteral(" não encontrado!"));
        if (m_perfil.referenciaNaoEncontradaLimpa)
            limpaAoMostrar();
        // The focus goes back to the reference so it can be corrected before anything else.
        edID_Referencia->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Depending on the profile, a found reference clears the shared period, which then shows empty
    // on every open report form.
    if (m_perfil.referenciaLimpaPeriodo) {
        PeriodoFiltro::instancia().setInicial(QDate());
        PeriodoFiltro::instancia().setFinal(QDate());
    }
    // A valid reference disables party and period and sends the focus to "&Gerar".
    habilitaOutros(false);
    btnGerar->setFocus(Qt::OtherFocusReason);
}

void FormFiltroRelatorio::saiDataInicial()
{
    const FiltrosRelatorio f = filtros();
    if (m_perfil.comReferencia) {
        const bool temInicial = f.inicial.isValid();
        switch (m_perfil.dataInicialDesliga) {
        case PerfilFormRelatorio::DataInicialDesliga::Nada:
            break;
        case PerfilFormRelatorio::DataInicialDesliga::ReferenciaEPesquisa:
            // Left alone while a party is filled and the date is empty, so that saiParte's
            // disabling of the reference stays in force.
            if (temInicial || f.parte.isEmpty()) {
                edID_Referencia->setEnabled(!temInicial);
                btnPesquisa_Referencia->setEnabled(!temInicial);
            }
            break;
        case PerfilFormRelatorio::DataInicialDesliga::SoReferencia:
            // This mode leaves the reference lookup button as it is.
            edID_Referencia->setEnabled(!temInicial);
            break;
        }
    }
    // Depending on the profile, leaving the initial date also checks the order; leaving the final
    // date always checks it.
    if (m_perfil.dataInicialConfereOrdem && datasForaDeOrdem(f.inicial, f.final)) {
        mensagens().informacao(TextoOrdemDatas);
        dtData_Final->setFocus(Qt::OtherFocusReason);
    }
}

void FormFiltroRelatorio::saiDataFinal()
{
    const FiltrosRelatorio f = filtros();
    if (datasForaDeOrdem(f.inicial, f.final)) {
        mensagens().informacao(TextoOrdemDatas);
        dtData_Final->setFocus(Qt::OtherFocusReason);
    }
}

void FormFiltroRelatorio::limpaAoMostrar()
{
    // The period is shared: every open report form shows it cleared.
    PeriodoFiltro::instancia().setInicial(QDate());
    PeriodoFiltro::instancia().setFinal(QDate());
    // Depending on the profile, only the period is cleared, or the party and reference boxes too.
    if (!m_perfil.mostrarLimpaParteEReferencia)
        return;
    edID_Parte->clear();
    edParte->clear();
    if (edID_Referencia)
        edID_Referencia->clear();
}

bool FormFiltroRelatorio::executa(const PedidoRelatorio &pedido)
{
    // Refuses a second run started from inside the first one, e.g. while the modal preview runs
    // its own event loop.
    if (m_emExecucao)
        return false;
    m_emExecucao = true;
    bool ok = false;
    {
        // The inputs, "&Gerar" among them, stay off and the window stays open until the run
        // has released everything.
        const TravaExecucao trava(this);
        btnGerar->setEnabled(false);
        ok = executaRelatorio(m_db, pedido, this);
    }
    // Re-enabled only after the lock has gone, so "&Gerar" stays off for the whole run.
    btnGerar->setEnabled(true);
    m_emExecucao = false;
    return ok;
}

// Swaps the party label for a caller's widget; with lbParte null afterwards, a second call does
// nothing.
void FormFiltroRelatorio::trocaRotuloParte(QWidget *novo)
{
    if (!lbParte || !novo)
        return;
    // replaceWidget hands back the layout item that held the old label; that item is deleted here
    // and the label right after.
    delete m_grade->replaceWidget(lbParte, novo);
    delete lbParte;
    lbParte = nullptr;
    // The new widget comes just before the party code in the tab order.
    setTabOrder(novo, edID_Parte);
}

void FormFiltroRelatorio::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window restored from the task bar is no new showing.
    if (!e->spontaneous())
        limpaAoMostrar();
}

void FormFiltroRelatorio::closeEvent(QCloseEvent *e)
{
    // Closing is refused during any run, whether it comes from this form's own executa or from
    // ExecucaoEmCurso.
    if (ExecucaoEmCurso(this) || m_emExecucao) {
        e->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

bool FormFiltroRelatorio::eventFilter(QObject *alvo, QEvent *e)
{
    const bool sai = saidaDoCampo(e);
    const bool enter = ehEnter(e);
    if (sai || enter) {
        // Enter runs only the party and reference rules; the date rules run only when the focus
        // leaves.
        if (alvo == edID_Parte)
            saiParte();
        else if (edID_Referencia && alvo == edID_Referencia)
            saiReferencia();
        else if (sai && alvo == dtData_Inicial)
            saiDataInicial();
        else if (sai && alvo == dtData_Final)
            saiDataFinal();
        // Enter in the party or reference box is consumed after its rule has run. A focus loss is
        // always passed on.
        if (enter && (alvo == edID_Parte || alvo == edID_Referencia))
            return true;
    }
    return QWidget::eventFilter(alvo, e);
}

void FormFiltroRelatorio::clicaGerar()
{
    if (m_emExecucao)
        return;
    // The date order is not checked here; it is reported only when the focus leaves a date box.
    const ValidacaoFiltro v =
        validaFiltros(filtros(), m_perfil.comReferencia, m_perfil.focoSemCriterio);
    if (!v.ok()) {
        mensagens().aviso(v.mensagem);
        if (QWidget *w = campo(v.foco))
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A party code that is not a whole number names no party: say so and run nothing.
    const FiltrosRelatorio f = filtros();
    // saiParte then shows the not-found text, and no report runs.
    if (!f.parte.isEmpty() && !codigoParte(f.parte)) {
        saiParte();
        return;
    }
    gera();
}

void FormFiltroRelatorio::pesquisaParteClicada()
{
    // The box takes the lookup's result, and the rule runs at once, since the focus never leaves
    // the box.
    edID_Parte->setText(pesquisaParte());
    saiParte();
}

void FormFiltroRelatorio::pesquisaReferenciaClicada()
{
    const LadoLote &lado = *m_perfil.lado;
    // The lookup searches the side's record table by its key column.
    edID_Referencia->setText(pesquisaChave(PedidoPesquisa{.tabela = lado.registro,
                                                          .campoChave = lado.chave,
                                                          .opcoes = opcoesPesquisaRegistro(lado)}));
    saiReferencia();
}

QWidget *FormFiltroRelatorio::campo(CampoFiltroRelatorio c) const
{
    switch (c) {
    case CampoFiltroRelatorio::Nenhum:
        return nullptr;
    case CampoFiltroRelatorio::Parte:
        return edID_Parte;
    case CampoFiltroRelatorio::Referencia:
        // Forms without a reference send that focus to the party code instead.
        return edID_Referencia ? static_cast<QWidget *>(edID_Referencia) : edID_Parte;
    case CampoFiltroRelatorio::DataInicial:
        return dtData_Inicial;
    case CampoFiltroRelatorio::DataFinal:
        return dtData_Final;
    }
    return nullptr;
}

#include "moc_FormFiltroRelatorio.cpp"
