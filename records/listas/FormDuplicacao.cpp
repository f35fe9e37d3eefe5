/*
 * Copies one record of a side to a new reference. The user types or searches a source reference,
 * which is read and shown read-only. The user then types a destination that must not exist yet,
 * and Duplicar runs duplicaRegistro, with the payments when the box is ticked. Controls unlock in
 * stages: bloqueia disables the destination, the box and Duplicar; a found source enables the
 * first two, and a free destination enables Duplicar. m_fonte remembers the loaded source so it is
 * not read twice. m_rodando refuses a second run and the window's close while a copy runs.
 */
#include "records/listas/FormDuplicacao.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/nucleo/Duplicacao.h"
#include "records/nucleo/ListaMarcada_Regras.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A null value shows as empty. Otherwise the value gets two decimals in Brazilian format, so
// 1234.5 becomes "1.234,50".
QString valor(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}
} // namespace

FormDuplicacao::FormDuplicacao(const LadoLote &lado, const QString &unidade, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_lado(lado)
    , m_unidade(unidade)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setObjectName(QStringLiteral("frm") + lado.sigla + QStringLiteral("_Duplicar"));
    setWindowTitle(QStringLiteral(" Duplicação de ") + lado.sigla);
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

void FormDuplicacao::montaTela()
{
    auto *grade = new QGridLayout;
    QFont negrito = font();
    negrito.setBold(true);
    // The widgets are created without a parent; they are reparented to the window when the root
    // layout is installed on it.
    const auto caixa = [&](const QString &nome, const QString &dica) {
        auto *e = new QLineEdit;
        e->setObjectName(nome);
        e->setToolTip(dica);
        return e;
    };
    // Read-only fields take the window's background colour, so they read as labels rather than
    // inputs.
    const auto leitura = [&](const QString &nome, const QString &dica) {
        QLineEdit *e = caixa(nome, dica);
        e->setReadOnly(true);
        // Display only: Tab skips it and a click does not keep the focus.
        e->setFocusPolicy(Qt::NoFocus);
        InicioVisivel(e);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
        return e;
    };
    const QString &sg = m_lado.sigla;
    edFonte = caixa(QStringLiteral("edID_%1_Fonte").arg(sg),
                    QStringLiteral("Referência do %1 Fonte").arg(sg));
    edFonte->setFont(negrito);
    // Source and destination references both accept at most 20 characters.
    edFonte->setMaxLength(20);
    btnPesquisaFonte = BotaoPesquisa(nullptr, QStringLiteral("btnPesquisa_%1_Fonte").arg(sg));
    btnPesquisaFonte->setToolTip(QStringLiteral("Pesquisar ") + sg);
    // Its click leaves the focus in the reference, which is not left (and loaded) first.
    btnPesquisaFonte->setFocusPolicy(Qt::NoFocus);
    edReferencia = leitura(QStringLiteral("edReferencia"), QStringLiteral("Referência do Cliente"));
    // The client's own party comes first.
    edParte = leitura(QStringLiteral("ed") + m_lado.parte.titulo,
                      QStringLiteral("Nome do ") + m_lado.parte.titulo);
    edContraparte = leitura(QStringLiteral("ed") + m_lado.contraparte.titulo,
                            QStringLiteral("Nome do ") + m_lado.contraparte.titulo);
    edMoeda = leitura(QStringLiteral("edMoeda"), QStringLiteral("Descrição da Moeda"));
    dbeDocumento = leitura(QStringLiteral("dbeDocumento"), {});
    dbeVR_Total = leitura(QStringLiteral("dbeVR_Total"), {});
    // On the sale side the paid value is the invoiced value: the field is named dbeVR_Fatura and
    // its label is "Valor Faturado".
    dbeVR_Pago =
        leitura(m_lado.venda ? QStringLiteral("dbeVR_Fatura") : QStringLiteral("dbeVR_Pago"), {});
    dbeVR_Total->setAlignment(Qt::AlignRight);
    dbeVR_Pago->setAlignment(Qt::AlignRight);
    lbVr_Total = new QLabel(QStringLiteral("Valor Total: "));
    lbVr_Total->setObjectName(QStringLiteral("lbVr_Total"));
    lbVR_Pago = new QLabel(rotuloPago());
    lbVR_Pago->setObjectName(m_lado.venda ? QStringLiteral("lbVR_Fatura")
                                          : QStringLiteral("lbVR_Pago"));
    edDestino = caixa(QStringLiteral("edID_%1_Destino").arg(sg),
                      QStringLiteral("Referência do %1 Destino").arg(sg));
    edDestino->setFont(negrito);
    edDestino->setMaxLength(20);
    cbPagamentos = new QCheckBox(QStringLiteral(" Duplicar %1's").arg(m_lado.siglaPagamento));
    cbPagamentos->setObjectName(QStringLiteral("cb") + m_lado.siglaPagamento);
    btnDuplicar = new QPushButton(QStringLiteral("&Duplicar"));
    btnDuplicar->setObjectName(QStringLiteral("btnDuplicar"));
    btnDuplicar->setToolTip(QStringLiteral("Duplicar ") + sg);
    btnSair = new QPushButton(QStringLiteral("&Sair"));
    btnSair->setObjectName(QStringLiteral("btnSair"));

    int l = 0;
    // Each call puts a label, the widget and an optional third widget on row l, then advances l.
    // The same counter serves the rows placed directly.
    const auto linha = [&](const QString &rotulo, QWidget *w, QWidget *extra = nullptr) {
        auto *r = new QLabel(rotulo);
        grade->addWidget(r, l, 0);
        grade->addWidget(w, l, 1);
        if (extra)
            grade->addWidget(extra, l, 2);
        ++l;
    };
    auto *rotuloFonte = new QLabel(QStringLiteral("Ref. %1 Fonte:").arg(sg));
    rotuloFonte->setFont(negrito);
    grade->addWidget(rotuloFonte, l, 0);
    grade->addWidget(edFonte, l, 1);
    grade->addWidget(btnPesquisaFonte, l, 2);
    ++l;
    linha(QStringLiteral("Ref. Cliente:"), edReferencia);
    linha(m_lado.parte.titulo + ':', edParte);
    linha(m_lado.contraparte.titulo + ':', edContraparte);
    linha(QStringLiteral("Moeda:"), edMoeda);
    linha(QStringLiteral("Documento:"), dbeDocumento);
    grade->addWidget(lbVr_Total, l, 0);
    grade->addWidget(dbeVR_Total, l++, 1);
    grade->addWidget(lbVR_Pago, l, 0);
    grade->addWidget(dbeVR_Pago, l++, 1);
    auto *rotuloDestino = new QLabel(QStringLiteral("Ref. %1 Destino:").arg(sg));
    rotuloDestino->setFont(negrito);
    grade->addWidget(rotuloDestino, l, 0);
    grade->addWidget(edDestino, l++, 1);
    grade->addWidget(cbPagamentos, l++, 1);
    grade->setColumnMinimumWidth(1, 380);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnDuplicar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addLayout(botoes);

    // The filter gives both reference fields their own Enter handling.
    for (QLineEdit *e : {edFonte, edDestino}) {
        e->installEventFilter(this);
        RecusaCaracteresInvalidos(e);
        if (!m_mantemCaixa)
            MaiusculasAoDigitar(e);
    }
    // Enter never reaches these fields because the filter consumes it, so editingFinished here
    // comes from the fields losing focus.
    connect(edFonte, &QLineEdit::editingFinished, this, &FormDuplicacao::carregaFonte);
    connect(edDestino, &QLineEdit::editingFinished, this, &FormDuplicacao::confereDestino);
    connect(btnPesquisaFonte, &QPushButton::clicked, this, &FormDuplicacao::pesquisaFonte);
    connect(btnDuplicar, &QPushButton::clicked, this, &FormDuplicacao::btnDuplicarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // Only the editable controls are in the tab chain; the read-only fields also refuse focus.
    setTabOrder(edFonte, edDestino);
    setTabOrder(edDestino, cbPagamentos);
    setTabOrder(cbPagamentos, btnDuplicar);
    setTabOrder(btnDuplicar, btnSair);
    // The window opens with only the source reference and its search usable.
    bloqueia();
}

QString FormDuplicacao::rotuloPago() const
{
    return m_lado.venda ? QStringLiteral("Valor Faturado: ") : QStringLiteral("Valor Pago: ");
}

void FormDuplicacao::bloqueia()
{
    for (QWidget *w : std::initializer_list<QWidget *>{edDestino, cbPagamentos, btnDuplicar})
        w->setEnabled(false);
}

// The destination is cleared along with the source data. The value labels lose their currency
// symbol.
void FormDuplicacao::limpaFonte()
{
    for (QLineEdit *e : {edReferencia,
                         edParte,
                         edContraparte,
                         edMoeda,
                         dbeDocumento,
                         dbeVR_Total,
                         dbeVR_Pago,
                         edDestino})
        e->clear();
    lbVr_Total->setText(QStringLiteral("Valor Total: "));
    lbVR_Pago->setText(rotuloPago());
}

void FormDuplicacao::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The focus goes to the source only while no source is loaded.
    if (!edDestino->isEnabled())
        edFonte->setFocus();
}

void FormDuplicacao::carregaFonte()
{
    const QString ref = edFonte->text().trimmed();
    // Example: Enter loads "A" and moves the focus to the destination. edFonte then loses focus
    // and fires editingFinished with "A" again, which returns here.
    if (!ref.isEmpty() && ref == m_fonte)
        return; // Enter already loaded it; leaving the field does not load it again
    // m_fonte is cleared before the read. After a failed read, the next Enter or focus loss reads
    // again.
    m_fonte.clear();
    if (ref.isEmpty()) {
        bloqueia();
        limpaFonte();
        return;
    }
    FonteDuplicacao f;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_unidade, [&] {
            f = leFonteDuplicacao(bancoConectado(), m_lado, ref);
        }))
        return;
    // A missing source locks and clears the form, then puts the focus back on the source for a new
    // reference.
    if (!f.existe) {
        bloqueia();
        limpaFonte();
        mensagens().erro(m_lado.sigla + ' ' + ref + QStringLiteral(" não encontrado!"));
        edFonte->setFocus();
        return;
    }
    m_fonte = ref;
    edDestino->setEnabled(true);
    cbPagamentos->setEnabled(true);
    edReferencia->setText(f.referencia);
    edParte->setText(f.parte);
    edContraparte->setText(f.contraparte);
    edMoeda->setText(f.moeda);
    dbeDocumento->setText(f.documento);
    dbeVR_Total->setText(valor(f.total));
    dbeVR_Pago->setText(valor(f.pago));
    // The labels gain the source's currency symbol after their fixed text.
    lbVr_Total->setText(QStringLiteral("Valor Total: ") + f.simbolo);
    lbVR_Pago->setText(rotuloPago() + f.simbolo);
    edDestino->setFocus();
}

