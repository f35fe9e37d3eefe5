/*
 * Builds the classification register window: a code and a description bound to the row, and four
 * Sim/Não radio groups that are filled and read by hand. aoCarregar sets each group from its flag
 * column, and antesDeGravar writes each group back before a save. Both walk grupos() and
 * colunasEnquadramento by the same index, so the two lists must keep the same order. A click on
 * any group marks the record changed, except while the window is empty.
 */
#include "registers/tabelas/uEnquadramento.h"

#include "registers/tabelas/Tabelas_Regras.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one titled box with a "Sim" button (id 0) and a "Não" button (id 1). The box and the
// group share `nome`, and the buttons are named `nome` plus their id, e.g. "rgModRC0" and
// "rgModRC1". The box goes into `destino`.
QButtonGroup *grupoSimNao(QWidget *pai, const char *nome, const QString &titulo, QLayout *destino)
{
    auto *caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QLatin1String(nome));
    auto *l = new QHBoxLayout(caixa);
    // The group is not a widget, so it cannot sit in the box's layout. It is parented to the
    // window instead, which keeps it alive as long as the window.
    auto *g = new QButtonGroup(pai);
    g->setObjectName(QLatin1String(nome));
    const QStringList itens = {QStringLiteral("Sim"), QStringLiteral("Não")};
    for (int i = 0; i < itens.size(); ++i) {
        auto *rb = new QRadioButton(itens[i], caixa);
        rb->setObjectName(QLatin1String(nome) + QString::number(i));
        // aoCarregar checks buttons 0 and 1, and antesDeGravar tests for id 0. Reordering `itens`
        // would swap every stored flag.
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    destino->addWidget(caixa);
    return g;
}

} // namespace

TfrmEnquadramento::TfrmEnquadramento(QWidget *parent)
    : FormCadastro(definicaoEnquadramento(), parent)
    , dbeID_Enquadramento(criaCampo(this, "dbeID_Enquadramento", 5))
    , btnPesquisa_Enquadramento(criaBotaoPesquisa(this, "btnPesquisa_Enquadramento"))
    , dbeDescricao(criaCampo(this, "dbeDescricao", 45))
{
    setObjectName(QStringLiteral("frmEnquadramento"));
    setWindowTitle(QStringLiteral(" Cadastro de Enquadramento"));
    dbeID_Enquadramento->setMaxLength(3);
    dbeDescricao->setMaxLength(60);

    auto *principal = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(dbeID_Enquadramento);
    linhaCodigo->addWidget(btnPesquisa_Enquadramento);
    linhaCodigo->addStretch();
    grade->addLayout(linhaCodigo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    esquerda->addLayout(grade);
    auto *flags = new QGridLayout;
    auto *c1 = new QVBoxLayout;
    auto *c2 = new QVBoxLayout;
    // Two groups go in each column: RC and Aquisição on the left, Venda and RPC on the right. This
    // layout order is independent of the order grupos() returns.
    rgModRC = grupoSimNao(this, "rgModRC", QStringLiteral("Indicador RC"), c1);
    rgModVenda = grupoSimNao(this, "rgModVenda", QStringLiteral("Módulo Venda"), c2);
    rgModAquisicao = grupoSimNao(this, "rgModAquisicao", QStringLiteral("Mód. Aquisição"), c1);
    rgModRPC = grupoSimNao(this, "rgModRPC", QStringLiteral("Módulo RPC"), c2);
    flags->addLayout(c1, 0, 0);
    flags->addLayout(c2, 0, 1);
    esquerda->addLayout(flags);
    esquerda->addStretch();
    principal->addLayout(esquerda, 1);
    auto *botoes = new QVBoxLayout;
    criaBotoes(botoes);
    botoes->addStretch();
    principal->addLayout(botoes);

    // The groups are not passed to liga. They reach the row only through aoCarregar and
    // antesDeGravar.
    defineCodigo(dbeID_Enquadramento, btnPesquisa_Enquadramento, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    // idClicked comes only from clicks, not from setChecked. The checks aoCarregar makes while
    // loading therefore never mark the record changed.
    for (QButtonGroup *g : grupos())
        connect(g, &QButtonGroup::idClicked, this, [this] {
            if (estado() != EstadoCadastro::Vazio)
                controle().marcaAlterado();
        });
    aplicaEstilo();
}

QList<QButtonGroup *> TfrmEnquadramento::grupos() const
{
    // The order of colunasEnquadramento.
    return {rgModRC, rgModVenda, rgModAquisicao, rgModRPC};
}

PedidoPesquisa TfrmEnquadramento::pedidoPesquisa() const
{
    return pesquisaEnquadramento();
}

void TfrmEnquadramento::btnIncluirClick()
{
    reinicia(false);
    esperaCodigoNovo();
    campoCodigo()->setFocus();
}

void TfrmEnquadramento::aoCarregar()
{
    const QList<QButtonGroup *> g = grupos();
    // A flag that flagSim reads as set checks button 0 ("Sim"); any other value checks button 1
    // ("Não"). Every group is left with exactly one button checked.
    for (int i = 0; i < g.size(); ++i)
        g[i]->button(flagSim(controle().valor(QLatin1String(colunasEnquadramento[i]))) ? 0 : 1)
            ->setChecked(true);
}

void TfrmEnquadramento::antesDeGravar(ClientDataSet &cds)
{
    // Item index minus one: "Sim" -1, "Não" 0. A group never chosen in this window stores "Não"
    // rather than a value outside -1/0.
    const QList<QButtonGroup *> g = grupos();
    // A checked "Sim" gives id 0, so valorFlag(true) is stored. Both "Não" (id 1) and an unchecked
    // group (id -1) give valorFlag(false).
    for (int i = 0; i < g.size(); ++i)
        cds.setValor(QLatin1String(colunasEnquadramento[i]), valorFlag(g[i]->checkedId() == 0));
}

#include "moc_uEnquadramento.cpp"
