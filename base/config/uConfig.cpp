/*
 * Runs the window that edits the one CONFIG row, with fields laid out in a general group, a QUILOM
 * import group and a button row. The first show fills the controls from the data module's
 * cdsConfig. It then takes two snapshots: the database columns in m_lido, read by leColunasConfig,
 * and the screen in m_tela, read by estadoTela. Saving re-reads the columns and refuses if they
 * differ from m_lido, then writes the row and refreshes both snapshots. modificado compares the
 * live screen with m_tela, so closing can ask to save, discard or stay, and closing may then hand
 * over to a commission form.
 */
#include "base/config/uConfig.h"

#include "base/config/Config_Regras.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/janelas/FechamentoForm.h"
#include "db/dataset/ExecutaSql.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"

#include "base/funcoes/Chaves.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Set only while closeEvent runs the commission form, so that a second close reaching closeEvent
// during that run does not open it again; a scope guard clears it even when the form throws.
bool g_comissaoAberta = false;

// The one mode of supply that imported operations cannot take.
constexpr int modoBloqueado = 2;

// Parses the trimmed text as a 64-bit integer, and text that is empty or not a number gives a null
// QVariant, so an empty counter box stores NULL rather than 0. Example: "  42 " gives 42 and ""
// gives null.
QVariant inteiroOuNulo(const QString &t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

// Builds a titled box with one radio button per item, whose id is the item's index (0, 1, …), so
// checkedId() can be stored as a number. The box and the group share nome, which is the key
// estadoTela uses for the group; the group is parented to pai, not to the box.
QButtonGroup *grupoRadio(QWidget *pai,
                         const QString &nome,
                         const QString &titulo,
                         const QStringList &itens,
                         QLayout *destino)
{
    auto *caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto *l = new QHBoxLayout(caixa);
    auto *g = new QButtonGroup(pai);
    g->setObjectName(nome);
    for (int i = 0; i < itens.size(); ++i) {
        auto *rb = new QRadioButton(itens[i], caixa);
        rb->setObjectName(nome + QString::number(i));
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    destino->addWidget(caixa);
    return g;
}

// Makes an unconnected "..." browse button; each caller wires its click itself.
QToolButton *botaoProcura(QWidget *pai, const QString &nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    return b;
}

// The CONFIG columns this form writes, as the database holds them now.
QVariantMap leColunasConfig()
{
    // This list is what a save compares against m_lido, so an outside change to a column is only
    // caught when that column is listed here. Its order also fixes the result indices read below.
    static const char *const colunas[] = {"CNPJ_CLIENTE",
                                          "RAS_ULTREG",
                                          "RVS_ULTREG",
                                          "RAS_REFAUTO",
                                          "RVS_REFAUTO",
                                          "LOGOTIPO",
                                          "ARQ_XTR",
                                          "TIPOCOMP",
                                          "ID_NBS",
                                          "ID_NBS_OUTROS",
                                          "MODO_PRESTACAO",
                                          "COD_DESP",
                                          "COD_DOCTO",
                                          "CAMINHO_QUILOM",
                                          "NR_DI",
                                          "DI_VINC"};
    QStringList lista;
    for (const char *c : colunas)
        lista << QLatin1String(c);
    Consulta q(bancoConectado(),
               QStringLiteral("SELECT %1 FROM CONFIG").arg(lista.join(QLatin1String(", "))));
    q.executa();
    QVariantMap r;
    // With no CONFIG row, each of the 16 names still maps to a null QVariant, so an empty table
    // yields a full map that can be compared like any other.
    const bool tem = q.proximo();
    for (int i = 0; i < lista.size(); ++i)
        r.insert(lista[i], tem ? q.valor(i) : QVariant());
    return r;
}

} // namespace

// Only builds the widgets and applies the session's window style; values are loaded on the first
// show, by showEvent.
TfrmConfig::TfrmConfig(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral(" Configurações do Sistema"));
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

TfrmConfig::~TfrmConfig() = default;

void TfrmConfig::montaTela()
{
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(montaGeral());
    principal->addWidget(montaQuilom());
    principal->addLayout(montaBotoes());
}

QGroupBox *TfrmConfig::montaGeral()
{
    auto *geral = new QGroupBox(QStringLiteral("Geral"), this);
    auto *fg = new QFormLayout(geral);
    dbeCNPJ_Cliente = CaixaTexto(geral, QStringLiteral("dbeCNPJ_Cliente"));
    // The mask's punctuation is not stored, because btnSalvarClick writes the text through
    // soDigitos.
    CaixaMascarada(dbeCNPJ_Cliente, QStringLiteral("99.999.999/9999-99;_"));
    fg->addRow(QStringLiteral("CNPJ Empresa:"), dbeCNPJ_Cliente);

    // One digits-only validator serves both counter boxes. It is parented to the form so it lives
    // as long as they do, and it accepts empty text, which inteiroOuNulo turns into NULL.
    const auto soNumeros =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    dbeRAS_UltReg = CaixaTexto(geral, QStringLiteral("dbeRAS_UltReg"));
    dbeRAS_UltReg->setValidator(soNumeros);
    dbeRVS_UltReg = CaixaTexto(geral, QStringLiteral("dbeRVS_UltReg"));
    dbeRVS_UltReg->setValidator(soNumeros);
    fg->addRow(QStringLiteral("Contador Registro RAS:"), dbeRAS_UltReg);
    fg->addRow(QStringLiteral("Contador Registro RVS:"), dbeRVS_UltReg);
    cbRAS_RefAuto = new QCheckBox(QStringLiteral(" Referência Automática de RAS"), geral);
    cbRAS_RefAuto->setObjectName(QStringLiteral("cbRAS_RefAuto"));
    cbRVS_RefAuto = new QCheckBox(QStringLiteral(" Referência Automática de RVS"), geral);
    cbRVS_RefAuto->setObjectName(QStringLiteral("cbRVS_RefAuto"));
    fg->addRow(cbRAS_RefAuto);
    fg->addRow(cbRVS_RefAuto);

    dbeLogotipo = CaixaTexto(geral, QStringLiteral("dbeLogotipo"));
    btnLogotipo =
        botaoProcura(geral, QStringLiteral("btnLogotipo"), QStringLiteral("Procurar Logotipo..."));
    imgLogotipo = new QLabel(geral);
    imgLogotipo->setObjectName(QStringLiteral("imgLogotipo"));
    imgLogotipo->setAlignment(Qt::AlignCenter);
    // Beside its path, so that the whole form fits a 1024x700 screen.
    imgLogotipo->setFixedSize(120, 48);
    auto *linhaLogo = new QHBoxLayout;
    linhaLogo->addWidget(dbeLogotipo);
    linhaLogo->addWidget(btnLogotipo);
    linhaLogo->addWidget(imgLogotipo);
    fg->addRow(QStringLiteral("Logotipo:"), linhaLogo);
    // Typing a path refreshes the preview only, while the browse button also writes the column at
    // once (see procuraLogotipo).
    connect(dbeLogotipo, &QLineEdit::editingFinished, this, &TfrmConfig::mostraLogotipo);
    connect(btnLogotipo, &QToolButton::clicked, this, &TfrmConfig::procuraLogotipo);

    dbeArq_XTR = CaixaTexto(geral, QStringLiteral("dbeArq_XTR"));
    btnProcurar_Arq_XTR = botaoProcura(geral,
                                       QStringLiteral("btnProcurar_Arq_XTR"),
                                       QStringLiteral("Procurar XML Retorno de Lote..."));
    auto *linhaXtr = new QHBoxLayout;
    linhaXtr->addWidget(dbeArq_XTR);
    linhaXtr->addWidget(btnProcurar_Arq_XTR);
    fg->addRow(QStringLiteral("Caminho XML's  de Lote:"), linhaXtr);
    connect(btnProcurar_Arq_XTR, &QToolButton::clicked, this, &TfrmConfig::procuraArqXTR);

    auto *linhaEstilo = new QVBoxLayout;
    // The button ids 0 to 2 are the TIPOCOMP values that carrega reads and btnSalvarClick writes.
    rgTipoComp =
        grupoRadio(geral,
                   QStringLiteral("rgTipoComp"),
                   QStringLiteral(" Estilo de Janela "),
                   {QStringLiteral("Padrão"), QStringLiteral("Lowered"), QStringLiteral("Raised")},
                   linhaEstilo);
    fg->addRow(linhaEstilo);
    return geral;
}

// The settings of the process import from QUILOM.
QGroupBox *TfrmConfig::montaQuilom()
{
    auto *quilom = new QGroupBox(QStringLiteral("Importação de Processos do QUILOM"), this);
    auto *fq = new QFormLayout(quilom);
    // Builds one NBS row: a masked code box, a search button, and a read-only description box that
    // takes the remaining width. It fills the three member pointers by reference, so the
    // connections at the end of this function can use them. The suffix keeps the object names
    // apart, which estadoTela relies on as map keys.
    auto linhaNBS =
        [&](const QString &sufixo, QLineEdit *&codigo, QToolButton *&botao, QLineEdit *&desc) {
            codigo = CaixaTexto(quilom, QStringLiteral("dbeID_NBS") + sufixo);
            CaixaMascarada(codigo, QStringLiteral("9.9999.99.99;_"));
            botao = botaoProcura(quilom,
                                 QStringLiteral("btnProcurar_NBS") + sufixo,
                                 QStringLiteral("Pesquisar NBS"));
            BotaoDePesquisa(botao);
            desc = CaixaTexto(quilom, QStringLiteral("edNBS") + sufixo);
            desc->setReadOnly(true);
            desc->setFocusPolicy(Qt::NoFocus); // a display box: the focus passes over it
            InicioVisivel(desc);
            // Room for the description, which is what the user reads to check the code.
            codigo->setMaximumWidth(
                codigo->fontMetrics().horizontalAdvance(QStringLiteral("0.0000.00.000")) + 16);
            desc->setMinimumWidth(
                desc->fontMetrics().horizontalAdvance(QStringLiteral("<NBS não encontrada>")) + 24);
            // The description box is painted in the window colour, so it reads as a label rather
            // than an input.
            QPalette pal = desc->palette();
            pal.setColor(QPalette::Base, palette().color(QPalette::Window));
            desc->setPalette(pal);
            auto *l = new QHBoxLayout;
            l->addWidget(codigo);
            l->addWidget(botao);
            l->addWidget(desc, 1);
            return l;
        };
    fq->addRow(QStringLiteral("NBS (Processos Aéreos):"),
               linhaNBS(QString(), dbeID_NBS, btnProcurar_NBS, edNBS));
    fq->addRow(
        QStringLiteral("NBS (Demais Vias):"),
        linhaNBS(
            QStringLiteral("_Outros"), dbeID_NBS_Outros, btnProcurar_NBS_Outros, edNBS_Outros));

    cbModoPrestacao = new QComboBox(quilom);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    fq->addRow(QStringLiteral("Modo Prestação:"), cbModoPrestacao);
    // modoEscolhido undoes a user's choice of the blocked mode.
    connect(cbModoPrestacao, &QComboBox::currentIndexChanged, this, &TfrmConfig::modoEscolhido);

    dbeCod_Desp = CaixaTexto(quilom, QStringLiteral("dbeCod_Desp"));
    dbeCod_Docto = CaixaTexto(quilom, QStringLiteral("dbeCod_Docto"));
    MaiusculasAoDigitar(dbeCod_Desp);
    MaiusculasAoDigitar(dbeCod_Docto);
    fq->addRow(QStringLiteral("Códigos THC QUILOM:"), dbeCod_Desp);
    fq->addRow(QStringLiteral("Códigos Docto QUILOM:"), dbeCod_Docto);

    dbeCaminho_QUILOM = CaixaTexto(quilom, QStringLiteral("dbeCaminho_QUILOM"));
    btnProcurar_QUILOM = botaoProcura(
        quilom, QStringLiteral("btnProcurar_QUILOM"), QStringLiteral("Procurar QUILOM..."));
    auto *linhaQuilom = new QHBoxLayout;
    linhaQuilom->addWidget(dbeCaminho_QUILOM);
    linhaQuilom->addWidget(btnProcurar_QUILOM);
    fq->addRow(QStringLiteral("Caminho do QUILOM:"), linhaQuilom);
    connect(btnProcurar_QUILOM, &QToolButton::clicked, this, &TfrmConfig::procuraQUILOM);

    auto *radios = new QHBoxLayout;
    rgNr_DI = grupoRadio(quilom,
                         QStringLiteral("rgNr_DI"),
                         QStringLiteral("Importar Somente Registrados"),
                         {QStringLiteral("Sim"), QStringLiteral("Não")},
                         radios);
    rgDI_Vinc = grupoRadio(quilom,
                           QStringLiteral("rgDI_Vinc"),
                           QStringLiteral("Vincular Número de DI ao RAS"),
                           {QStringLiteral("Sim"), QStringLiteral("Não")},
                           radios);
    fq->addRow(radios);

    // Leaving a code box refreshes its description, and Enter moves the focus to that row's search
    // button.
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, [this] { saiNBS(dbeID_NBS, edNBS); });
    connect(dbeID_NBS_Outros, &QLineEdit::editingFinished, this, [this] {
        saiNBS(dbeID_NBS_Outros, edNBS_Outros);
    });
    connect(dbeID_NBS, &QLineEdit::returnPressed, this, [this] { btnProcurar_NBS->setFocus(); });
    connect(dbeID_NBS_Outros, &QLineEdit::returnPressed, this, [this] {
        btnProcurar_NBS_Outros->setFocus();
    });
    // After a search that leaves a code, the focus moves on: from the first search to the second
    // NBS code box, and from the second search to the THC codes.
    connect(btnProcurar_NBS, &QToolButton::clicked, this, [this] {
        pesquisaNBS(dbeID_NBS, edNBS, dbeID_NBS_Outros);
    });
    connect(btnProcurar_NBS_Outros, &QToolButton::clicked, this, [this] {
        pesquisaNBS(dbeID_NBS_Outros, edNBS_Outros, dbeCod_Desp);
    });
    return quilom;
}

