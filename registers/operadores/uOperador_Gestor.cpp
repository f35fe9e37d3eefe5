/*
 * Builds the operators and managers register on the shared FormCadastro frame: a name field with a
 * search button and three role check boxes. The frame drives each record and calls back here.
 * aoReiniciar and aoNovo clear the boxes. aoCarregar sets them from the loaded row through
 * papeisDaLinha. antesDeGravar writes them into the row through gravaPapeis before the save. The
 * boxes are not bound to the data set, so these hooks are the only path between them and the row.
 */
#include "registers/operadores/uOperador_Gestor.h"

#include "registers/operadores/Operador_Gestor_Regras.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOperador_Gestor::TfrmOperador_Gestor(QWidget *parent)
    : FormCadastro(definicaoOperadorGestor(), parent)
    , dbeNome(criaCampo(this, "dbeNome", 40))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , gbTipo(new QGroupBox(this))
    , cbGestor(new QCheckBox(QStringLiteral("Gestor"), gbTipo))
    , cbOperador(new QCheckBox(QStringLiteral("Operador"), gbTipo))
    , cbClassificador(new QCheckBox(QStringLiteral("Classificador"), gbTipo))
{
    setObjectName(QStringLiteral("frmOperador_Gestor"));
    setWindowTitle(QStringLiteral(" Operador / Gestor"));
    dbeNome->setMaxLength(60);
    gbTipo->setObjectName(QStringLiteral("gbTipo"));
    cbGestor->setObjectName(QStringLiteral("cbGestor"));
    cbOperador->setObjectName(QStringLiteral("cbOperador"));
    cbClassificador->setObjectName(QStringLiteral("cbClassificador"));
    // Every typed letter in capitals.
    connect(dbeNome, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText moves the cursor to the end, so its position is kept and restored; typing in the
        // middle of a name stays in place. textEdited fires only on user edits, so the setText
        // here does not retrigger the handler.
        const int pos = dbeNome->cursorPosition();
        dbeNome->setText(t.toUpper());
        dbeNome->setCursorPosition(pos);
    });

    auto *principal = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Nome:"), this), 0, 0);
    auto *linhaNome = new QHBoxLayout;
    linhaNome->addWidget(dbeNome, 1);
    linhaNome->addWidget(btnPesquisa);
    grade->addLayout(linhaNome, 0, 1);
    principal->addLayout(grade);
    auto *tipos = new QHBoxLayout(gbTipo);
    tipos->addWidget(cbGestor);
    tipos->addWidget(cbOperador);
    tipos->addWidget(cbClassificador);
    principal->addWidget(gbTipo);
    auto *botoes = new QHBoxLayout;
    criaBotoes(botoes, false);
    principal->addLayout(botoes);
    principal->addStretch();

    setTabOrder(dbeNome, btnPesquisa);
    setTabOrder(btnPesquisa, cbGestor);
    setTabOrder(cbGestor, cbOperador);
    setTabOrder(cbOperador, cbClassificador);
    setTabOrder(cbClassificador, btnIncluir);

    defineCodigo(dbeNome, btnPesquisa, cbGestor);
    for (QCheckBox *c : {cbGestor, cbOperador, cbClassificador})
        connect(c, &QCheckBox::clicked, this, [this] {
            // With no record open a click has nothing to save. Otherwise the frame is told the
            // record changed, since the boxes are not tied to the data set.
            if (estado() != EstadoCadastro::Vazio)
                controle().marcaAlterado();
        });
    aplicaEstilo();
}

PedidoPesquisa TfrmOperador_Gestor::pedidoPesquisa() const
{
    return pesquisaOperadorGestor();
}

void TfrmOperador_Gestor::desmarca()
{
    for (QCheckBox *c : {cbGestor, cbOperador, cbClassificador})
        c->setChecked(false);
}

void TfrmOperador_Gestor::aoReiniciar()
{
    // Resetting the form leaves no role from the previous record checked.
    desmarca();
}

void TfrmOperador_Gestor::aoNovo()
{
    desmarca();
}

void TfrmOperador_Gestor::aoCarregar()
{
    const PapeisOperador p = papeisDaLinha(controle().cds());
    cbGestor->setChecked(p.gestor);
    cbOperador->setChecked(p.operador);
    cbClassificador->setChecked(p.classificador);
}

void TfrmOperador_Gestor::antesDeGravar(ClientDataSet &cds)
{
    // Values are passed in PapeisOperador field order; swapping two would store a role under the
    // wrong column.
    gravaPapeis(cds,
                {cbGestor->isChecked(), cbOperador->isChecked(), cbClassificador->isChecked()});
}

#include "moc_uOperador_Gestor.cpp"