void FormDuplicacao::confereDestino()
{
    const QString destino = edDestino->text().trimmed();
    // An emptied destination turns Duplicar off.
    if (destino.isEmpty()) {
        btnDuplicar->setEnabled(false);
        return;
    }
    bool existe = false;
    // If the read fails, Duplicar keeps the state it had.
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_unidade, [&] {
            existe = registroExiste(bancoConectado(), m_lado, destino);
        }))
        return;
    // A destination that already exists is cleared, so the user has to type a new one.
    if (existe) {
        mensagens().aviso(m_lado.sigla + ' ' + destino + QStringLiteral(" já cadastrado!"));
        edDestino->clear();
        btnDuplicar->setEnabled(false);
        return;
    }
    btnDuplicar->setEnabled(true);
}

void FormDuplicacao::pesquisaFonte()
{
    // The search is on the side's register table, keyed by the side's key.
    const QString ref = pesquisaChave(PedidoPesquisa{.tabela = m_lado.registro,
                                                     .campoChave = m_lado.chave,
                                                     .opcoes = opcoesPesquisaRegistro(m_lado)});
    // An empty answer empties the source field, and carregaFonte then locks and clears the form.
    edFonte->setText(ref);
    carregaFonte();
    if (!ref.isEmpty() && edDestino->isEnabled())
        edDestino->setFocus();
}

