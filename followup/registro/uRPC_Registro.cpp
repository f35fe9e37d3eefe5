/*
 * A window that loads one RPC by its reference and shows its seller, commercial presence, year and
 * total. It lets the registry number and date be typed and saved, or the RPC be sent to the
 * portal. carrega is the single loading path: it first calls trava, which empties the boxes and
 * drops m_rpc, then reads the record and its two parties and fills the boxes through mostra.
 * m_carregando stops those fills from setting m_modificado, which closeEvent uses to decide
 * whether to offer a save. enviarRPC goes through the replaceable static envio() and then reloads,
 * so the form shows what the portal stored.
 */
#include "followup/registro/uRPC_Registro.h"

#include "followup/registro/PartesRegistro.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "portal/Lancador.h"
#include "records/nucleo/ConferenciaDigitada.h"
#include "records/nucleo/EditorRegistro_Regras.h"
#include "records/nucleo/EstadoRPC.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The unit name and the two action texts go to executaComAviso with each database step; its false
// return stops the load or the save.
const QString kUnidade = QStringLiteral("uRPC_Registro");
const QString kGravarRPC = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kLerRPC = QStringLiteral("LER O REGISTRO DA TABELA");
// Two digits, the slash, ten digits; only the digits are stored.
const QString MascaraNumeroRPC = QStringLiteral("99/9999999999;_");

// The party's key, " - " and name; empty when the code is empty or not a party.
QString textoParte(const QString &codigo)
{
    // Trimmed so a blank-padded code still finds its party and the key shown has no blanks; a code
    // " 12 " whose name is "Alfa  " shows "12 - Alfa".
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return {};
    // An unknown code gives no name, and the text is then empty rather than the bare key.
    const std::optional<QString> nome = nomeParteRPC(bancoConectado(), c);
    return nome ? c + QStringLiteral(" - ") + nome->trimmed() : QString();
}

// Uses the program's real arguments and a portal launch of EnviarRPC; restauraEnvio puts this back
// after a test has swapped envio().
TfrmRPC_Registro::EnvioRPC envioPadrao()
{
    return {.argumentos = [] { return QCoreApplication::arguments(); },
            .envia =
                [](const QString &id, bool antiga) {
                    LancadorPortal::Lanca(PedidosPortal::EnviarRPC(id, antiga));
                }};
}

} // namespace

TfrmRPC_Registro::EnvioRPC &TfrmRPC_Registro::envio()
{
    // A function-local static is built on the first call and shared by every form, so a
    // replacement lasts until restauraEnvio.
    static EnvioRPC e = envioPadrao();
    return e;
}

void TfrmRPC_Registro::restauraEnvio()
{
    // Assigns fresh defaults over whatever a test stored.
    envio() = envioPadrao();
}

