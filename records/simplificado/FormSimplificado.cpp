/*
 * Drives the window for one simplified record (the side, a sale or an acquisition, comes from the
 * LadoLote): build the fields, load a typed or looked-up reference, show code descriptions, offer
 * a service template, then save or delete through the record rules. Most work starts when a field
 * is left, or Enter is pressed in it, through the event filter and executaSaida. The flags
 * m_carregando, m_aberto, m_modificado, m_registroGravado and m_operacaoGravada are shared by
 * every handler. reinicia must run before anything else, and abre must run before edits count or
 * lookups act. m_servicoAnterior and m_ofereceServico decide when leaving the service field offers
 * its template.
 */
#include "records/simplificado/FormSimplificado.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/didre/ProcVinc.h"
#include "records/nucleo/EditorRegistro_Regras.h"
#include "records/simplificado/Simplificado_Pesquisa.h"
#include "registers/base/FormCadastro.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/textos/Texto_Memo.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Action labels passed to executaComAviso together with m_unidade, one for each kind of database
// step.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
const QString kLer = QStringLiteral("LER O REGISTRO DA TABELA");

} // namespace

FormSimplificado::FormSimplificado(const LadoLote &lado, const QString &titulo, QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_unidade(unidadeSimplificado(lado))
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    // The object name carries the side's abbreviation, as do the names of the reference field and
    // of several buttons, so the names given to BloqueiaCampos in reinicia match.
    setObjectName(QStringLiteral("frm") + lado.sigla + QStringLiteral("_Simplificado"));
    setWindowTitle(titulo);
    // The window is deleted when it closes, so the destructor runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    // Runs after montaTela, because reinicia clears and locks the widgets that montaTela creates.
    reinicia();
}

FormSimplificado::~FormSimplificado()
{
    RestauraPainelStatus();
}

// propria picks the client's own party or the other one. On an acquisition (venda false), propria
// true gives true != false, the acquirer; on a sale it gives the seller. propria false swaps both.
QLineEdit *FormSimplificado::campoParte(bool propria) const
{
    // The client's own party is the acquirer of a RAS and the seller of an RVS.
    const bool adquirente = propria != m_lado.venda;
    return adquirente ? dbeID_Adquirente : dbeID_Vendedor;
}

void FormSimplificado::montaTela()
{
    // The fields and buttons must exist before the tab order and the connections, which both read
    // their pointers.
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(montaCampos());
    raiz->addLayout(montaBotoes());
    ordenaTabulacao();
    ligaSinais();
}