void FormDuplicacao::btnDuplicarClick()
{
    const QString fonte = edFonte->text().trimmed();
    const QString destino = edDestino->text().trimmed();
    // The texts are read again at the click. m_rodando refuses a second run while one is running.
    if (destino.isEmpty() || fonte.isEmpty() || m_rodando)
        return;
    ExecucaoUnica unica(QStringLiteral("Tfrm") + m_lado.sigla + QStringLiteral("_Duplicar"));
    // When iniciada() is false, nothing runs and no message is shown.
    if (!unica.iniciada())
        return;
    // m_rodando and the disabled button are set before the run. Both are undone right after
    // executaComAviso returns, whether the run succeeded or not.
    m_rodando = true;
    btnDuplicar->setEnabled(false);
    // r is read only when ok is true.
    ResultadoDuplicacao r = ResultadoDuplicacao::OrigemAusente;
    const bool ok =
        executaComAviso(QStringLiteral("DUPLICAR O REGISTRO NA TABELA"), m_unidade, [&] {
            // The bar has five steps; p.etapa forwards each step that duplicaRegistro reports.
            EtapaProgresso barra(5,
                                 QStringLiteral("Duplicando ") + m_lado.sigla + ' ' + fonte +
                                     QStringLiteral(" para ") + destino +
                                     QStringLiteral(", aguarde..."));
            PedidoDuplicacao p;
            p.origem = fonte;
            p.destino = destino;
            p.comPagamentos = cbPagamentos->isChecked();
            p.etapa = [&](int n, const QString &texto) {
                barra.avanca(n, texto);
            };
            r = duplicaRegistro(bancoConectado(), m_lado, p);
        });
    m_rodando = false;
    btnDuplicar->setEnabled(true);
    if (!ok)
        return;
    if (r == ResultadoDuplicacao::DestinoExistente)
        mensagens().aviso(m_lado.sigla + QStringLiteral(" Destino já existente!"));
    else if (r == ResultadoDuplicacao::OrigemAusente)
        // Deleted since it was shown: nothing was written.
        mensagens().erro(m_lado.sigla + ' ' + fonte + QStringLiteral(" não encontrado!"));
    else if (r == ResultadoDuplicacao::Duplicado)
        mensagens().informacao(
            QStringLiteral("%1 duplicado com êxito!\rRef. Novo %1: ").arg(m_lado.sigla) + destino);
}

void FormDuplicacao::closeEvent(QCloseEvent *e)
{
    // A close while a copy runs is ignored, so the window is not deleted under the running copy.
    if (m_rodando) {
        e->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

bool FormDuplicacao::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Enter in either reference field does that field's check directly and is consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == edFonte) {
                carregaFonte();
                return true;
            }
            if (o == edDestino) {
                confereDestino();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

#include "moc_FormDuplicacao.cpp"