TfrmRPC_Registro::TfrmRPC_Registro(QWidget *parent)
    : QWidget(parent)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setObjectName(QStringLiteral("frmRPC_Registro"));
    setWindowTitle(QStringLiteral(" Registro de RPC"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed size, system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The widgets must exist before the style is applied and the size is measured from the layout.
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    // The size is fixed at the layout's hint, but never smaller than 537×265.
    setFixedSize(sizeHint().expandedTo(QSize(537, 265)));
    // Last, so the form opens empty, with only the reference box, the lookup and the exit button
    // open.
    trava();
}

TfrmRPC_Registro::~TfrmRPC_Registro()
{
    // Puts the status panel back after MostraStatus changed it when a save succeeded.
    RestauraPainelStatus();
}

void TfrmRPC_Registro::montaTela()
{
    // Labels go in column 0 and boxes in columns 1 to 3; l is the current row and advances after
    // each row's last widget.
    auto *g = new QGridLayout;
    int l = 0;
    QFont negrito = font();
    negrito.setBold(true);
    // Adds a label at row l, column 0, without advancing l; the buddy makes the label's mnemonic
    // focus the box.
    const auto rotulo = [&](const QString &t, QWidget *campo, bool emNegrito = false) {
        auto *r = new QLabel(t, this);
        r->setBuddy(campo);
        if (emNegrito)
            r->setFont(negrito);
        g->addWidget(r, l, 0);
        return r;
    };

    // ID_RPC: up to 20 characters.
    const CaixaReferencia caixa =
        caixaReferenciaEmLinha(this, QStringLiteral("RPC"), m_mantemCaixa);
    edID_RPC = caixa.edID;
    btnPesquisa_RPC = caixa.btnPesquisa;
    rotulo(QStringLiteral("Referência RPC:"), edID_RPC, true);
    // The stretch keeps the box and the lookup button at the left of the row, which spans columns
    // 1 to 3.
    caixa.linha->addStretch();
    g->addLayout(caixa.linha, l++, 1, 1, 3);

    edVendedor = CaixaLeitura(this, QStringLiteral("edVendedor"));
    edVendedor->setToolTip(QStringLiteral("Nome do Vendedor"));
    rotulo(QStringLiteral("Vendedor:"), edVendedor);
    g->addWidget(edVendedor, l++, 1, 1, 3);
    edPresenca = CaixaLeitura(this, QStringLiteral("edPresenca"));
    edPresenca->setToolTip(QStringLiteral("Nome da Presença Comercial no Exterior"));
    rotulo(QStringLiteral("Pres.Comercial:"), edPresenca);
    g->addWidget(edPresenca, l++, 1, 1, 3);

    dbeAno_Apuracao = CaixaLeitura(this, QStringLiteral("dbeAno_Apuracao"));
    rotulo(QStringLiteral("Ano de Apuração:"), dbeAno_Apuracao);
    // The year and the total share a row: the year sits in column 1, the total's label in column 2
    // and its box in column 3, and l advances only after the total.
    g->addWidget(dbeAno_Apuracao, l, 1);
    dbeVR_Total = CaixaLeitura(this, QStringLiteral("dbeVR_Total"));
    dbeVR_Total->setAlignment(Qt::AlignRight);
    {
        auto *r = new QLabel(QStringLiteral("Receita Total em Dólar:"), this);
        r->setBuddy(dbeVR_Total);
        g->addWidget(r, l, 2);
    }
    g->addWidget(dbeVR_Total, l++, 3);

    dbeNR_RPC = CaixaTexto(this, QStringLiteral("dbeNR_RPC"));
    dbeNR_RPC->setToolTip(QStringLiteral("Número de Registro do RPC"));
    dbeNR_RPC->setFont(negrito);
    // Only the digits of the masked text are kept, through numeroDigitado.
    CaixaMascarada(dbeNR_RPC, MascaraNumeroRPC);
    rotulo(QStringLiteral("Nº Reg. RPC:"), dbeNR_RPC, true);
    g->addWidget(dbeNR_RPC, l, 1);
    dtDataRegistro = CaixaTexto(this, QStringLiteral("dtDataRegistro"));
    dtDataRegistro->setToolTip(QStringLiteral("Data de Registro do RPC"));
    dtDataRegistro->setFont(negrito);
    CaixaDeData(dtDataRegistro);
    {
        auto *r = new QLabel(QStringLiteral("Data de Registro:"), this);
        r->setBuddy(dtDataRegistro);
        r->setFont(negrito);
        g->addWidget(r, l, 2);
    }
    g->addWidget(dtDataRegistro, l++, 3);
    // Only the box columns grow, so the labels keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    btnEnviarRPC = BotaoTexto(this, QStringLiteral("btnEnviarRPC"), QStringLiteral("&Enviar RPC"));
    btnEnviarRPC->setToolTip(QStringLiteral("Enviar RPC ao site do SISCOSERV"));
    const BotoesRegistro botoes = botoesRegistro(this, btnEnviarRPC, QStringLiteral("Sai&r"));
    btnSalvar = botoes.btnSalvar;
    btnSair = botoes.btnSair;

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    raiz->addStretch();
    raiz->addLayout(botoes.linha);

    // The display boxes take no focus; the tab chain is the typed boxes and the buttons.
    QWidget *ordem[] = {
        edID_RPC, btnPesquisa_RPC, dbeNR_RPC, dtDataRegistro, btnEnviarRPC, btnSalvar, btnSair};
    // Pairs each widget with the next: six setTabOrder calls for seven widgets.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The filter lets Enter in the reference box, and leaving it, trigger a load (see
    // eventFilter).
    edID_RPC->installEventFilter(this);
    // textEdited fires on typing, not on setText, and marcaModificado also ignores it while
    // loading or when no RPC is loaded.
    for (QLineEdit *e : {dbeNR_RPC, dtDataRegistro})
        connect(e, &QLineEdit::textEdited, this, &TfrmRPC_Registro::marcaModificado);
    connect(btnPesquisa_RPC, &QPushButton::clicked, this, &TfrmRPC_Registro::pesquisa);
    connect(btnEnviarRPC, &QPushButton::clicked, this, &TfrmRPC_Registro::enviarRPC);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmRPC_Registro::salvar);
    // Exit goes through close, so closeEvent's save question applies to it as well.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

QString TfrmRPC_Registro::numeroDigitado() const
{
    // Keeps only the box's digits, so the mask's slash takes no part in the comparison or in what
    // is stored.
    return soDigitos(dbeNR_RPC->text());
}

QString TfrmRPC_Registro::referencia() const
{
    // How the typed text becomes a reference depends on m_mantemCaixa, which was read at
    // construction.
    return referenciaDigitada(edID_RPC->text(), m_mantemCaixa);
}

void TfrmRPC_Registro::marcaModificado()
{
    // Fills by mostra or trava are not edits, and with no RPC loaded there is nothing to save.
    if (!m_carregando && m_rpc)
        m_modificado = true;
}

// Empty: only the reference box, the lookup and "Sai&r"; what was typed is dropped.
void TfrmRPC_Registro::trava()
{
    // The clears run under m_carregando, so they are not counted as edits; resetting m_rpc turns
    // salvar and enviarRPC into no-ops.
    m_carregando = true;
    m_rpc.reset();
    m_modificado = false;
    for (QLineEdit *e :
         {edVendedor, edPresenca, dbeAno_Apuracao, dbeVR_Total, dbeNR_RPC, dtDataRegistro})
        e->clear();
    // The list names, separated by semicolons, the only widgets left open.
    BloqueiaCampos(this, QStringLiteral("edID_RPC;btnPesquisa_RPC;btnSair;"));
    m_carregando = false;
}

void TfrmRPC_Registro::mostra(const RegistroRPC &r,
                              const QString &vendedor,
                              const QString &presenca)
{
    m_carregando = true;
    edVendedor->setText(vendedor);
    edPresenca->setText(presenca);
    dbeAno_Apuracao->setText(r.anoApuracao);
    // A null total shows blank; otherwise it is rounded to two decimals and then given the money
    // format.
    dbeVR_Total->setText(r.vrTotal ? formataDinheiro(formataDecimal(*r.vrTotal, 2)) : QString());
    dbeNR_RPC->setText(r.nrRpc.trimmed());
    dtDataRegistro->setText(TextoDaData(r.dataRpc));
    m_carregando = false;
    // Follows the stored number only: typing or saving one does not change it.
    btnEnviarRPC->setEnabled(!rpcRegistrado(r.nrRpc));
}

void TfrmRPC_Registro::carrega()
{
    const QString ref = referencia();
    // Another reference (or the same again) drops what was typed.
    trava();
    // An empty reference leaves the form empty and locked, and nothing is read.
    if (ref.isEmpty())
        return;
    std::optional<RegistroRPC> r;
    QString vendedor, presenca;
    // The record read and both party lookups run in one executaComAviso, so a failure in any of
    // them counts as a failed load.
    const bool lido = executaComAviso(kLerRPC, kUnidade, [&] {
        r = leRPC(bancoConectado(), ref);
        if (r) {
            vendedor = textoParte(r->idVendedor);
            presenca = textoParte(r->idPresenca);
        }
    });
    if (!lido) {
        // A failed step keeps the form empty, and r is dropped even if the record itself was read.
        trava();
        return;
    }
    if (!r) {
        trava();
        mensagens().erro(QStringLiteral("RPC ") + ref + QStringLiteral(" não encontrado!"),
                         QStringLiteral("Praventum"));
        // Focus goes back to the reference box so another reference can be typed.
        edID_RPC->setFocus();
        return;
    }
    // mostra must run after LiberaCampos; otherwise opening the fields would undo its disabling of
    // "&Enviar RPC".
    m_rpc = r;
    LiberaCampos(this);
    mostra(*r, vendedor, presenca);
}

void TfrmRPC_Registro::pesquisa()
{
    // The key lookup covers the RPC table, returns ID_RPC and searches by any of five columns.
    const QString ref = pesquisaChave(PedidoPesquisa{
        .tabela = QStringLiteral("RPC"),
        .campoChave = QStringLiteral("ID_RPC"),
        .opcoes = {{QStringLiteral("Código do RPC"), QStringLiteral("ID_RPC")},
                   {QStringLiteral("Cod.Vendedor"), QStringLiteral("ID_VENDEDOR")},
                   {QStringLiteral("Cod.Pres.Comercial"), QStringLiteral("ID_PRESENCA")},
                   {QStringLiteral("Nº de Registro do RPC"), QStringLiteral("NR_RPC")},
                   {QStringLiteral("Ano de Apuração"), QStringLiteral("ANO_APURACAO")}},
        .origem = QStringLiteral("cdsRPC")});
    // A cancelled lookup returns nothing, which empties the form.
    edID_RPC->setText(ref);
    // The number box gets focus only when a record opened; its box is enabled only after
    // LiberaCampos.
    carrega();
    if (!edID_RPC->text().trimmed().isEmpty() && dbeNR_RPC->isEnabled())
        dbeNR_RPC->setFocus();
}

bool TfrmRPC_Registro::salvar()
{
    // With nothing loaded there is nothing to save, and the false return tells closeEvent the save
    // did not happen.
    if (!m_rpc)
        return false;
    const std::optional<QDate> data = DataDigitada(dtDataRegistro);
    // With no valid date the save stops, shows a warning and returns focus to the date box.
    if (!data) {
        mensagens().aviso(TextoDataInvalida);
        dtDataRegistro->setFocus();
        return false;
    }
    // An unchanged number skips the digit check, so a stored number can stay while only the date
    // changes; otherwise any refusal text from recusaNumeroDigitado stops the save.
    if (const QString r = numeroDigitado() == m_rpc->nrRpc.trimmed()
                              ? QString()
                              : recusaNumeroDigitado(QStringLiteral("Nº de Registro do RPC"),
                                                     dbeNR_RPC->text(),
                                                     DigitosNumeroPagamento);
        !r.isEmpty()) {
        mensagens().aviso(r);
        dbeNR_RPC->setFocus();
        return false;
    }
    const QString id = m_rpc->id;
    const QString numero = numeroDigitado();
    bool gravou = false;
    if (!executaComAviso(kGravarRPC, kUnidade, [&] {
            // The loaded record is passed as it was read, next to the new number and date.
            gravou = gravaRegistroRPC(bancoConectado(), id, numero, *data, &*m_rpc);
        }))
        return false; // the edits stay in the boxes
    if (!gravou) {
        // Gone, or another user stored an answer since the load: theirs is kept.
        mensagens().aviso(QStringLiteral("RPC ") + id.trimmed() + QStringLiteral(": ") +
                          textoAlteradoPorOutro() + QStringLiteral(". Nada foi gravado."));
        return false;
    }
    // The loaded copy takes the stored values, so the next save compares against what was just
    // written.
    m_rpc->nrRpc = numero;
    m_rpc->dataRpc = *data;
    // A saved form no longer asks for a save when it closes.
    m_modificado = false;
    MostraStatus(QStringLiteral("Registro do RPC ") + id.trimmed() +
                 QStringLiteral(" gravado com êxito!"));
    return true;
}

void TfrmRPC_Registro::enviarRPC()
{
    // No RPC is loaded, so there is nothing to send.
    if (!m_rpc)
        return;
    const QString id = referencia();
    // The first argument, "/HOM" in any case and blanks: the current portal window; anything
    // else, or none, the older one. Edits not saved are not sent and are dropped by the reload.
    executaComAviso(QStringLiteral("ENVIAR O RPC"), kUnidade, [&] {
        // Both functions are read through envio() at call time, so a replacement set by a test
        // takes effect.
        const bool antiga = PedidosPortal::janelaAntigaDoArgumento(envio().argumentos());
        envio().envia(id, antiga);
    });
    // What the portal stored shows, and "&Enviar RPC" turns off once there is a number.
    carrega();
}

bool TfrmRPC_Registro::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only the reference box is handled; every other object passes through untouched.
    if (objeto != edID_RPC)
        return false;
    // Enter is consumed, so it reaches neither the box nor a default button.
    if (teclaEnter(evento)) {
        carrega(); // the focus stays
        return true;
    }
    // Leaving reloads only when nothing is loaded or the reference differs from the loaded id, so
    // tabbing out of an unchanged reference keeps what was typed. The false return lets the focus
    // change go ahead.
    if (saidaDaCaixa(evento) && (!m_rpc || referencia() != m_rpc->id.trimmed()))
        carrega();
    return false;
}

void TfrmRPC_Registro::closeEvent(QCloseEvent *evento)
{
    // decideFechamento gets the modified flag, salvar's bool as the save result, and a discard
    // action that clears m_modificado.
    decideFechamento(
        evento, m_modificado, [this] { return salvar(); }, [this] { m_modificado = false; });
}

#include "moc_uRPC_Registro.cpp"