// The record's fields, a row of the grid each.
QGridLayout *FormSimplificado::montaCampos()
{
    const QString s = m_lado.sigla;
    auto *g = new QGridLayout;
    int l = 0;
    // The lambda captures l by reference, so a label lands on the current grid row. Only
    // linhaCodigo and the explicit l++ calls move to the next row.
    const auto rotulo = [&](const QString &t, QWidget *campo, int coluna = 0) {
        auto *r = new QLabel(t, this);
        r->setBuddy(campo);
        g->addWidget(r, l, coluna);
        return r;
    };
    const auto linhaCodigo = [&](const QString &t, QLineEdit *cod, QPushButton *b, QLineEdit *d) {
        rotulo(t, cod);
        auto *h = new QHBoxLayout;
        cod->setMaximumWidth(110);
        b->setFixedWidth(30);
        h->addWidget(cod);
        h->addWidget(b);
        h->addWidget(d, 1);
        // Code, button and description share one cell spanning columns 1 to 3, and the row
        // advances.
        g->addLayout(h, l++, 1, 1, 3);
    };

    edID = CaixaTexto(this, QStringLiteral("edID_") + s);
    edID->setToolTip(QStringLiteral("Referência do ") + s + QStringLiteral(" Simplificado"));
    edID->setMaxLength(20);
    RecusaCaracteresInvalidos(edID);
    if (!m_mantemCaixa)
        MaiusculasAoDigitar(edID);
    btnPesquisa = BotaoPesquisa(this, QStringLiteral("btnPesquisa_") + s);
    dbeReferencia = CaixaTexto(this, QStringLiteral("dbeReferencia"));
    dbeReferencia->setMaxLength(30);
    rotulo(QStringLiteral("Referência ") + s + QStringLiteral(":"), edID);
    {
        auto *h = new QHBoxLayout;
        edID->setMaximumWidth(160);
        btnPesquisa->setFixedWidth(30);
        h->addWidget(edID);
        h->addWidget(btnPesquisa);
        h->addStretch();
        // The reference row is left open: dbeReferencia is placed on the same row l in columns 2
        // and 3, and only then does l advance.
        g->addLayout(h, l, 1);
    }
    rotulo(QStringLiteral("Ref. Cliente:"), dbeReferencia, 2);
    g->addWidget(dbeReferencia, l++, 3);

    dbeID_Adquirente = CaixaTexto(this, QStringLiteral("dbeID_Adquirente"));
    btnPesquisa_Adquirente = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Adquirente"));
    edAdquirente = CaixaTexto(this, QStringLiteral("edAdquirente"), true);
    dbeID_Vendedor = CaixaTexto(this, QStringLiteral("dbeID_Vendedor"));
    btnPesquisa_Vendedor = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Vendedor"));
    edVendedor = CaixaTexto(this, QStringLiteral("edVendedor"), true);
    // Party codes accept only integers from 0 to 999999999.
    for (QLineEdit *e : {dbeID_Adquirente, dbeID_Vendedor})
        e->setValidator(new QIntValidator(0, 999999999, e));
    // The client's own party takes the upper row: the seller on a sale, the acquirer on an
    // acquisition, matching campoParte(true).
    if (m_lado.venda) {
        linhaCodigo(QStringLiteral("Vendedor:"), dbeID_Vendedor, btnPesquisa_Vendedor, edVendedor);
        linhaCodigo(
            QStringLiteral("Adquirente:"), dbeID_Adquirente, btnPesquisa_Adquirente, edAdquirente);
    } else {
        linhaCodigo(
            QStringLiteral("Adquirente:"), dbeID_Adquirente, btnPesquisa_Adquirente, edAdquirente);
        linhaCodigo(QStringLiteral("Vendedor:"), dbeID_Vendedor, btnPesquisa_Vendedor, edVendedor);
    }

    dbeID_Servico = CaixaTexto(this, QStringLiteral("dbeID_Servico"));
    dbeID_Servico->setMaxLength(20);
    MaiusculasAoDigitar(dbeID_Servico);
    btnPesquisa_Servico = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Servico"));
    edServico = CaixaTexto(this, QStringLiteral("edServico"), true);
    linhaCodigo(QStringLiteral("Serviço:"), dbeID_Servico, btnPesquisa_Servico, edServico);

    dbeID_Moeda = CaixaTexto(this, QStringLiteral("dbeID_Moeda"));
    dbeID_Moeda->setMaxLength(3);
    btnPesquisa_Moeda = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Moeda"));
    edMoeda = CaixaTexto(this, QStringLiteral("edMoeda"), true);
    linhaCodigo(QStringLiteral("Moeda:"), dbeID_Moeda, btnPesquisa_Moeda, edMoeda);

    dbeID_Pais = CaixaTexto(this, QStringLiteral("dbeID_Pais"));
    dbeID_Pais->setMaxLength(3);
    btnPesquisa_Pais = BotaoPesquisa(this, QStringLiteral("btnPesquisa_Pais"));
    edPais = CaixaTexto(this, QStringLiteral("edPais"), true);
    linhaCodigo(QStringLiteral("País Destino:"), dbeID_Pais, btnPesquisa_Pais, edPais);

    dbeDocumento = CaixaTexto(this, QStringLiteral("dbeDocumento"));
    // The document field allows 60 characters on a sale and 30 on an acquisition.
    dbeDocumento->setMaxLength(m_lado.venda ? 60 : 30);
    rotulo(QStringLiteral("Documento:"), dbeDocumento);
    g->addWidget(dbeDocumento, l++, 1, 1, 3);

    dtDataInicio = CaixaTexto(this, QStringLiteral("dtDataInicio"));
    dtDataConclusao = CaixaTexto(this, QStringLiteral("dtDataConclusao"));
    dbeValor = CaixaTexto(this, QStringLiteral("dbeValor"));
    for (QLineEdit *e : {dtDataInicio, dtDataConclusao})
        CaixaDeData(e);
    dbeValor->setAlignment(Qt::AlignRight);
    rotulo(QStringLiteral("Data Início:"), dtDataInicio);
    {
        auto *h = new QHBoxLayout;
        h->addWidget(dtDataInicio);
        auto *r = new QLabel(QStringLiteral("Data Conclusão:"), this);
        r->setBuddy(dtDataConclusao);
        h->addWidget(r);
        h->addWidget(dtDataConclusao);
        g->addLayout(h, l, 1);
    }
    // The value label is kept so moedaSaida can append the currency symbol and reinicia can remove
    // it.
    lbValor = rotulo(QStringLiteral("Valor: "), dbeValor, 2);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbValor->setMinimumWidth(90);
    g->addWidget(dbeValor, l++, 3);

    {
        auto *h = new QHBoxLayout;
        auto *r = new QLabel(QStringLiteral("Informações Complementares:"), this);
        h->addWidget(r);
        h->addStretch();
        h->addWidget(new QLabel(QStringLiteral("<ALT+T - Importar Texto>"), this));
        g->addLayout(h, l++, 0, 1, 4);
        dbmObservacoes = new QPlainTextEdit(this);
        dbmObservacoes->setObjectName(QStringLiteral("dbmObservacoes"));
        // Tab moves the focus out instead of typing a tab, so the notes field fits the tab chain.
        dbmObservacoes->setTabChangesFocus(true);
        r->setBuddy(dbmObservacoes);
        g->addWidget(dbmObservacoes, l++, 0, 1, 4);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return g;
}

QHBoxLayout *FormSimplificado::montaBotoes()
{
    const QString s = m_lado.sigla;
    auto *b = new QHBoxLayout;
    btnProc_Vinc =
        BotaoTexto(this, QStringLiteral("btnProc_Vinc"), QStringLiteral("&Processos Vinculados"));
    btnIncluir = BotaoTexto(this, QStringLiteral("btnIncluir_") + s, QStringLiteral("&Incluir"));
    btnSalvar = BotaoTexto(this, QStringLiteral("btnSalvar_") + s, QStringLiteral("&Salvar"));
    btnExcluir = BotaoTexto(this, QStringLiteral("btnExcluir_") + s, QStringLiteral("&Excluir"));
    btnSair = BotaoTexto(this, QStringLiteral("btnSair_") + s, QStringLiteral("&Sair"));
    b->addWidget(btnProc_Vinc);
    b->addStretch();
    for (QPushButton *p : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        b->addWidget(p);
    return b;
}

// The tab order follows the screen.
void FormSimplificado::ordenaTabulacao()
{
    // The own party and its lookup button come first, the same order montaCampos used for the
    // rows.
    QWidget *ordem[] = {
        edID,
        btnPesquisa,
        dbeReferencia,
        campoParte(true),
        campoParte(true) == dbeID_Adquirente ? btnPesquisa_Adquirente : btnPesquisa_Vendedor,
        campoParte(false),
        campoParte(false) == dbeID_Adquirente ? btnPesquisa_Adquirente : btnPesquisa_Vendedor,
        dbeID_Servico,
        btnPesquisa_Servico,
        dbeID_Moeda,
        btnPesquisa_Moeda,
        dbeID_Pais,
        btnPesquisa_Pais,
        dbeDocumento,
        dtDataInicio,
        dtDataConclusao,
        dbeValor,
        dbmObservacoes,
        btnProc_Vinc,
        btnIncluir,
        btnSalvar,
        btnExcluir,
        btnSair};
    // Links each widget to the next one, so the tab order follows the array from start to end.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void FormSimplificado::ligaSinais()
{
    // The filter sees key presses, focus entry and focus exit on these fields; the exit handling
    // and Enter navigation in eventFilter depend on it.
    for (QObject *o : {static_cast<QObject *>(edID),
                       static_cast<QObject *>(dbeID_Adquirente),
                       static_cast<QObject *>(dbeID_Vendedor),
                       static_cast<QObject *>(dbeID_Servico),
                       static_cast<QObject *>(dbeID_Moeda),
                       static_cast<QObject *>(dbeID_Pais),
                       static_cast<QObject *>(dtDataInicio),
                       static_cast<QObject *>(dtDataConclusao),
                       static_cast<QObject *>(dbeValor),
                       static_cast<QObject *>(dbmObservacoes)})
        o->installEventFilter(this);
    // textEdited fires only on user edits, not on setText, so filling the fields in mostra does
    // not count as a change.
    for (QLineEdit *e : {dbeReferencia,
                         dbeDocumento,
                         dbeID_Adquirente,
                         dbeID_Vendedor,
                         dbeID_Moeda,
                         dbeID_Servico,
                         dbeID_Pais,
                         dtDataInicio,
                         dtDataConclusao,
                         dbeValor})
        connect(e, &QLineEdit::textEdited, this, &FormSimplificado::marcaModificado);
    // QPlainTextEdit::textChanged also fires on setPlainText and clear, so only the m_carregando
    // and m_aberto checks in marcaModificado keep loading from counting here.
    connect(dbmObservacoes, &QPlainTextEdit::textChanged, this, &FormSimplificado::marcaModificado);

    connect(btnPesquisa, &QPushButton::clicked, this, &FormSimplificado::pesquisaRegistro);
    // Each party button calls the lookup for whichever role its field plays on this side.
    connect(btnPesquisa_Adquirente, &QPushButton::clicked, this, [this] {
        campoParte(true) == dbeID_Adquirente ? pesquisaParte() : pesquisaContraparte();
    });
    connect(btnPesquisa_Vendedor, &QPushButton::clicked, this, [this] {
        campoParte(true) == dbeID_Vendedor ? pesquisaParte() : pesquisaContraparte();
    });
    connect(btnPesquisa_Moeda, &QPushButton::clicked, this, &FormSimplificado::pesquisaMoeda);
    connect(btnPesquisa_Pais, &QPushButton::clicked, this, &FormSimplificado::pesquisaPais);
    connect(btnPesquisa_Servico, &QPushButton::clicked, this, &FormSimplificado::pesquisaServico);
    connect(btnProc_Vinc, &QPushButton::clicked, this, &FormSimplificado::procVinc);
    connect(btnIncluir, &QPushButton::clicked, this, &FormSimplificado::incluir);
    connect(btnSalvar, &QPushButton::clicked, this, &FormSimplificado::salvar);
    connect(btnExcluir, &QPushButton::clicked, this, &FormSimplificado::excluir);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

void FormSimplificado::marcaModificado()
{
    // Edits made while loading, or while no record is open, never mark the record as changed.
    if (!m_carregando && m_aberto)
        m_modificado = true;
}

// ---- reset, load, screen --------------------------------------------------------------------

void FormSimplificado::reinicia()
{
    // m_carregando stays set while the fields are cleared, so the notes' textChanged and any exit
    // reached meanwhile do nothing.
    m_carregando = true;
    m_aberto = false;
    m_registroGravado = false;
    m_operacaoGravada = false;
    m_modificado = false;
    m_ofereceServico = false;
    // A reset forgets the service remembered, so no other record's code comes back.
    m_servicoAnterior.clear();
    // Drops the loaded data, so leTela cannot carry over fields of a previous record.
    m_dados = {};
    for (QLineEdit *e : {edID,
                         dbeReferencia,
                         dbeDocumento,
                         dbeID_Adquirente,
                         edAdquirente,
                         dbeID_Vendedor,
                         edVendedor,
                         dbeID_Moeda,
                         edMoeda,
                         dbeID_Servico,
                         edServico,
                         dbeID_Pais,
                         edPais,
                         dtDataInicio,
                         dtDataConclusao,
                         dbeValor})
        e->clear();
    dbmObservacoes->clear();
    // Drops any currency symbol moedaSaida added.
    lbValor->setText(QStringLiteral("Valor: "));
    const QString s = m_lado.sigla;
    // The names are built with the side's abbreviation: the reference field, its lookup button and
    // the Include and Exit buttons.
    BloqueiaCampos(this, QStringLiteral("edID_%1;btnPesquisa_%1;btnIncluir_%1;btnSair_%1;").arg(s));
    m_carregando = false;
}

void FormSimplificado::incluir()
{
    // Include only resets the screen; the new record starts when a reference not yet stored is
    // typed and confirmed in carrega.
    reinicia();
    edID->setFocus();
}

void FormSimplificado::abre()
{
    // Set before mostra so that later user edits count through marcaModificado.
    m_aberto = true;
    LiberaCampos(this);
    edID->setText(m_dados.id);
    mostra(m_dados);
    // Linked processes need an operation already stored.
    btnProc_Vinc->setEnabled(m_operacaoGravada);
}

void FormSimplificado::carrega()
{
    // Returns while a reset or a display is running, so setting edID in code never starts a second
    // load.
    if (m_carregando)
        return;
    // The typed reference is normalised with the case rule from the settings before it is compared
    // or read.
    const QString ref = referenciaDigitada(edID->text(), m_mantemCaixa);
    if (m_aberto && ref == m_dados.id)
        return; // leaving the field again changes nothing
    if (ref.isEmpty()) {
        reinicia();
        return;
    }
    LeituraSimplificado l;
    // A failed read resets the screen; executaComAviso is left to show the error.
    if (!executaComAviso(
            kLer, m_unidade, [&] { l = leSimplificado(bancoConectado(), m_lado, ref); })) {
        reinicia();
        return;
    }
    // The read result picks one case: reset, refuse with a warning, ask whether to include, or
    // load.
    const CargaSimplificado c = decideCargaSimplificado(ref, l);
    // Shared by the refusal paths: the screen is cleared and the focus goes back to the reference
    // so a new one can be typed.
    const auto recusa = [&] {
        reinicia();
        edID->setFocus();
    };
    switch (c) {
    case CargaSimplificado::Reinicia:
        reinicia();
        return;
    case CargaSimplificado::NaoSimplificado:
    case CargaSimplificado::JaRegistrado:
        mensagens().aviso(textoCargaSimplificado(m_lado, c, ref));
        recusa();
        return;
    case CargaSimplificado::PerguntaInclusao:
        // The question defaults to Yes; any other answer refuses the reference.
        if (mensagens().pergunta(textoCargaSimplificado(m_lado, c, ref),
                                 Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim) {
            recusa();
            return;
        }
        reinicia();
        // Only the id is set; m_registroGravado stays false, so lido() returns nothing and the
        // first save treats the record as new.
        m_dados.id = ref;
        abre();
        m_modificado = true; // a new record exists only here until it is saved
        (m_lado.venda ? dbeReferencia : dbeID_Adquirente)->setFocus();
        return;
    case CargaSimplificado::Carrega:
        reinicia();
        m_dados = l.dados;
        m_registroGravado = true;
        m_operacaoGravada = l.temOperacao;
        abre();
        // The stored service code becomes the remembered one and a template may be offered, so
        // leaving the field unchanged does not offer it again.
        if (m_operacaoGravada)
            servicoEntrada();
        dbeReferencia->setFocus();
        return;
    }
}

void FormSimplificado::mostra(const DadosSimplificado &d)
{
    // Guards the whole fill; the notes' textChanged would otherwise mark the record as changed.
    m_carregando = true;
    dbeReferencia->setText(d.referencia);
    dbeDocumento->setText(d.documento);
    dbeID_Adquirente->setText(d.adquirente);
    dbeID_Vendedor->setText(d.vendedor);
    dbeID_Moeda->setText(d.moeda);
    dbmObservacoes->setPlainText(d.observacoes);
    dbeID_Servico->setText(d.servico);
    dbeID_Pais->setText(d.pais);
    dtDataInicio->setText(TextoDaData(d.inicio));
    dtDataConclusao->setText(TextoDaData(d.conclusao));
    // A value is shown with two decimals in money format; a record with no value shows an empty
    // field.
    dbeValor->setText(d.valor ? formataDinheiro(formataDecimal(*d.valor, 2)) : QString());
    m_carregando = false;
    // The descriptions are read after the guard is cleared; each lookup uses the field text just
    // set.
    parteSaida();
    contraparteSaida();
    mostraServico(d.servico);
    moedaSaida();
    paisSaida();
}

std::optional<DadosSimplificado> FormSimplificado::leTela()
{
    // Starts from the loaded data, so the id and anything not shown on screen are kept.
    DadosSimplificado d = m_dados;
    d.referencia = dbeReferencia->text();
    d.documento = dbeDocumento->text();
    d.observacoes = dbmObservacoes->toPlainText();
    d.adquirente = dbeID_Adquirente->text().trimmed();
    d.vendedor = dbeID_Vendedor->text().trimmed();
    d.moeda = dbeID_Moeda->text().trimmed();
    d.servico = dbeID_Servico->text().trimmed();
    d.pais = dbeID_Pais->text().trimmed();
    // Checks in screen order and stops at the first bad field, with a warning and the focus on it:
    // dates first, then the two party codes, then the value.
    for (auto [campo, data] :
         {std::pair{dtDataInicio, &d.inicio}, std::pair{dtDataConclusao, &d.conclusao}}) {
        const std::optional<QDate> lida = DataDigitada(campo);
        if (!lida) {
            mensagens().aviso(TextoDataInvalida);
            campo->setFocus();
            return std::nullopt;
        }
        *data = *lida;
    }
    // A non-empty warning from avisoCodigoParte is shown at the field and rejects the whole
    // screen.
    for (const auto &[parte, campo] : {std::pair{&parteAdquirente(), dbeID_Adquirente},
                                       std::pair{&parteVendedor(), dbeID_Vendedor}})
        if (AvisaNoCampo(avisoCodigoParte(*parte, campo->text()), campo))
            return std::nullopt;
    const QString v = dbeValor->text().trimmed();
    // An empty value field stores no value; any text must parse with two decimals and a comma
    // separator.
    d.valor = std::nullopt;
    if (!v.isEmpty()) {
        d.valor = leDecimal(v, 2, SeparadorDecimal::Virgula);
        if (!d.valor) {
            mensagens().aviso(QStringLiteral("Valor inválido!"));
            dbeValor->setFocus();
            return std::nullopt;
        }
    }
    return d;
}

// ---- descriptions ---------------------------------------------------------------------------

void FormSimplificado::parteSaida()
{
    // Writes into whichever description box belongs to the own party on this side.
    const bool adquirente = campoParte(true) == dbeID_Adquirente;
    std::optional<QString> nome;
    // If the read fails, nome stays empty and the not-found text is shown.
    executaComAviso(kLer, m_unidade, [&] {
        nome = nomeParteSimplificado(bancoConectado(), campoParte(true)->text());
    });
    (adquirente ? edAdquirente : edVendedor)
        ->setText(nome ? *nome
                       : (adquirente ? QStringLiteral("<Adquirente não encontrado>")
                                     : QStringLiteral("<Vendedor não encontrado>")));
}

void FormSimplificado::contraparteSaida()
{
    // Same as parteSaida, for the other party's field and description.
    const bool adquirente = campoParte(false) == dbeID_Adquirente;
    std::optional<QString> nome;
    executaComAviso(kLer, m_unidade, [&] {
        nome = nomeParteSimplificado(bancoConectado(), campoParte(false)->text());
    });
    (adquirente ? edAdquirente : edVendedor)
        ->setText(nome ? *nome
                       : (adquirente ? QStringLiteral("<Adquirente não encontrado>")
                                     : QStringLiteral("<Vendedor não encontrado>")));
}

void FormSimplificado::moedaSaida()
{
    std::optional<MoedaSimplificado> m;
    executaComAviso(
        kLer, m_unidade, [&] { m = leMoedaSimplificado(bancoConectado(), dbeID_Moeda->text()); });
    // An unknown code gets the not-found text and leaves the value label as it was; a known one
    // appends its symbol to the label.
    if (!m) {
        edMoeda->setText(QStringLiteral("<Moeda não encontrada>"));
        return;
    }
    edMoeda->setText(m->descricao);
    lbValor->setText(QStringLiteral("Valor: ") + m->simbolo);
}

void FormSimplificado::paisSaida()
{
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), m_unidade));
}

void FormSimplificado::mostraServico(const QString &codigo)
{
    // A blank code only clears the description; nothing is read.
    if (codigo.trimmed().isEmpty()) {
        edServico->clear();
        return;
    }
    std::optional<ModeloServico> m;
    executaComAviso(kLer, m_unidade, [&] { m = leModeloServico(bancoConectado(), codigo); });
    edServico->setText(m ? m->descricao : QStringLiteral("<Serviço não encontrado>"));
}

// ---- service template -----------------------------------------------------------------------

void FormSimplificado::servicoEntrada()
{
    // Remembers the code present on entering the field, so servicoSaida can tell whether the user
    // changed it.
    m_servicoAnterior = dbeID_Servico->text().trimmed();
    m_ofereceServico = true;
}

void FormSimplificado::recusaServico()
{
    // Brings back the remembered code if there is one. Otherwise the side's rule decides whether
    // the rejected code is cleared and the focus returned to the field.
    const QString p = m_servicoAnterior;
    m_carregando = true;
    if (!p.isEmpty()) {
        dbeID_Servico->setText(p);
        mostraServico(p);
    } else if (limpaServicoRecusado(m_lado)) {
        dbeID_Servico->clear();
        edServico->clear();
        dbeID_Servico->setFocus();
    }
    m_carregando = false;
}

void FormSimplificado::servicoSaida()
{
    // Does nothing until a record is open.
    if (!m_aberto)
        return;
    // Disabled first; every path that finishes the exit, and each rejection, sets it again from
    // the stored state.
    btnProc_Vinc->setEnabled(false);
    const QString s = dbeID_Servico->text().trimmed().toUpper();
    const QString p = m_servicoAnterior;
    // A template is offered only for a non-empty code that differs from the remembered one, and
    // only after servicoEntrada or pesquisaServico allowed it. Example: remembered ABC and typed
    // XYZ takes this branch; typed ABC again, or blank, does not.
    if (!s.isEmpty() && s != p && m_ofereceServico) {
        std::optional<ModeloServico> m;
        if (!executaComAviso(kLer, m_unidade, [&] { m = leModeloServico(bancoConectado(), s); }))
            return;
        // An unknown code keeps the typed text and only marks the description.
        if (!m) {
            edServico->setText(QStringLiteral("<Serviço não encontrado>"));
            return;
        }
        // The side's rules may reject the template; the message is shown and the previous code
        // restored.
        if (const QString recusa = recusaModelo(m_lado, *m); !recusa.isEmpty()) {
            mensagens().aviso(recusa);
            recusaServico();
            btnProc_Vinc->setEnabled(m_operacaoGravada && !m_servicoAnterior.isEmpty());
            return;
        }
        // Asks whether to import the template's data, defaulting to Yes; declining restores the
        // previous code.
        if (!importaDadosServico(
                s, QStringLiteral("este ") + m_lado.sigla, Mensagens::Resposta::Sim)) {
            recusaServico();
            btnProc_Vinc->setEnabled(m_operacaoGravada && !m_servicoAnterior.isEmpty());
            return;
        }
        importa(*m);
        return;
    }
    // Unchanged, blank or not offered: an emptied field gets the remembered code back, or the
    // description is cleared when nothing was remembered.
    m_carregando = true;
    if (!p.isEmpty()) {
        dbeID_Servico->setText(p); // an emptied field gets the remembered code back
        mostraServico(p);
        btnProc_Vinc->setEnabled(m_operacaoGravada);
    } else {
        edServico->clear();
    }
    m_carregando = false;
}

void FormSimplificado::importa(const ModeloServico &m)
{
    // The template is applied over the current screen, so a screen that fails leTela stops the
    // import and restores the previous code.
    std::optional<DadosSimplificado> antes = leTela();
    if (!antes) {
        recusaServico();
        return;
    }
    DadosSimplificado d = *antes;
    aplicaModelo(d, m);
    // The record, its operation and the classifications are stored together: a failure leaves
    // the stored rows, old classifications included, as they were.
    if (!executaComAviso(
            kGravar, m_unidade, [&] { importaModelo(bancoConectado(), m_lado, d, lido()); })) {
        recusaServico();
        return;
    }
    // After the store the record and its operation exist, and the template's code becomes the
    // remembered one, so leaving the field again offers nothing.
    m_dados = d;
    m_registroGravado = true;
    m_operacaoGravada = true;
    m_servicoAnterior = m.codigo;
    mostra(d);
    edServico->setText(m.descricao);
    // The import stored everything on screen, so nothing is pending.
    m_modificado = false;
    btnProc_Vinc->setEnabled(true);
}

// ---- save, delete ---------------------------------------------------------------------------

// What the stored rows held when this screen read them (or last saved them): a save writes only
// over that.
std::optional<SimplificadoLido> FormSimplificado::lido() const
{
    // A record never stored has no earlier state, which tells the store to treat it as new.
    if (!m_registroGravado)
        return std::nullopt;
    return SimplificadoLido{m_dados, m_operacaoGravada};
}

bool FormSimplificado::salvar()
{
    // Without an open record there is nothing to save; false also lets closeEvent know the save
    // did not happen.
    if (!m_aberto)
        return false;
    // A code typed and not yet left is offered first, as leaving the field would.
    if (m_ofereceServico && dbeID_Servico->text().trimmed().toUpper() != m_servicoAnterior)
        servicoSaida();
    // With the current code just remembered, servicoSaida sees no change: it redisplays the
    // service, or restores the remembered code when the field is blank, and resets the
    // linked-processes button.
    servicoEntrada();
    servicoSaida();
    const std::optional<DadosSimplificado> d = leTela();
    if (!d)
        return false;
    // A failed write leaves the state as it was and returns false, so a close waiting on this save
    // does not go ahead.
    if (!executaComAviso(
            kGravar, m_unidade, [&] { gravaSimplificado(bancoConectado(), m_lado, *d, lido()); }))
        return false;
    m_dados = *d;
    m_registroGravado = true;
    // After any save the operation is taken as stored, so linked processes become available.
    m_operacaoGravada = true;
    m_modificado = false;
    MostraStatus(m_lado.sigla + QStringLiteral(" ") + d->id +
                 QStringLiteral(" gravada com êxito!"));
    btnProc_Vinc->setEnabled(true);
    return true;
}

void FormSimplificado::excluir()
{
    const QString id = referencia();
    if (id.isEmpty())
        return;
    // The question defaults to No, so only an explicit Yes deletes.
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o ") + m_lado.sigla +
                                         QStringLiteral(" ") + id +
                                         QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    // A record never stored has nothing in the database; only the screen is cleared.
    if (m_registroGravado) {
        if (!executaComAviso(
                kExcluir, m_unidade, [&] { excluiSimplificado(bancoConectado(), m_lado, id); }))
            return;
        const QString acao =
            QStringLiteral("Exclusão de ") + m_lado.sigla + QStringLiteral(" Simplificado");
        // The deletion is logged to a file and to the table only after the database delete
        // succeeds.
        GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), acao + QStringLiteral(": ") + id);
        GravaLogTabela(m_lado.sigla, id, acao);
    }
    MostraStatus(m_lado.sigla + QStringLiteral(" ") + id + QStringLiteral(" excluído com êxito!"));
    reinicia();
    edID->setFocus();
}

