/*
 * Runs the record selection filter dialog for a host form's list. PeriodoFiltro is one
 * process-wide period, kept in its own fields and, when a record is bound, in that record's
 * DATA_INICIAL and DATA_FINAL columns. HostFiltro keeps the latest dialog of its form and can open
 * it modal or modeless, or run its settings again. TfrmFiltrarSelecao builds the screen, reads it
 * into a Filtro and validates it. It then filters a settlement list in memory, or fills any other
 * list from the database and writes the captions. It drops its host and list when the list is
 * destroyed or the host window is hidden by the program; after that, Select only closes the
 * dialog.
 */
#include "base/filtro/uFiltrarSelecao.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/CursorEspera.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------

PeriodoFiltro &PeriodoFiltro::instancia()
{
    // A function-local static, so the whole process shares one period, built on the first call.
    static PeriodoFiltro p;
    return p;
}

void PeriodoFiltro::liga(ClientDataSet *registro)
{
    // A null record makes reading fall back to the own fields; mudou makes every open dialog show
    // the period again.
    m_registro = registro;
    emit mudou();
}

QDate PeriodoFiltro::le(const QString &campo, const QDate &proprio) const
{
    // Falls back to the own value when there is no record, it is inactive or empty, or it lacks
    // the column; e.g. a bound but empty record yields m_inicial.
    if (!m_registro || !m_registro->ativo() || m_registro->isEmpty() ||
        !m_registro->temCampo(campo))
        return proprio;
    return m_registro->campo(campo).asDate();
}

void PeriodoFiltro::grava(const QString &campo, const QDate &d)
{
    // Without a usable record only the own field keeps the date; an empty record gets its first
    // row appended, otherwise the current row is edited.
    if (!m_registro || !m_registro->ativo() || !m_registro->temCampo(campo))
        return;
    if (m_registro->isEmpty())
        m_registro->append();
    else
        m_registro->edit();
    // An invalid date is stored as null.
    m_registro->setValor(campo, d.isValid() ? QVariant(d) : QVariant());
    m_registro->post();
}

QDate PeriodoFiltro::inicial() const
{
    return le(QStringLiteral("DATA_INICIAL"), m_inicial);
}

QDate PeriodoFiltro::final() const
{
    return le(QStringLiteral("DATA_FINAL"), m_final);
}

void PeriodoFiltro::setInicial(const QDate &d)
{
    // The own copy is updated too, so the date survives when the record is unbound or becomes
    // unusable; mudou is emitted after the write so listeners read the new value.
    m_inicial = d;
    grava(QStringLiteral("DATA_INICIAL"), d);
    emit mudou();
}

void PeriodoFiltro::setFinal(const QDate &d)
{
    m_final = d;
    grava(QStringLiteral("DATA_FINAL"), d);
    emit mudou();
}

// ---------------------------------------------------------------------------------------------

HostFiltro::~HostFiltro()
{
    // The form is going: its dialog must not fill a list that no longer exists.
    if (m_ultimo) {
        // The dialog is deleted at once rather than later, since its parent form is being
        // destroyed.
        m_ultimo->desliga();
        delete m_ultimo.data();
    }
}

TfrmFiltrarSelecao *HostFiltro::novoFiltro(ClientDataSet &lista)
{
    // The older dialog is unlinked first, so it can no longer fill the list; deleteLater postpones
    // its destruction to the event loop, so it is not destroyed inside one of its own handlers.
    if (m_ultimo) {
        // The latest settings of this host are those of the new dialog from now on.
        m_ultimo->desliga();
        m_ultimo->deleteLater();
    }
    m_ultimo = new TfrmFiltrarSelecao(*this, lista);
    return m_ultimo;
}

bool HostFiltro::abreFiltroModal(ClientDataSet &lista)
{
    TfrmFiltrarSelecao *d = novoFiltro(lista);
    // True only when a selection ran, since only btnSelecionarClick accepts the dialog.
    return d->exec() == QDialog::Accepted;
}

