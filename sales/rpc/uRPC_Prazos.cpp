/*
 * Builds a small window that takes an RPC reference, reads that RPC's reference year and
 * registration deadline, and shows them in two display boxes. Leaving the reference field and
 * choosing an RPC in the lookup both end in verifica, which reads through executaComAviso. On a
 * failed read, an unknown RPC or a year not above zero, verifica leaves both boxes as they were.
 * The window deletes itself when closed, and its destructor restores the status panel.
 */
#include "sales/rpc/uRPC_Prazos.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Calendario.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "records/nucleo/Prazos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_mantemCaixa is read once from the settings. When it is false, the reference field is switched
// to capitals as it is typed; otherwise it keeps the case typed.
TfrmRPC_Prazos::TfrmRPC_Prazos(QWidget *parent)
    : QWidget(parent)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setObjectName(QStringLiteral("frmRPC_Prazos"));
    setWindowTitle(QStringLiteral(" Verificar Prazos - RPC"));
    // Closing the window, including through Sair, destroys it, so the destructor runs each time
    // the window is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    edID_RPC = new QLineEdit(this);
    edID_RPC->setObjectName(QStringLiteral("edID_RPC"));
    edID_RPC->setMaxLength(20);
    RecusaCaracteresInvalidos(edID_RPC);
    btnPesquisa_RPC = BotaoPesquisa(this, QStringLiteral("btnPesquisa_RPC"));
    btnPesquisa_RPC->setToolTip(QStringLiteral("Pesquisar RPC"));
    btnPesquisa_RPC->setMaximumWidth(30);
    edAno_Apuracao = CaixaLeitura(this, "edAno_Apuracao");
    // The deadline box is drawn in red.
    edData_Limite = CaixaLeitura(this, "edData_Limite", QStringLiteral("color: rgb(255, 0, 0); "));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    raiz->addLayout(g);
    auto *rotulo = new QLabel(QStringLiteral("Referência RPC:"), this);
    rotulo->setBuddy(edID_RPC);
    g->addWidget(rotulo, 0, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(edID_RPC);
    h->addWidget(btnPesquisa_RPC);
    g->addLayout(h, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Ano de Apuração:"), this), 1, 0);
    g->addWidget(edAno_Apuracao, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Limite Registro:"), this), 2, 0);
    g->addWidget(edData_Limite, 2, 1);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btnSair);
    raiz->addLayout(b);
    resize(360, 150);

    connect(edID_RPC, &QLineEdit::editingFinished, this, &TfrmRPC_Prazos::verifica);
    connect(btnPesquisa_RPC, &QPushButton::clicked, this, &TfrmRPC_Prazos::pesquisa);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    if (!m_mantemCaixa)
        MaiusculasAoDigitar(edID_RPC);
    AplicaEstilo(this, sessao().sTipoComp);
}

TfrmRPC_Prazos::~TfrmRPC_Prazos()
{
    RestauraPainelStatus();
}

void TfrmRPC_Prazos::verifica()
{
    // The reference is trimmed, so surrounding spaces do not cause a mismatch; an empty field
    // gives no error and changes nothing.
    const QString ref = edID_RPC->text().trimmed();
    if (ref.isEmpty())
        return;
    std::optional<PrazoRPCLido> p;
    // When executaComAviso reports failure, the method stops, and the year and date boxes keep the
    // earlier values.
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                         QStringLiteral("uRPC_Prazos"),
                         [&] { p = lePrazoRPC(bancoConectado(), ref); }))
        return;
    if (!p) {
        // Both boxes keep the previous check's values.
        mensagens().erro(QStringLiteral("RPC ") + ref + QStringLiteral(" não encontrado!"));
        edID_RPC->setFocus();
        return;
    }
    if (p->anoApuracao <= 0)
        return; // no reference year: nothing to show, the previous values stay
    edAno_Apuracao->setText(QString::number(p->anoApuracao));
    // A year with no deadline shows the year and clears the date box.
    edData_Limite->setText(p->limite ? DataTexto(*p->limite) : QString());
}

void TfrmRPC_Prazos::pesquisa()
{
    const QString ref = pesquisaChave(PedidoPesquisa{
        .tabela = QStringLiteral("RPC"),
        .campoChave = QStringLiteral("ID_RPC"),
        .opcoes = {{QStringLiteral("Código do RPC"), QStringLiteral("ID_RPC")},
                   {QStringLiteral("Cod.Vendedor"), QStringLiteral("ID_VENDEDOR")},
                   {QStringLiteral("Cod.Pres.Comercial"), QStringLiteral("ID_PRESENCA")},
                   {QStringLiteral("Nº de Registro do RPC"), QStringLiteral("NR_RPC")},
                   {QStringLiteral("Ano de Apuração"), QStringLiteral("ANO_APURACAO")}}});
    if (ref.isEmpty())
        return;
    edID_RPC->setText(ref);
    // setText does not emit editingFinished, so the check is called directly.
    verifica();
}

#include "moc_uRPC_Prazos.cpp"
