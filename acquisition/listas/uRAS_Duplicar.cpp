#include "acquisition/listas/uRAS_Duplicar.h"

#include "acquisition/RAS_Dados_Regras.h"
#include "acquisition/uDM2.h"
#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/funcoes/uFunctionsX.h"
#include "app/janelas/FuncoesForm.h"
#include "app/pesquisa/Pesquisa_Chave.h"
#include "app/pesquisa/uPesquisaX.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/listas/Duplicacao.h"
#include "records/listas/ListaMarcada_Regras.h"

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
QString valor(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}
} // namespace

TfrmRAS_Duplicar::TfrmRAS_Duplicar(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_mantemCaixa(mantemCaixaReferencia(LeIni(
          QStringLiteral("PRAVENTO.INI"), QStringLiteral("GERAL"), QStringLiteral("NO_UPPER"))))
{
    setObjectName(QStringLiteral("frmRAS_Duplicar"));
    setWindowTitle(QStringLiteral(" Duplicação de RAS"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmRAS_Duplicar::montaTela()
{
    auto *grade = new QGridLayout;
    QFont negrito = font();
    negrito.setBold(true);
    const auto caixa = [&](const char *nome, const QString &dica) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setToolTip(dica);
        return e;
    };
    const auto leitura = [&](const char *nome, const QString &dica) {
        QLineEdit *e = caixa(nome, dica);
        e->setReadOnly(true);
        // Display only: Tab skips it and a click does not keep the focus.
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
        return e;
    };
    edID_RAS_Fonte = caixa("edID_RAS_Fonte", QStringLiteral("Referência do RAS Fonte"));
    edID_RAS_Fonte->setFont(negrito);
    edID_RAS_Fonte->setMaxLength(20);
    btnPesquisa_RAS_Fonte = new QPushButton(QStringLiteral("..."));
    btnPesquisa_RAS_Fonte->setObjectName(QStringLiteral("btnPesquisa_RAS_Fonte"));
    btnPesquisa_RAS_Fonte->setToolTip(QStringLiteral("Pesquisar RAS"));
    btnPesquisa_RAS_Fonte->setFocusPolicy(Qt::NoFocus);
    edReferencia = leitura("edReferencia", QStringLiteral("Referência do Cliente"));
    edAdquirente = leitura("edAdquirente", QStringLiteral("Nome do Adquirente"));
    edVendedor = leitura("edVendedor", QStringLiteral("Nome do Vendedor"));
    edMoeda = leitura("edMoeda", QStringLiteral("Descrição da Moeda"));
    dbeDocumento = leitura("dbeDocumento", {});
    dbeVR_Total = leitura("dbeVR_Total", {});
    dbeVR_Pago = leitura("dbeVR_Pago", {});
    dbeVR_Total->setAlignment(Qt::AlignRight);
    dbeVR_Pago->setAlignment(Qt::AlignRight);
    lbVr_Total = new QLabel(QStringLiteral("Valor Total: "));
    lbVr_Total->setObjectName(QStringLiteral("lbVr_Total"));
    lbVR_Pago = new QLabel(QStringLiteral("Valor Pago: "));
    lbVR_Pago->setObjectName(QStringLiteral("lbVR_Pago"));
    edID_RAS_Destino = caixa("edID_RAS_Destino", QStringLiteral("Referência do RAS Destino"));
    edID_RAS_Destino->setFont(negrito);
    edID_RAS_Destino->setMaxLength(20);
    cbRP = new QCheckBox(QStringLiteral(" Duplicar RP's"));
    cbRP->setObjectName(QStringLiteral("cbRP"));
    btnDuplicar = new QPushButton(QStringLiteral("&Duplicar"));
    btnDuplicar->setObjectName(QStringLiteral("btnDuplicar"));
    btnDuplicar->setToolTip(QStringLiteral("Duplicar RAS"));
    btnSair = new QPushButton(QStringLiteral("&Sair"));
    btnSair->setObjectName(QStringLiteral("btnSair"));

    int l = 0;
    const auto linha = [&](const QString &rotulo, QWidget *w, QWidget *extra = nullptr) {
        auto *r = new QLabel(rotulo);
        grade->addWidget(r, l, 0);
        grade->addWidget(w, l, 1);
        if (extra)
            grade->addWidget(extra, l, 2);
        ++l;
    };
    auto *rotuloFonte = new QLabel(QStringLiteral("Ref. RAS Fonte:"));
    rotuloFonte->setFont(negrito);
    grade->addWidget(rotuloFonte, l, 0);
    grade->addWidget(edID_RAS_Fonte, l, 1);
    grade->addWidget(btnPesquisa_RAS_Fonte, l, 2);
    ++l;
    linha(QStringLiteral("Ref. Cliente:"), edReferencia);
    linha(QStringLiteral("Adquirente:"), edAdquirente);
    linha(QStringLiteral("Vendedor:"), edVendedor);
    linha(QStringLiteral("Moeda:"), edMoeda);
    linha(QStringLiteral("Documento:"), dbeDocumento);
    grade->addWidget(lbVr_Total, l, 0);
    grade->addWidget(dbeVR_Total, l++, 1);
    grade->addWidget(lbVR_Pago, l, 0);
    grade->addWidget(dbeVR_Pago, l++, 1);
    auto *rotuloDestino = new QLabel(QStringLiteral("Ref. RAS Destino:"));
    rotuloDestino->setFont(negrito);
    grade->addWidget(rotuloDestino, l, 0);
    grade->addWidget(edID_RAS_Destino, l++, 1);
    grade->addWidget(cbRP, l++, 1);
    grade->setColumnMinimumWidth(1, 380);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnDuplicar);
    botoes->addWidget(btnSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addLayout(botoes);

    for (QLineEdit *e : {edID_RAS_Fonte, edID_RAS_Destino}) {
        e->installEventFilter(this);
        RecusaCaracteresInvalidos(e);
        if (!m_mantemCaixa)
            connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                if (t != t.toUpper()) {
                    const int pos = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(pos);
                }
            });
    }
    connect(edID_RAS_Fonte, &QLineEdit::editingFinished, this, &TfrmRAS_Duplicar::carregaFonte);
    connect(edID_RAS_Destino, &QLineEdit::editingFinished, this, &TfrmRAS_Duplicar::confereDestino);
    connect(btnPesquisa_RAS_Fonte, &QPushButton::clicked, this, &TfrmRAS_Duplicar::pesquisaFonte);
    connect(btnDuplicar, &QPushButton::clicked, this, &TfrmRAS_Duplicar::btnDuplicarClick);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(edID_RAS_Fonte, edID_RAS_Destino);
    setTabOrder(edID_RAS_Destino, cbRP);
    setTabOrder(cbRP, btnDuplicar);
    setTabOrder(btnDuplicar, btnSair);
    bloqueia();
}

void TfrmRAS_Duplicar::bloqueia()
{
    for (QWidget *w : std::initializer_list<QWidget *>{edID_RAS_Destino, cbRP, btnDuplicar})
        w->setEnabled(false);
}

void TfrmRAS_Duplicar::limpaFonte()
{
    for (QLineEdit *e : {edReferencia,
                         edAdquirente,
                         edVendedor,
                         edMoeda,
                         dbeDocumento,
                         dbeVR_Total,
                         dbeVR_Pago,
                         edID_RAS_Destino})
        e->clear();
    lbVr_Total->setText(QStringLiteral("Valor Total: "));
    lbVR_Pago->setText(QStringLiteral("Valor Pago: "));
}

void TfrmRAS_Duplicar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!edID_RAS_Destino->isEnabled())
        edID_RAS_Fonte->setFocus();
}