// ---- lookups --------------------------------------------------------------------------------

void FormSimplificado::pesquisaRegistro()
{
    // An empty reference means the lookup was cancelled or gave nothing.
    const QString ref = pesquisaComInclusao(pedidoPesquisaSimplificado(m_lado));
    if (ref.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    // The reference is set under the guard, then carrega runs once with the guard cleared, as if
    // the field had been left.
    m_carregando = true;
    edID->setText(ref);
    m_carregando = false;
    carrega();
}

void FormSimplificado::pesquisaParte()
{
    if (!m_aberto)
        return;
    // Fills the own party's field from a lookup, marks the change, refreshes its name, and moves
    // the focus to the other party's field, the same step Enter takes.
    preencheDaPesquisa(
        TabelaCodigo::Parte,
        campoParte(true),
        [this] {
            marcaModificado();
            parteSaida();
        },
        campoParte(false));
}

void FormSimplificado::pesquisaContraparte()
{
    if (!m_aberto)
        return;
    // The other party's lookup moves on to the service field.
    preencheDaPesquisa(
        TabelaCodigo::Parte,
        campoParte(false),
        [this] {
            marcaModificado();
            contraparteSaida();
        },
        dbeID_Servico);
}

void FormSimplificado::pesquisaMoeda()
{
    if (!m_aberto)
        return;
    // After the currency lookup the focus moves to the country field.
    preencheDaPesquisa(
        TabelaCodigo::Moeda,
        dbeID_Moeda,
        [this] {
            marcaModificado();
            moedaSaida();
        },
        dbeID_Pais);
}

void FormSimplificado::pesquisaPais()
{
    if (!m_aberto)
        return;
    // After the country lookup the focus moves to the document field.
    preencheDaPesquisa(
        TabelaCodigo::Pais,
        dbeID_Pais,
        [this] {
            marcaModificado();
            paisSaida();
        },
        dbeDocumento);
}

void FormSimplificado::pesquisaServico()
{
    if (!m_aberto)
        return;
    // The code before the lookup becomes the remembered one, so a different chosen code counts as
    // a change and its template is offered.
    const QString antes = dbeID_Servico->text().trimmed();
    const QString cod = pesquisaCodigo(TabelaCodigo::Servico);
    if (cod.isEmpty())
        return;
    m_servicoAnterior = antes;
    m_ofereceServico = true;
    dbeID_Servico->setText(cod.toUpper());
    marcaModificado();
    servicoSaida();
    // The focus moves on only when a code remains; a rejected template may have cleared the field.
    if (!dbeID_Servico->text().trimmed().isEmpty())
        dbeID_Moeda->setFocus();
}

// ---- dates, notes, linked numbers -----------------------------------------------------------

void FormSimplificado::confereDataInicio()
{
    // The start date is checked against today's date; a non-empty warning is shown at the field.
    const QString aviso = avisoInicioSimplificado(DataDaCaixa(dtDataInicio), agora().date());
    AvisaNoCampo(aviso, dtDataInicio);
}

void FormSimplificado::confereDataConclusao()
{
    // The conclusion date is checked against the start date on screen.
    const QString aviso =
        avisoConclusaoSimplificado(DataDaCaixa(dtDataInicio), DataDaCaixa(dtDataConclusao));
    AvisaNoCampo(aviso, dtDataConclusao);
}

void FormSimplificado::insereTexto()
{
    // Importing text is allowed only with an open record; the callback marks the notes as changed.
    if (!m_aberto)
        return;
    InsereTextoMemo(dbmObservacoes, [this] { marcaModificado(); });
}

void FormSimplificado::procVinc()
{
    // Linked processes open only for an open record whose operation is stored.
    if (!m_aberto || !m_operacaoGravada)
        return;
    // Always opens the first operation of the record, not a rectification.
    abreProcVinc({.lado = &m_lado, .registro = m_dados.id, .operacao = 1, .retificacao = false},
                 this);
}

// ---- events ---------------------------------------------------------------------------------

void FormSimplificado::executaSaida(QObject *campo)
{
    // Runs the exit step that belongs to the field left; a field not listed here has no exit step.
    if (campo == edID)
        carrega();
    else if (campo == campoParte(true))
        parteSaida();
    else if (campo == campoParte(false))
        contraparteSaida();
    else if (campo == dbeID_Servico)
        servicoSaida();
    else if (campo == dbeID_Moeda)
        moedaSaida();
    else if (campo == dbeID_Pais)
        paisSaida();
    else if (campo == dtDataInicio)
        confereDataInicio();
    else if (campo == dtDataConclusao)
        confereDataConclusao();
    else if (campo == dbeValor) {
        // A value that parses is rewritten in money format; text that does not parse is kept for
        // leTela to reject when saving.
        const auto v = leDecimal(dbeValor->text().trimmed(), 2, SeparadorDecimal::Virgula);
        if (v)
            dbeValor->setText(formataDinheiro(formataDecimal(*v, 2)));
    }
}

void FormSimplificado::saiComEnter(QLineEdit *campo, QWidget *proximo)
{
    executaSaida(campo);
    // The focus moving on (delivered at once) must not run the exit a second time; when it
    // does not move, the next real exit must still run.
    m_saidaFeita = campo;
    // A disabled next field keeps the focus where it is; m_saidaFeita is cleared anyway, so the
    // next real exit still runs.
    if (proximo->isEnabled())
        proximo->setFocus();
    m_saidaFeita = nullptr;
}

bool FormSimplificado::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        // In the notes only the import-text key is taken; every other key, Enter included, goes on
        // to the editor.
        if (objeto == dbmObservacoes) {
            if (teclaInsereTexto(k)) {
                insereTexto();
                return true;
            }
            return false;
        }
        // Enter moves on only from the fields mapped below; in the other filtered fields it is
        // left to normal handling.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        QWidget *proximo = nullptr;
        if (objeto == edID)
            proximo = dbeReferencia;
        else if (objeto == campoParte(true))
            proximo = campoParte(false);
        else if (objeto == campoParte(false))
            proximo = dbeID_Servico;
        else if (objeto == dbeID_Servico)
            proximo = dbeID_Moeda;
        else if (objeto == dbeID_Moeda)
            proximo = dbeID_Pais;
        else if (objeto == dbeID_Pais)
            proximo = dbeDocumento;
        if (!proximo)
            return false;
        // The key is consumed so the field does not also see it.
        saiComEnter(static_cast<QLineEdit *>(objeto), proximo);
        return true;
    }
    case QEvent::FocusIn: {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Coming back from a message box or a menu is no new entry into the field.
        if (objeto == dbeID_Servico && razao != Qt::ActiveWindowFocusReason &&
            razao != Qt::PopupFocusReason && m_aberto)
            servicoEntrada();
        return false;
    }
    case QEvent::FocusOut: {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Losing the focus to another window or a popup, such as a message box raised during an
        // exit, is not leaving the field, so the exit does not run twice.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return false;
        // This field's exit already ran through Enter; the flag is used once and cleared.
        if (objeto == m_saidaFeita) {
            m_saidaFeita = nullptr;
            return false;
        }
        executaSaida(objeto);
        // Returns false so the field still handles its own focus change.
        return false;
    }
    default:
        return false;
    }
}

void FormSimplificado::closeEvent(QCloseEvent *evento)
{
    // decideFechamento gets the pending-change flag, a save that reports success, and a discard
    // that clears the flag.
    decideFechamento(
        evento, m_modificado, [this] { return salvar(); }, [this] { m_modificado = false; });
}

#include "moc_FormSimplificado.cpp"
