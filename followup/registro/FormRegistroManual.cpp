/*
 * Shows one record of a side found by its reference, with its parties, currency, values and
 * document read-only, and lets the protocol, registration number and registration date be typed,
 * then saved or sent to the portal. A reference from the box (Enter, leaving it) or from the
 * lookup reaches carrega. carrega reads the record with leRegistroManual, opens m_cds on its key
 * and fills the boxes through mostra; trava empties and locks everything again. Leaving the number
 * or date box runs valida, which puts the typed values into m_cds and checks them with ValidaReg.
 * salvar checks the shapes, validates again, writes, then reads the record back. m_carregando
 * keeps programmatic fills from counting as edits, and m_modificado decides what closing has to
 * ask.
 */
#include "followup/registro/FormRegistroManual.h"

#include "followup/registro/PartesRegistro.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "portal/EnderecoPortal.h"
#include "portal/Lancador.h"
#include "records/nucleo/ConferenciaDigitada.h"
#include "records/nucleo/EditorRegistro_Regras.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Notice texts for executaComAviso; kLerRegistro also covers the ValidaReg check in valida.
const QString kGravarManual = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kLerRegistro = QStringLiteral("LER O REGISTRO DA TABELA");
// Mask given to dbeNR at build time and set again after each "&Registrar".
const QString MascaraNumero = QStringLiteral("99/99999999;_");

QString textoValor(const QVariant &v)
{
    return formataDinheiro(v);
}

} // namespace

// With sigla "RAS", m_unidade becomes "uRAS_Registro" and m_cds "cdsRAS"; m_sql reads the whole
// row of lado.registro whose lado.chave column equals :id.
FormRegistroManual::FormRegistroManual(const LadoLote &lado, QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_unidade(QStringLiteral("u") + lado.sigla + QStringLiteral("_Registro"))
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
    , m_sql(DM().sqlCon.nome(),
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave))
    , m_cds(QStringLiteral("cds") + lado.sigla)
{
    setObjectName(QStringLiteral("frm") + lado.sigla + QStringLiteral("_Registro"));
    setWindowTitle(QStringLiteral(" Registro de ") + lado.sigla);
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed size, system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The provider must be set before carrega opens m_cds.
    m_cds.setProvider(&m_sql);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    // The size is fixed only after the style is applied, so the hint includes the styled widgets.
    setFixedSize(sizeHint());
    // trava needs the widgets built by montaTela; the form starts with empty boxes and only the
    // reference, the lookup and "&Sair" usable.
    trava();
}

// WA_DeleteOnClose runs this on close, which puts back the status panel that salvar writes to with
// MostraStatus.
FormRegistroManual::~FormRegistroManual()
{
    RestauraPainelStatus();
}