void TfrmRAS_Duplicar::carregaFonte()
{
    const QString ref = edID_RAS_Fonte->text().trimmed();
    if (!ref.isEmpty() && ref == m_fonte)
        return; // Enter already loaded it; leaving the field does not load it again
    m_fonte.clear();
    if (ref.isEmpty()) {
        bloqueia();
        limpaFonte();
        return;
    }
    FonteDuplicacao f;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                         QStringLiteral("uRAS_Duplicar"),
                         [&] { f = leFonteDuplicacao(DM().sqlCon.banco(), ladoRAS(), ref); }))
        return;
    if (!f.existe) {
        bloqueia();
        limpaFonte();
        mensagens().erro(QStringLiteral("RAS ") + ref + QStringLiteral(" não encontrado!"));
        edID_RAS_Fonte->setFocus();
        return;
    }
    m_fonte = ref;
    edID_RAS_Destino->setEnabled(true);
    cbRP->setEnabled(true);
    edReferencia->setText(f.referencia);
    edAdquirente->setText(f.parte);
    edVendedor->setText(f.contraparte);
    edMoeda->setText(f.moeda);
    dbeDocumento->setText(f.documento);
    dbeVR_Total->setText(valor(f.total));
    dbeVR_Pago->setText(valor(f.pago));
    lbVr_Total->setText(QStringLiteral("Valor Total: ") + f.simbolo);
    lbVR_Pago->setText(QStringLiteral("Valor Pago: ") + f.simbolo);
    edID_RAS_Destino->setFocus();
}