TfrmFiltrarSelecao *HostFiltro::abreFiltro(ClientDataSet &lista)
{
    TfrmFiltrarSelecao *d = novoFiltro(lista);
    // Modeless: the host keeps working while the dialog stays open.
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

bool HostFiltro::reexecutaFiltro()
{
    // False when there is no dialog, it is unlinked, or the run failed or was refused.
    return m_ultimo && m_ultimo->btnSelecionarClick();
}

// ---------------------------------------------------------------------------------------------

TfrmFiltrarSelecao::TfrmFiltrarSelecao(HostFiltro &host, ClientDataSet &lista)
    : QDialog(host.formularioHost(),
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , m_host(&host)
    , m_janelaHost(host.formularioHost())
    , m_lista(&lista)
    , m_tipo(host.tipoLista(lista))
{
    setObjectName(QStringLiteral("frmFiltrarSelecao"));
    setWindowTitle(QStringLiteral(" Filtrar Seleção"));
    // m_tipo is already set in the initializer list, which montaTela needs to decide which items
    // are enabled.
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    // Watches the host window so that closing it unlinks this dialog.
    if (m_janelaHost)
        m_janelaHost->installEventFilter(this);
    // A list destroyed before the dialog leaves nothing to fill.
    connect(&lista, &QObject::destroyed, this, [this] { desliga(); });
    // A period changed from another form shows up here at once.
    connect(&PeriodoFiltro::instancia(),
            &PeriodoFiltro::mudou,
            this,
            &TfrmFiltrarSelecao::mostraPeriodo);
}

TfrmFiltrarSelecao::~TfrmFiltrarSelecao()
{
    if (m_janelaHost)
        m_janelaHost->removeEventFilter(this);
}

void TfrmFiltrarSelecao::montaTela()
{
    auto *rgCampoFiltro = new QGroupBox(QStringLiteral(" Filtro da Seleção "), this);
    rgCampoFiltro->setObjectName(QStringLiteral("rgCampoFiltro"));
    rgCampoFiltro->setToolTip(QStringLiteral("Selecione o Filtro"));
    auto *grade = new QGridLayout(rgCampoFiltro);
    // Button ids equal the CampoFiltro values, so checkedId converts straight to the enum.
    m_grupo = new QButtonGroup(this);
    const QStringList itens{QStringLiteral("Inclusão"),
                            QStringLiteral("Alteração"),
                            QStringLiteral("Registro"),
                            QStringLiteral("Adquirente"),
                            QStringLiteral("Vendedor")};
    for (int i = 0; i < itens.size(); ++i) {
        auto *rb = new QRadioButton(itens[i], rgCampoFiltro);
        rb->setObjectName(QStringLiteral("rgCampoFiltro%1").arg(i));
        rb->setEnabled(campoOferecido(m_tipo, CampoFiltro(i)));
        m_grupo->addButton(rb, i);
        // Two columns: item 3 (Adquirente) goes to row 1, column 1.
        grade->addWidget(rb, i / 2, i % 2);
    }
    connect(m_grupo, &QButtonGroup::idClicked, this, &TfrmFiltrarSelecao::campoClicado);

    lbID_Adq_Vend = new QLabel(QStringLiteral("Adquirente:"), this);
    lbID_Adq_Vend->setObjectName(QStringLiteral("lbID_Adq_Vend"));
    edID_Adq_Vend = new QLineEdit(this);
    edID_Adq_Vend->setObjectName(QStringLiteral("edID_Adq_Vend"));
    btnPesquisa_Adq_Vend = new QToolButton(this);
    btnPesquisa_Adq_Vend->setObjectName(QStringLiteral("btnPesquisa_Adq_Vend"));
    BotaoDePesquisa(btnPesquisa_Adq_Vend);
    btnPesquisa_Adq_Vend->setToolTip(QStringLiteral("Pesquisar Adquirente / Vendedor"));
    edAdq_Vend = new QLineEdit(this);
    edAdq_Vend->setObjectName(QStringLiteral("edAdq_Vend"));
    edAdq_Vend->setReadOnly(true);
    edAdq_Vend->setFocusPolicy(Qt::NoFocus); // a display box: the focus passes over it
    InicioVisivel(edAdq_Vend);
    edAdq_Vend->setToolTip(QStringLiteral("Nome do Adquirente / Vendedor"));
    QPalette pal = edAdq_Vend->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    edAdq_Vend->setPalette(pal);
    connect(edID_Adq_Vend, &QLineEdit::editingFinished, this, &TfrmFiltrarSelecao::saiCodigo);
    // Enter moves the focus to Select without running it; both buttons have autoDefault off, so
    // Enter does not press them either.
    connect(edID_Adq_Vend, &QLineEdit::returnPressed, this, [this] { btnSelecionar->setFocus(); });
    connect(btnPesquisa_Adq_Vend, &QToolButton::clicked, this, &TfrmFiltrarSelecao::pesquisaParte);

    dtDataInicial = caixaDataPeriodo(this, QStringLiteral("dtDataInicial"), PontaPeriodo::Inicial);
    dtDataFinal = caixaDataPeriodo(this, QStringLiteral("dtDataFinal"), PontaPeriodo::Final);
    connect(dtDataInicial, &QDateEdit::editingFinished, this, &TfrmFiltrarSelecao::confereDatas);
    connect(dtDataFinal, &QDateEdit::editingFinished, this, &TfrmFiltrarSelecao::confereDatas);

    cbLote = new QComboBox(this);
    cbLote->setObjectName(QStringLiteral("cbLote"));
    // The blank first item makes each index equal its SituacaoLote value, index 0 being Nenhuma.
    cbLote->addItems({QString(),
                      QStringLiteral("Ainda não gerado"),
                      QStringLiteral("Aguardando Retorno"),
                      QStringLiteral("Ainda não gerado (Retificação)"),
                      QStringLiteral("Aguardando Retorno (Retificação)")});
    // Starts with nothing chosen; filtro() reads index -1 as Nenhuma.
    cbLote->setCurrentIndex(-1);
    // The whole box is enabled or disabled by one test, on AindaNaoGerado.
    cbLote->setEnabled(situacaoOferecida(m_tipo, SituacaoLote::AindaNaoGerado));

    btnSelecionar = new QPushButton(QStringLiteral("S&elecionar"), this);
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    btnSelecionar->setToolTip(QStringLiteral("Selecionar os registros segundo o filtro indicado"));
    btnSelecionar->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnSair->setAutoDefault(false);
    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmFiltrarSelecao::btnSelecionarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(rgCampoFiltro);
    principal->addWidget(lbID_Adq_Vend);
    auto *linhaParte = new QHBoxLayout;
    linhaParte->addWidget(edID_Adq_Vend, 1);
    linhaParte->addWidget(btnPesquisa_Adq_Vend);
    linhaParte->addWidget(edAdq_Vend, 3);
    principal->addLayout(linhaParte);
    principal->addWidget(new QLabel(QStringLiteral("Período:"), this));
    auto *linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(dtDataInicial);
    linhaPeriodo->addWidget(new QLabel(QStringLiteral("a"), this));
    linhaPeriodo->addWidget(dtDataFinal);
    linhaPeriodo->addStretch();
    principal->addLayout(linhaPeriodo);
    principal->addWidget(new QLabel(QStringLiteral("Situação Lote:"), this));
    principal->addWidget(cbLote);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSelecionar);
    botoes->addWidget(btnSair);
    principal->addLayout(botoes);
    // The dialog is locked to the size its layout asks for.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edID_Adq_Vend, btnPesquisa_Adq_Vend);
    setTabOrder(btnPesquisa_Adq_Vend, dtDataInicial);
    setTabOrder(dtDataInicial, dtDataFinal);
    setTabOrder(dtDataFinal, cbLote);
    setTabOrder(cbLote, btnSelecionar);
    setTabOrder(btnSelecionar, btnSair);

    const CampoFiltro inicial = campoInicial(m_tipo);
    // setChecked does not emit idClicked, so campoClicado is called by hand to set the label.
    m_grupo->button(int(inicial))->setChecked(true);
    campoClicado(int(inicial));
    mostraPeriodo();
}

void TfrmFiltrarSelecao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centered on its screen again at every show.
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    mostraPeriodo();
    edID_Adq_Vend->setFocus();
}