QHBoxLayout *TfrmConfig::montaBotoes()
{
    btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setToolTip(QStringLiteral("Gravar Configurações"));
    btnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfig::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    return botoes;
}

// Loads only on the first show, so hiding and showing again keeps what the user has typed.
void TfrmConfig::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_carregado)
        carrega();
}

// Sets m_carregado before anything can throw. It rebuilds the mode list, fills every control from
// cdsConfig, and takes the two snapshots last, so modificado starts out false. An error is shown
// as a message and is not rethrown.
void TfrmConfig::carrega()
{
    m_carregado = true;
    {
        // The blocker keeps currentIndexChanged from reaching modoEscolhido while the list is
        // cleared and refilled.
        const QSignalBlocker b(cbModoPrestacao);
        cbModoPrestacao->clear();
        EncheComboModoPrestacao(cbModoPrestacao);
        // Commercial presence in Brazil is not a mode an import can give: shown grey, not
        // selectable.
        if (auto *m = qobject_cast<QStandardItemModel *>(cbModoPrestacao->model()))
            if (QStandardItem *item = m->item(modoBloqueado))
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    try {
        TDM &dm = DM();
        dm.abreConfig();
        ClientDataSet &c = dm.cdsConfig;
        // An empty dataset gives empty text for every column, and values are trimmed before they
        // reach the boxes.
        const auto texto = [&](const char *col) {
            return c.isEmpty() ? QString() : c.campo(QLatin1String(col)).asString().trimmed();
        };
        // A null column or an empty table gives a null QVariant; otherwise the column's integer
        // value.
        const auto flag = [&](const char *col) {
            return c.isEmpty() || c.campo(QLatin1String(col)).isNull()
                       ? QVariant()
                       : QVariant(c.campo(QLatin1String(col)).asInteger());
        };
        dbeCNPJ_Cliente->setText(texto("CNPJ_CLIENTE"));
        dbeRAS_UltReg->setText(texto("RAS_ULTREG"));
        dbeRVS_UltReg->setText(texto("RVS_ULTREG"));
        // Checked only when the stored value is -1; 0, 1 or null all leave it unchecked, and
        // btnSalvarClick writes -1 or 0 back.
        cbRAS_RefAuto->setChecked(flag("RAS_REFAUTO") == QVariant(-1));
        cbRVS_RefAuto->setChecked(flag("RVS_REFAUTO") == QVariant(-1));
        dbeLogotipo->setText(texto("LOGOTIPO"));
        dbeArq_XTR->setText(texto("ARQ_XTR"));
        dbeID_NBS->setText(texto("ID_NBS"));
        dbeID_NBS_Outros->setText(texto("ID_NBS_OUTROS"));
        saiNBS(dbeID_NBS, edNBS);
        saiNBS(dbeID_NBS_Outros, edNBS_Outros);
        const QVariant modo = flag("MODO_PRESTACAO");
        {
            const QSignalBlocker b(cbModoPrestacao);
            // The table stores the mode 1-based and the combo is 0-based, so a stored 3 gives
            // index 2. Null or out-of-range values give -1, meaning no selection. With signals
            // blocked, even the blocked index 2 is shown here without modoEscolhido clearing it.
            const int indice = modo.isNull() ? -1 : modo.toInt() - 1;
            cbModoPrestacao->setCurrentIndex(
                indice >= 0 && indice < cbModoPrestacao->count() ? indice : -1);
        }
        // Empty counts as "Sim" for both import switches.
        const QVariant nrDi = flag("NR_DI");
        const QVariant diVinc = flag("DI_VINC");
        // Null or -1 selects button 0 ("Sim") and any other value selects button 1 ("Não"); saving
        // writes "Não" as 0 and "Sim" as -1.
        rgNr_DI->button(nrDi.isNull() || nrDi.toInt() == -1 ? 0 : 1)->setChecked(true);
        rgDI_Vinc->button(diVinc.isNull() || diVinc.toInt() == -1 ? 0 : 1)->setChecked(true);
        const int estilo = texto("TIPOCOMP").toInt();
        // TIPOCOMP text that is not a number converts to 0, and values outside 0 to 2 also fall
        // back to button 0.
        rgTipoComp->button(estilo >= 0 && estilo <= 2 ? estilo : 0)->setChecked(true);
        dbeCod_Desp->setText(texto("COD_DESP"));
        dbeCod_Docto->setText(texto("COD_DOCTO"));
        dbeCaminho_QUILOM->setText(texto("CAMINHO_QUILOM"));
        mostraLogotipo();
        // m_lido comes straight from the database through leColunasConfig rather than from
        // cdsConfig. It is taken after every control is filled, as is m_tela.
        m_lido = leColunasConfig();
        m_tela = estadoTela();
    } catch (const std::exception &e) {
        mensagens().erro(QString::fromUtf8(e.what()));
    }
}

// The screen state is keyed by object name. Read-only line edits (the NBS descriptions) are left
// out because they only follow their codes. Check boxes give "1" or "0", radio groups give their
// checked id (-1 when none is checked), and the combo gives its index.
QMap<QString, QString> TfrmConfig::estadoTela() const
{
    QMap<QString, QString> r;
    for (const QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->isReadOnly())
            r.insert(e->objectName(), e->text());
    for (const QCheckBox *c : findChildren<QCheckBox *>())
        r.insert(c->objectName(), c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QButtonGroup *g : {rgTipoComp, rgNr_DI, rgDI_Vinc})
        r.insert(g->objectName(), QString::number(g->checkedId()));
    r.insert(cbModoPrestacao->objectName(), QString::number(cbModoPrestacao->currentIndex()));
    return r;
}

// Always false before the first load, so a form that was never shown closes without asking.
bool TfrmConfig::modificado() const
{
    return m_carregado && estadoTela() != m_tela;
}

// The CNPJ is checked before anything touches the database: problemaCNPJ returns empty text when
// the value is acceptable, and otherwise its text is shown. The write runs inside executaComAviso,
// and its result is returned, which the save option in closeEvent depends on.
bool TfrmConfig::btnSalvarClick()
{
    if (const QString problema = problemaCNPJ(dbeCNPJ_Cliente->text()); !problema.isEmpty()) {
        mensagens().aviso(problema);
        dbeCNPJ_Cliente->setFocus();
        return false;
    }
    const bool gravou =
        executaComAviso(QStringLiteral("GRAVAR AS CONFIGURAÇÕES"), QStringLiteral("uConfig"), [&] {
            TDM &dm = DM();
            // What another window or user saved since this screen was read is not undone.
            if (leColunasConfig() != m_lido)
                throw ErroBanco(textoAlteradoPorOutro(), QStringLiteral("CONFIG"));
            // qMax turns "no style checked" (-1) into 0, and the same text is written to TIPOCOMP
            // below.
            sessao().sTipoComp = QString::number(qMax(0, rgTipoComp->checkedId()));
            // Read afresh, so that the row is applied against what the database holds now.
            dm.fechaConfig();
            dm.abreConfig();
            ClientDataSet &c = dm.cdsConfig;
            c.edit(); // inserts the row when the table is empty
            // If setting a field or posting fails, the edit is cancelled and the exception
            // rethrown, so executaComAviso reports it and cdsConfig is not left in edit mode.
            try {
                c.setValor(QStringLiteral("CNPJ_CLIENTE"), soDigitos(dbeCNPJ_Cliente->text()));
                c.setValor(QStringLiteral("RAS_ULTREG"), inteiroOuNulo(dbeRAS_UltReg->text()));
                c.setValor(QStringLiteral("RVS_ULTREG"), inteiroOuNulo(dbeRVS_UltReg->text()));
                c.setValor(QStringLiteral("RAS_REFAUTO"), cbRAS_RefAuto->isChecked() ? -1 : 0);
                c.setValor(QStringLiteral("RVS_REFAUTO"), cbRVS_RefAuto->isChecked() ? -1 : 0);
                c.setValor(QStringLiteral("LOGOTIPO"), dbeLogotipo->text().trimmed());
                c.setValor(QStringLiteral("ARQ_XTR"), dbeArq_XTR->text().trimmed());
                c.setValor(QStringLiteral("TIPOCOMP"), sessao().sTipoComp);
                c.setValor(QStringLiteral("ID_NBS"), soDigitos(dbeID_NBS->text()));
                c.setValor(QStringLiteral("ID_NBS_OUTROS"), soDigitos(dbeID_NBS_Outros->text()));
                // With no mode selected the index is -1, so 0 is written.
                c.setValor(QStringLiteral("MODO_PRESTACAO"), cbModoPrestacao->currentIndex() + 1);
                c.setValor(QStringLiteral("COD_DESP"), dbeCod_Desp->text().trimmed().toUpper());
                c.setValor(QStringLiteral("COD_DOCTO"), dbeCod_Docto->text().trimmed().toUpper());
                c.setValor(QStringLiteral("CAMINHO_QUILOM"), dbeCaminho_QUILOM->text().trimmed());
                // The inverse of carrega's reading: "Não" (id 1) is stored as 0, and "Sim" or no
                // choice as -1.
                c.setValor(QStringLiteral("NR_DI"), rgNr_DI->checkedId() == 1 ? 0 : -1);
                c.setValor(QStringLiteral("DI_VINC"), rgDI_Vinc->checkedId() == 1 ? 0 : -1);
                c.post();
            } catch (...) {
                c.cancel();
                throw;
            }
            // Both snapshots are refreshed only after post succeeds, so the next save compares
            // against this write and the screen no longer counts as changed.
            m_lido = leColunasConfig();
            m_tela = estadoTela();
            GravaLogTabela(
                QStringLiteral("CONFIG"), QString(), QStringLiteral("Alteração de Configuração"));
            MostraStatus(QStringLiteral("Configurações gravadas com êxito!"));
        });
    return gravou;
}

// Passes the code through soDigitos and queries NBS only when that leaves something. An empty
// code, an unknown code or an empty description all give "<NBS não encontrada>".
QString TfrmConfig::descricaoNBS(const QString &codigo)
{
    const QString cod = soDigitos(codigo);
    QString descricao;
    if (!cod.isEmpty()) {
        Consulta c(bancoConectado(),
                   QStringLiteral("SELECT DESCRICAO FROM NBS WHERE ID_NBS = :id"));
        c.bind(QStringLiteral("id"), cod);
        descricao = c.escalar().toString();
    }
    return descricao.isEmpty() ? QStringLiteral("<NBS não encontrada>") : descricao;
}

// A failing lookup is shown as an error message instead of escaping the editingFinished handler or
// carrega, and the description box then keeps its old text.
void TfrmConfig::saiNBS(QLineEdit *codigo, QLineEdit *descricao)
{
    try {
        descricao->setText(descricaoNBS(codigo->text()));
    } catch (const std::exception &e) {
        mensagens().erro(QString::fromUtf8(e.what()));
    }
}

// Opens the key search over NBS, showing description and code. The description is refreshed
// whether or not a code was chosen, and the focus moves to proximo only when the code box holds
// digits.
void TfrmConfig::pesquisaNBS(QLineEdit *codigo, QLineEdit *descricao, QWidget *proximo)
{
    const QString escolhido =
        pesquisaChave(QStringLiteral("NBS"),
                      QStringLiteral("ID_NBS"),
                      {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                       {QStringLiteral("Código da NBS"), QStringLiteral("ID_NBS")}});
    // A lookup left without a choice keeps the configured code.
    if (!escolhido.trimmed().isEmpty())
        codigo->setText(escolhido.trimmed());
    saiNBS(codigo, descricao);
    if (!soDigitos(codigo->text()).isEmpty())
        proximo->setFocus();
}

// Cancelling the file dialog returns the focus to the path box.
void TfrmConfig::procuraLogotipo()
{
    executaComAviso(QStringLiteral("SELECIONAR O LOGOTIPO"), QStringLiteral("uConfig"), [&] {
        const QString arquivo =
            mensagens().abreArquivo(QStringLiteral("Selecionar Logotipo"),
                                    pastaInicial(dbeLogotipo->text()),
                                    QStringLiteral("Todos os arquivos de Imagem (*.gif *.png *.jpg "
                                                   "*.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf)"));
        if (arquivo.trimmed().isEmpty()) {
            dbeLogotipo->setFocus();
            return;
        }
        dbeLogotipo->setText(arquivo.trimmed());
        // The logo is kept at once, whether or not the rest is saved.
        DM().gravaConfig(QStringLiteral("LOGOTIPO"), arquivo.trimmed());
        // The logo was just written directly, so LOGOTIPO is updated in m_lido from the database
        // and in m_tela from the screen. Without this, the next save would see LOGOTIPO as changed
        // by another user and refuse, and closing would ask about a change already stored.
        m_lido.insert(QStringLiteral("LOGOTIPO"),
                      leColunasConfig().value(QStringLiteral("LOGOTIPO")));
        m_tela.insert(dbeLogotipo->objectName(), dbeLogotipo->text());
        mostraLogotipo();
    });
}

// Cancelling leaves the box as it was. A chosen folder is normalised and given one trailing slash,
// so "C:/xml/lotes" and "C:/xml/lotes/" both become "C:/xml/lotes/".
void TfrmConfig::procuraArqXTR()
{
    executaComAviso(
        QStringLiteral("SELECIONAR A PASTA DOS ARQUIVOS XTR"), QStringLiteral("uConfig"), [&] {
            const QString pasta =
                mensagens().escolhePasta(QStringLiteral("Salvar arquivos de retorno de lote em..."),
                                         pastaInicial(dbeArq_XTR->text()));
            if (pasta.trimmed().isEmpty())
                return;
            dbeArq_XTR->setText(QDir::cleanPath(pasta.trimmed()) + QLatin1Char('/'));
        });
}

// Like procuraArqXTR, except that cancelling puts the focus back on the path box.
void TfrmConfig::procuraQUILOM()
{
    executaComAviso(QStringLiteral("INDICAR O CAMINHO DO QUILOM"), QStringLiteral("uConfig"), [&] {
        const QString pasta = mensagens().escolhePasta(QStringLiteral("Procurar Caminho do QUILOM"),
                                                       pastaInicial(dbeCaminho_QUILOM->text()));
        if (pasta.trimmed().isEmpty()) {
            dbeCaminho_QUILOM->setFocus();
            return;
        }
        dbeCaminho_QUILOM->setText(QDir::cleanPath(pasta.trimmed()) + QLatin1Char('/'));
    });
}

// The picture is scaled to the label's fixed 120x48 while keeping its proportions, so a 300x60
// image is shown at 120x24.
void TfrmConfig::mostraLogotipo()
{
    // A file that cannot be read leaves the preview as it was.
    QPixmap figura;
    if (figura.load(dbeLogotipo->text().trimmed()))
        imgLogotipo->setPixmap(
            figura.scaled(imgLogotipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgLogotipo->update();
}

// Choosing the blocked mode clears the selection, with signals blocked so the reset does not
// re-enter this slot, and reopens the list while the combo is on screen.
void TfrmConfig::modoEscolhido(int indice)
{
    if (indice == modoBloqueado) {
        const QSignalBlocker b(cbModoPrestacao);
        cbModoPrestacao->setCurrentIndex(-1);
        if (cbModoPrestacao->isVisible())
            cbModoPrestacao->showPopup();
    }
}

// m_fechando lets the second close event, the one that follows the commission step, through at
// once. podeFechar receives the changed flag, a save action (btnSalvarClick, whose false result
// keeps the window open) and an empty discard action.
void TfrmConfig::closeEvent(QCloseEvent *e)
{
    if (m_fechando) {
        e->accept();
        return;
    }
    // Unsaved changes: save, discard or stay.
    if (!podeFechar(
            modificado(), [this] { return btnSalvarClick(); }, [] {})) {
        e->ignore();
        return;
    }
    m_fechando = true;
    RestauraPainelStatus();
    // The commission step depends on cdsConfig having a VR_LCTO column; if opening the
    // configuration fails, the step is simply skipped.
    bool temComissao = false;
    try {
        DM().abreConfig();
        temComissao = DM().cdsConfig.temCampo(QStringLiteral("VR_LCTO"));
    } catch (const std::exception &) {
        temComissao = false;
    }
    const std::function<void()> abreComissao = ambiente().abreConfigComissao;
    // All four conditions must hold: a manager operator, the column, a registered callback, and no
    // commission form already running.
    if (Ajustes::operadorGestor() && temComissao && abreComissao && !g_comissaoAberta) {
        // The commission values are edited on the same row, with this form hidden meanwhile.
        hide();
        g_comissaoAberta = true;
        const auto fim = qScopeGuard([] { g_comissaoAberta = false; });
        abreComissao();
    }
    // The dataset is closed on every path that gets this far, whether or not the commission form
    // ran.
    DM().fechaConfig();
    e->accept();
}

#include "moc_uConfig.cpp"