void TfrmRAS_Duplicar::confereDestino()
{
    const QString destino = edID_RAS_Destino->text().trimmed();
    if (destino.isEmpty()) {
        btnDuplicar->setEnabled(false);
        return;
    }
    bool existe = false;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                         QStringLiteral("uRAS_Duplicar"),
                         [&] { existe = registroExiste(DM().sqlCon.banco(), ladoRAS(), destino); }))
        return;
    if (existe) {
        mensagens().aviso(QStringLiteral("RAS ") + destino + QStringLiteral(" já cadastrado!"));
        edID_RAS_Destino->clear();
        btnDuplicar->setEnabled(false);
        return;
    }
    btnDuplicar->setEnabled(true);
}

void TfrmRAS_Duplicar::pesquisaFonte()
{
    const QString ref = pesquisaChave(PedidoPesquisa{.tabela = QStringLiteral("RAS"),
                                                     .campoChave = QStringLiteral("ID_RAS"),
                                                     .opcoes = opcoesPesquisaRegistro(ladoRAS())});
    edID_RAS_Fonte->setText(ref);
    carregaFonte();
    if (!ref.isEmpty() && edID_RAS_Destino->isEnabled())
        edID_RAS_Destino->setFocus();
}

void TfrmRAS_Duplicar::btnDuplicarClick()
{
    const QString fonte = edID_RAS_Fonte->text().trimmed();
    const QString destino = edID_RAS_Destino->text().trimmed();
    if (destino.isEmpty() || fonte.isEmpty() || m_rodando)
        return;
    ExecucaoUnica unica(QStringLiteral("TfrmRAS_Duplicar"));
    if (!unica.iniciada())
        return;
    m_rodando = true;
    btnDuplicar->setEnabled(false);
    ResultadoDuplicacao r = ResultadoDuplicacao::OrigemAusente;
    const bool ok = executaComAviso(
        QStringLiteral("DUPLICAR O REGISTRO NA TABELA"), QStringLiteral("uRAS_Duplicar"), [&] {
            EtapaProgresso barra(5,
                                 QStringLiteral("Duplicando RAS ") + fonte +
                                     QStringLiteral(" para ") + destino +
                                     QStringLiteral(", aguarde..."));
            PedidoDuplicacao p;
            p.origem = fonte;
            p.destino = destino;
            p.comPagamentos = cbRP->isChecked();
            p.recalculaPagamentos = [](QSqlDatabase db, const QString &id) {
                gravaValorPagoRAS(db, id);
            };
            p.etapa = [&](int n, const QString &texto) {
                barra.avanca(n, texto);
            };
            r = duplicaRegistro(DM().sqlCon.banco(), ladoRAS(), p);
        });
    m_rodando = false;
    btnDuplicar->setEnabled(true);
    if (!ok)
        return;
    if (r == ResultadoDuplicacao::DestinoExistente)
        mensagens().aviso(QStringLiteral("RAS Destino já existente!"));
    else if (r == ResultadoDuplicacao::Duplicado)
        mensagens().informacao(QStringLiteral("RAS duplicado com êxito!\rRef. Novo RAS: ") +
                               destino);
}

void TfrmRAS_Duplicar::closeEvent(QCloseEvent *e)
{
    if (m_rodando) {
        e->ignore();
        return;
    }
    RestauraPainelStatus();
    QWidget::closeEvent(e);
}

bool TfrmRAS_Duplicar::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == edID_RAS_Fonte) {
                carregaFonte();
                return true;
            }
            if (o == edID_RAS_Destino) {
                confereDestino();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