bool TfrmFiltrarSelecao::eventFilter(QObject *o, QEvent *e)
{
    // The host closed (a close it accepted hides it; one it refused while busy with a run does
    // not, and a minimized host hides only by the window system's hand): its list is going away
    // with it, and this dialog has nothing left to fill.
    if (o == m_janelaHost && e->type() == QEvent::Hide && !e->spontaneous()) {
        desliga();
        close();
    }
    // The event is passed on, never consumed.
    return QDialog::eventFilter(o, e);
}

void TfrmFiltrarSelecao::campoClicado(int item)
{
    // Every item other than Vendedor labels the code as Adquirente.
    lbID_Adq_Vend->setText(item == int(CampoFiltro::Vendedor) ? QStringLiteral("Vendedor:")
                                                              : QStringLiteral("Adquirente:"));
}

void TfrmFiltrarSelecao::saiCodigo()
{
    const QString codigo = edID_Adq_Vend->text().trimmed();
    QString nome;
    // Only a non-empty whole number is looked up; e.g. "12a" skips the query and shows the
    // not-found text.
    if (!codigo.isEmpty() && codigoParte(codigo, nullptr)) {
        try {
            nome = nomeParte(bancoConectado(), codigo);
        } catch (const std::exception &e) {
            // A database error is shown, and the name box then gets the not-found text.
            mensagens().erro(QString::fromUtf8(e.what()));
        }
    }
    edAdq_Vend->setText(nome.isEmpty() ? textoParteNaoEncontrada() : nome);
}