// Four grid columns: labels in 0 and 2, boxes in 1 and 3. l is the current row and is advanced
// after the last widget of each row. rotulo reads l by reference, so each label lands on the row
// being built, and it sets the buddy the label's mnemonic focuses.
void FormRegistroManual::montaTela()
{
    const QString s = m_lado.sigla;
    auto *g = new QGridLayout;
    int l = 0;
    const auto rotulo = [&](const QString &t, QWidget *campo, int coluna = 0) {
        auto *r = new QLabel(t, this);
        r->setBuddy(campo);
        g->addWidget(r, l, coluna);
        return r;
    };

    // The reference box and lookup button come as one row layout placed in column 1.
    const CaixaReferencia caixa = caixaReferenciaEmLinha(this, s, m_mantemCaixa);
    edID = caixa.edID;
    btnPesquisa = caixa.btnPesquisa;
    rotulo(QStringLiteral("Referência ") + s + QStringLiteral(":"), edID);
    g->addLayout(caixa.linha, l, 1);
    edReferencia = CaixaLeitura(this, QStringLiteral("edReferencia"));
    rotulo(QStringLiteral("Ref. Cliente:"), edReferencia, 2);
    g->addWidget(edReferencia, l++, 3);

    edAdquirente = CaixaLeitura(this, QStringLiteral("edAdquirente"));
    edAdquirente->setToolTip(QStringLiteral("Nome do Adquirente"));
    edVendedor = CaixaLeitura(this, QStringLiteral("edVendedor"));
    edVendedor->setToolTip(QStringLiteral("Nome do Vendedor"));
    // The client's own party first: the acquirer of a RAS, the seller of an RVS.
    for (QLineEdit *e : m_lado.venda ? QList<QLineEdit *>{edVendedor, edAdquirente}
                                     : QList<QLineEdit *>{edAdquirente, edVendedor}) {
        rotulo(e == edAdquirente ? QStringLiteral("Adquirente:") : QStringLiteral("Vendedor:"), e);
        g->addWidget(e, l++, 1, 1, 3);
    }
    edMoeda = CaixaLeitura(this, QStringLiteral("edMoeda"));
    edMoeda->setToolTip(QStringLiteral("Descrição da Moeda"));
    rotulo(QStringLiteral("Moeda:"), edMoeda);
    g->addWidget(edMoeda, l++, 1, 1, 3);

    dbeVR_Total = CaixaLeitura(this, QStringLiteral("dbeVR_Total"));
    // The payments box takes a different object name on each side.
    dbePagamentos = CaixaLeitura(
        this, m_lado.venda ? QStringLiteral("dbeVr_Fatura") : QStringLiteral("dbeVR_Pago"));
    if (m_lado.venda)
        dbePagamentos->setToolTip(QStringLiteral("Valor Faturado"));
    for (QLineEdit *e : {dbeVR_Total, dbePagamentos})
        e->setAlignment(Qt::AlignRight);
    lbTotal = rotulo(QStringLiteral("Valor Total:"), dbeVR_Total);
    lbTotal->setObjectName(QStringLiteral("lbVR_Total"));
    g->addWidget(dbeVR_Total, l, 1);
    lbPagamentos =
        rotulo(m_lado.tituloValorPagamentos.trimmed() + QLatin1Char(':'), dbePagamentos, 2);
    lbPagamentos->setObjectName(QStringLiteral("lbPagamentos"));
    // Room for the currency symbol the load appends.
    lbPagamentos->setMinimumWidth(lbPagamentos->sizeHint().width() + 40);
    // Same room for the symbol on the total's label.
    lbTotal->setMinimumWidth(lbTotal->sizeHint().width() + 40);
    g->addWidget(dbePagamentos, l++, 3);

    dbeDocumento = CaixaLeitura(this, QStringLiteral("dbeDocumento"));
    dbeDocumento->setToolTip(QStringLiteral("Número do Documento"));
    rotulo(QStringLiteral("Documento:"), dbeDocumento);
    g->addWidget(dbeDocumento, l++, 1, 1, 3);

    dbeProtocolo = CaixaTexto(this, QStringLiteral("dbeProtocolo"));
    dbeProtocolo->setToolTip(QStringLiteral("Protocolo do Lote - ") + s);
    dbeProtocolo->setMaxLength(12); // PROTOCOLO
    MaiusculasAoDigitar(dbeProtocolo);
    rotulo(QStringLiteral("Protocolo:"), dbeProtocolo);
    g->addWidget(dbeProtocolo, l, 1);
    dbeNR = CaixaTexto(this, QStringLiteral("dbeNR_") + s);
    dbeNR->setToolTip(QStringLiteral("Número de Registro do ") + s);
    // Typed digits are later taken from this masked text through numeroDigitado.
    CaixaMascarada(dbeNR, MascaraNumero);
    rotulo(QStringLiteral("Nº Reg. ") + s + QStringLiteral(":"), dbeNR, 2);
    g->addWidget(dbeNR, l++, 3);
    dtDataRegistro = CaixaTexto(this, QStringLiteral("dtDataRegistro"));
    dtDataRegistro->setToolTip(QStringLiteral("Data de Registro do ") + s);
    CaixaDeData(dtDataRegistro);
    rotulo(QStringLiteral("Data de Registro:"), dtDataRegistro, 2);
    g->addWidget(dtDataRegistro, l++, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    btnRegistrar = BotaoTexto(this, QStringLiteral("btnRegistrar"), QStringLiteral("&Registrar"));
    btnRegistrar->setToolTip(QStringLiteral("Registrar ") + s +
                             QStringLiteral(" automaticamente via preenchimento no site"));
    // botoesRegistro builds the button row holding "&Registrar", "&Salvar" and "&Sair".
    const BotoesRegistro botoes = botoesRegistro(this, btnRegistrar, QStringLiteral("&Sair"));
    btnSalvar = botoes.btnSalvar;
    btnSair = botoes.btnSair;

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    raiz->addLayout(botoes.linha);

    // The display boxes take no focus; the tab chain is the typed boxes and the buttons.
    QWidget *ordem[] = {
        edID, btnPesquisa, dbeProtocolo, dbeNR, dtDataRegistro, btnRegistrar, btnSalvar, btnSair};
    // Chains each widget to the one before it: eight widgets give seven setTabOrder calls.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // eventFilter handles Enter and leaving for these three boxes.
    for (QLineEdit *e : {edID, dbeNR, dtDataRegistro})
        e->installEventFilter(this);
    // textEdited fires only on typing, not on setText, so loads and clears do not mark the form as
    // modified.
    for (QLineEdit *e : {dbeProtocolo, dbeNR, dtDataRegistro})
        connect(e, &QLineEdit::textEdited, this, &FormRegistroManual::marcaModificado);
    // textChanged also fires on setText and clear, so every load and every trava recomputes
    // "&Registrar".
    connect(dbeNR, &QLineEdit::textChanged, this, &FormRegistroManual::atualizaRegistrar);
    connect(btnPesquisa, &QPushButton::clicked, this, &FormRegistroManual::pesquisa);
    connect(btnRegistrar, &QPushButton::clicked, this, &FormRegistroManual::registrar);
    connect(btnSalvar, &QPushButton::clicked, this, &FormRegistroManual::salvar);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

// Compared with the stored number in salvar and sent with the portal request.
QString FormRegistroManual::numeroDigitado() const
{
    return soDigitos(dbeNR->text());
}

void FormRegistroManual::marcaModificado()
{
    // Typing before any record is loaded, or during a fill, is not an edit.
    if (!m_carregando && m_dados)
        m_modificado = true;
}

// Locked: only the reference box, the lookup and "&Sair"; what was typed is dropped.
void FormRegistroManual::trava()
{
    // m_dados is reset before the boxes are cleared, so the textChanged from dbeNR turns
    // "&Registrar" off.
    m_carregando = true;
    m_dados.reset();
    m_modificado = false;
    // Closing m_cds drops any values valida put into it that were never written.
    m_cds.close();
    for (QLineEdit *e : {edReferencia,
                         edAdquirente,
                         edVendedor,
                         edMoeda,
                         dbeVR_Total,
                         dbePagamentos,
                         dbeDocumento,
                         dbeProtocolo,
                         dbeNR,
                         dtDataRegistro})
        e->clear();
    // mostra may have appended a currency symbol to these labels; the plain titles are restored
    // here.
    lbTotal->setText(QStringLiteral("Valor Total:"));
    lbPagamentos->setText(m_lado.tituloValorPagamentos.trimmed() + QLatin1Char(':'));
    const QString s = m_lado.sigla;
    // Only the widgets named in the list stay usable; with sigla "RVS" the list is
    // "edID_RVS;btnPesquisa_RVS;btnSair;".
    BloqueiaCampos(this, QStringLiteral("edID_%1;btnPesquisa_%1;btnSair;").arg(s));
    m_carregando = false;
}

// "&Registrar" is offered only for a loaded record whose number box holds no digits. A record
// loaded with its number keeps the button off; erasing the number turns it on.
void FormRegistroManual::atualizaRegistrar()
{
    // With no record loaded "&Registrar" stays off, also while the boxes are being emptied.
    btnRegistrar->setEnabled(m_dados.has_value() && numeroDigitado().isEmpty());
}

// The client's own party goes in the vendedor box on the sale side and in the adquirente box
// otherwise. The counterparty goes in the other box.
void FormRegistroManual::mostra(const RegistroManual &r)
{
    m_carregando = true;
    edReferencia->setText(r.referencia);
    (m_lado.venda ? edVendedor : edAdquirente)->setText(r.parte);
    (m_lado.venda ? edAdquirente : edVendedor)->setText(r.contraparte);
    edMoeda->setText(r.moeda);
    // Without a symbol the labels keep the plain titles trava set.
    if (!r.simbolo.isEmpty()) {
        lbTotal->setText(QStringLiteral("Valor Total: ") + r.simbolo);
        lbPagamentos->setText(m_lado.tituloValorPagamentos.trimmed() + QStringLiteral(": ") +
                              r.simbolo);
    }
    dbeVR_Total->setText(textoValor(r.valorTotal));
    dbePagamentos->setText(textoValor(r.valorPagamentos));
    dbeDocumento->setText(r.documento);
    dbeProtocolo->setText(r.protocolo);
    dbeNR->setText(r.numero);
    dtDataRegistro->setText(TextoDaData(r.data));
    m_carregando = false;
    // Called after m_carregando is cleared, with m_dados already set by carrega or salvar.
    atualizaRegistrar();
}

void FormRegistroManual::carrega()
{
    const QString ref = referenciaDigitada(edID->text(), m_mantemCaixa);
    // An empty reference just unloads and leaves the form locked.
    if (ref.isEmpty()) {
        trava();
        return;
    }
    // A second reference drops what was typed for the first.
    trava();
    std::optional<RegistroManual> r;
    // The read and the open run under one notice; a failure in either locks the form again.
    if (!executaComAviso(kLerRegistro, m_unidade, [&] {
            r = leRegistroManual(bancoConectado(), m_lado, ref);
            if (r) {
                // The dataset is keyed by the record's own key, not by the text typed.
                m_sql.setParam(QStringLiteral("id"), r->registro);
                m_cds.open();
            }
        })) {
        trava();
        return;
    }
    // A missing record and an empty dataset are both reported as not found, and focus goes back to
    // the reference.
    if (!r || m_cds.isEmpty()) {
        trava();
        mensagens().erro(m_lado.sigla + QLatin1Char(' ') + ref + QStringLiteral(" não encontrado!"),
                         QStringLiteral("Praventum"));
        edID->setFocus();
        return;
    }
    // m_dados is set before mostra so that atualizaRegistrar sees a loaded record.
    m_dados = r;
    LiberaCampos(this);
    mostra(*r);
}

void FormRegistroManual::pesquisa()
{
    // The lookup searches the side's registration table by its key column.
    const QString ref = pesquisaChave(PedidoPesquisa{.tabela = m_lado.registro,
                                                     .campoChave = m_lado.chave,
                                                     .opcoes = opcoesPesquisaRegistro(m_lado)});
    // A cancelled lookup returns nothing, which unloads the record.
    edID->setText(ref);
    carrega();
    // The protocol box is enabled only when a record loaded, so focus moves only then.
    if (!edID->text().trimmed().isEmpty() && dbeProtocolo->isEnabled())
        dbeProtocolo->setFocus();
}

bool FormRegistroManual::valida()
{
    // Nothing to check unless a record is loaded and its row is open.
    if (!m_dados || !m_cds.ativo() || m_cds.isEmpty())
        return false;
    // No value means the typed date was refused and is warned about. A value that is not a valid
    // QDate is stored as null at the next step.
    const std::optional<QDate> data = DataDigitada(dtDataRegistro);
    if (!data) {
        mensagens().aviso(TextoDataInvalida);
        dtDataRegistro->setFocus();
        return false;
    }
    const QString nr = numeroDigitado();
    // edit is called only while browsing, so a second check reuses the edit already open.
    if (m_cds.estado() == ClientDataSet::Estado::Navegando)
        m_cds.edit();
    // An empty number is stored as null.
    m_cds.setValor(m_lado.numero, nr.isEmpty() ? QVariant() : QVariant(nr));
    m_cds.setValor(m_lado.dataRegistro, data->isValid() ? QVariant(*data) : QVariant());
    bool aceito = true;
    // If ValidaReg fails instead of answering, the check counts as not passed and the boxes are
    // not refreshed.
    if (!executaComAviso(kLerRegistro, m_unidade, [&] {
            aceito = ValidaReg(m_cds, m_lado.sigla, m_dados->registro, *data);
        }))
        return false;
    if (!aceito) {
        // What ValidaReg cleared shows in the boxes.
        const bool antes = m_carregando;
        m_carregando = true;
        dbeNR->setText(m_cds.valor(m_lado.numero).toString().trimmed());
        dtDataRegistro->setText(TextoDaData(m_cds.valor(m_lado.dataRegistro).toDate()));
        m_carregando = antes;
    }
    atualizaRegistrar();
    return aceito;
}

// The number and date boxes each call this when left; both run the same full check.
void FormRegistroManual::validaNumero()
{
    valida();
}

void FormRegistroManual::validaData()
{
    valida();
}

void FormRegistroManual::registrar()
{
    // A blank reference also stops the request, even with a record still held.
    if (!m_dados || edID->text().trimmed().isEmpty())
        return;
    executaComAviso(QStringLiteral("REGISTRAR O ") + m_lado.sigla, m_unidade, [this] {
        // The record is read again by its key so the request uses stored values; if that read
        // finds nothing, the values from the last load are used.
        std::optional<RegistroManual> r =
            leRegistroManual(bancoConectado(), m_lado, m_dados->registro);
        if (!r)
            r = m_dados;
        // The request carries the number as typed, not as stored; the side and the retificacao
        // flag choose one of four portal requests.
        const PedidoRegistroPortal p = pedidoRegistroManual(m_lado, *r, numeroDigitado());
        const QString url = enderecoLogon(sessao().sHostLogon);
        // The portal window is modal; what it stores shows when the record is loaded again.
        if (m_lado.venda && p.retificacao)
            LancadorPortal::Lanca(
                PedidosPortal::RetificarRVS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, true));
        else if (m_lado.venda)
            LancadorPortal::Lanca(
                PedidosPortal::EnviarRVS(p.nTipoAcao, url, p.id, p.cnpjCpf, true));
        else if (p.retificacao)
            LancadorPortal::Lanca(
                PedidosPortal::RetificarRAS(p.nTipoAcao, url, p.id, p.numero, p.cnpjCpf, true));
        else
            LancadorPortal::Lanca(
                PedidosPortal::EnviarRAS(p.nTipoAcao, url, p.id, p.cnpjCpf, true));
    });
    // Runs whether or not the portal call succeeded.
    CaixaMascarada(dbeNR, MascaraNumero);
}

bool FormRegistroManual::salvar()
{
    if (!m_dados)
        return false;
    // A number typed (not the one stored) that does not fill its mask, or a protocol not of
    // the registry's shape, is refused naming the box; nothing is written.
    const QString numeroRecusado =
        numeroDigitado() == m_dados->numero
            ? QString()
            : recusaNumeroDigitado(
                  QStringLiteral("Nº Reg. ") + m_lado.sigla, dbeNR->text(), DigitosNumeroRegistro);
    const QString protocoloRecusado = recusaProtocoloDigitado(dbeProtocolo->text());
    if (!numeroRecusado.isEmpty() || !protocoloRecusado.isEmpty()) {
        // When both are refused, the number's message and box come first.
        mensagens().aviso(numeroRecusado.isEmpty() ? protocoloRecusado : numeroRecusado);
        (numeroRecusado.isEmpty() ? dbeProtocolo : dbeNR)->setFocus();
        return false;
    }
    // Saving validates again: a number held by another record, or a record without
    // operations, stops here and nothing is written.
    if (!valida())
        return false;
    // The date written is DataDaCaixa's reading of the box, after valida accepted it.
    GravacaoRegistroManual g{.registro = m_dados->registro,
                             .numero = numeroDigitado(),
                             .data = DataDaCaixa(dtDataRegistro),
                             .protocolo = dbeProtocolo->text()};
    // A failed write returns false with m_modificado unchanged, so closing still asks.
    if (!executaComAviso(
            kGravarManual, m_unidade, [&] { gravaRegistroManual(bancoConectado(), m_lado, g); }))
        return false;
    std::optional<RegistroManual> r;
    // A failed reread is not an error: the boxes keep what was typed and the save is still
    // reported.
    executaComAviso(kLerRegistro, m_unidade, [&] {
        r = leRegistroManual(bancoConectado(), m_lado, m_dados->registro);
    });
    if (r) {
        m_dados = r;
        mostra(*r);
    }
    m_modificado = false;
    MostraStatus(QStringLiteral("Registro do ") + m_lado.sigla + QLatin1Char(' ') + g.registro +
                 QStringLiteral(" gravado com êxito!"));
    return true;
}

bool FormRegistroManual::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter loads and is consumed, so the key goes no further.
    if (objeto == edID && teclaEnter(evento)) {
        carrega();
        if (dbeProtocolo->isEnabled())
            dbeProtocolo->setFocus();
        return true;
    }
    // Every event other than leaving a box passes through untouched.
    if (!saidaDaCaixa(evento))
        return false;
    if (objeto == edID) {
        const QString ref = referenciaDigitada(edID->text(), m_mantemCaixa);
        // Leaving an unchanged reference keeps the loaded record and whatever was typed for it.
        if (!m_dados || ref != m_dados->registro)
            carrega();
    } else if (objeto == dbeNR && m_dados) {
        validaNumero();
    } else if (objeto == dtDataRegistro && m_dados) {
        validaData();
    }
    // Returning false lets the focus change go on after the check.
    return false;
}

void FormRegistroManual::closeEvent(QCloseEvent *evento)
{
    // The save path closes only if salvar returns true; the discard path clears m_modificado so
    // nothing further is asked.
    decideFechamento(
        evento, m_modificado, [this] { return salvar(); }, [this] { m_modificado = false; });
}

#include "moc_FormRegistroManual.cpp"