void TfrmFiltrarSelecao::pesquisaParte()
{
    const QString chave = ::pesquisaParte();
    // The search result is written even when empty, which clears the code box.
    edID_Adq_Vend->setText(chave);
    saiCodigo();
    if (!chave.trimmed().isEmpty())
        btnSelecionar->setFocus();
}

void TfrmFiltrarSelecao::confereDatas()
{
    const QDate inicial = dataDaCaixa(dtDataInicial);
    const QDate final = dataDaCaixa(dtDataFinal);
    // Equal dates pass; a wrong range only moves the focus back and changes no date.
    if (inicial.isValid() && final.isValid() && final < inicial) {
        mensagens().informacao(
            QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!"));
        dtDataFinal->setFocus();
    }
}

void TfrmFiltrarSelecao::mostraPeriodo()
{
    mostraDataNaCaixa(dtDataInicial, PeriodoFiltro::instancia().inicial());
    mostraDataNaCaixa(dtDataFinal, PeriodoFiltro::instancia().final());
}

Filtro TfrmFiltrarSelecao::filtro() const
{
    Filtro f;
    const int item = m_grupo->checkedId();
    // No checked item reads as Inclusao.
    f.campo = item < 0 ? CampoFiltro::Inclusao : CampoFiltro(item);
    f.codigo = edID_Adq_Vend->text().trimmed();
    // The period as the shared record holds it now: another form may have changed it.
    f.dataInicial = PeriodoFiltro::instancia().inicial();
    f.dataFinal = PeriodoFiltro::instancia().final();
    f.lote =
        cbLote->currentIndex() < 0 ? SituacaoLote::Nenhuma : SituacaoLote(cbLote->currentIndex());
    // An unlinked dialog defaults to archive mode.
    f.arquivamento = m_host ? m_host->modoArquivamento() : true;
    return f;
}

bool TfrmFiltrarSelecao::vinculado() const
{
    // desliga clears only host and list; m_janelaHost stays as it is.
    return m_host && m_lista && m_janelaHost;
}

void TfrmFiltrarSelecao::desliga()
{
    // Does not close the dialog: the next Select finds it unlinked and closes it.
    m_host = nullptr;
    m_lista = nullptr;
}

bool TfrmFiltrarSelecao::btnSelecionarClick()
{
    // An unlinked dialog closes instead of filling a list that may be gone.
    if (!vinculado()) {
        close();
        return false;
    }
    const Filtro f = filtro();
    if (const QString erro = validaFiltro(f); !erro.isEmpty()) {
        mensagens().aviso(erro);
        edID_Adq_Vend->setFocus();
        return false;
    }
    try {
        CursorEspera cursor;
        // Settlement lists hold their rows already; only these are filtered without the database.
        if (listaBaixa(m_tipo)) {
            // The list is already in memory: it is filtered without the database.
            filtraEmMemoria(m_tipo, f, *m_lista);
        } else {
            const QSqlDatabase db = bancoConectado();
            const bool rotulos = listaExclusaoOuArquivo(m_tipo);
            // Captions are cleared before the run, so a failed run leaves them empty.
            if (rotulos)
                m_host->escreveRotulos({});
            HostFiltro *host = m_host;
            // The batch rule reaches the host through the lambda, so executaSelecao can leave out
            // rows the host's batch state keeps out of a new batch.
            executaSelecao(
                db, m_tipo, f, *m_lista, [host](const QString &linha, const QString &lote) {
                    return host->retidaPeloLote(linha, lote);
                });
            // m_host is tested again because desliga can clear it.
            if (rotulos && m_host)
                m_host->escreveRotulos(rotulosFiltro(db, m_tipo, f));
        }
    } catch (const Abortar &) {
        // Abortar ends the run with no message; both failures leave the dialog open and
        // unaccepted.
        return false;
    } catch (const std::exception &e) {
        mensagens().erro(QString::fromUtf8(e.what()));
        return false;
    }
    accept();
    return true;
}

#include "moc_uFiltrarSelecao.cpp"
