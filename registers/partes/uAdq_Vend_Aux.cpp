/*
 * A modal dialog that shows and saves the operator and two managers of one ADQ_VEND row, found by
 * the key it was built with. The constructor lays out the three lists, fills them from
 * listasAuxiliares and preselects the row's stored names, all inside executaComAviso. Salvar
 * writes the three list texts through gravaAuxiliares and keeps the dialog open. Sair closes it
 * through reject without writing anything.
 */
#include "registers/partes/uAdq_Vend_Aux.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "registers/partes/Adq_Vend_Regras.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each list is sized for at least 30 characters, so long names are not cut in the closed box.
QComboBox *criaLista(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumContentsLength(30);
    return c;
}

// The first item equal to the trimmed stored name; nothing when blank or not offered.
void seleciona(QComboBox *lista, const QVariant &valor)
{
    // A null value and a blank name both end at index -1, which means no selection. For example, a
    // stored " ANA " is trimmed to "ANA"; findText returns its position, or -1 when the list does
    // not offer it, which also leaves the list empty.
    const QString nome = valor.isNull() ? QString() : valor.toString().trimmed();
    lista->setCurrentIndex(nome.isEmpty() ? -1 : lista->findText(nome));
}

} // namespace

TfrmAdq_Vend_Aux::TfrmAdq_Vend_Aux(const QVariant &codigo, QWidget *parent)
    : QDialog(parent)
    , cbOperador(criaLista(this, "cbOperador"))
    , cbGestor1(criaLista(this, "cbGestor1"))
    , cbGestor2(criaLista(this, "cbGestor2"))
    , btnSalvar(new QPushButton(QStringLiteral("&Salvar"), this))
    , btnSair(new QPushButton(QStringLiteral("Sai&r"), this))
    , lbFinalidade(new QLabel(QStringLiteral("Operador e gestores responsáveis por este "
                                             "cliente, usados no Relatório Mensal de "
                                             "Comissões. Sair fecha sem alterar."),
                              this))
    , m_codigo(codigo)
{
    setObjectName(QStringLiteral("frmAdq_Vend_Aux"));
    setWindowTitle(QStringLiteral(" Dados Auxiliares"));
    setModal(true);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Push buttons in a QDialog are auto-default, so Enter would press the focused one; turning
    // this off keeps Enter from saving or closing by accident.
    for (QPushButton *b : {btnSalvar, btnSair}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }

    auto *principal = new QVBoxLayout(this);
    // The dialog comes up by itself when the register closes: it says what it asks for.
    lbFinalidade->setObjectName(QStringLiteral("lbFinalidade"));
    lbFinalidade->setWordWrap(true);
    principal->addWidget(lbFinalidade);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Operador:"), this), 0, 0);
    grade->addWidget(cbOperador, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Gestor 1:"), this), 1, 0);
    grade->addWidget(cbGestor1, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Gestor 2:"), this), 2, 0);
    grade->addWidget(cbGestor2, 2, 1);
    principal->addLayout(grade);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    principal->addLayout(botoes);
    // Tab goes down the three lists in screen order and then to the buttons.
    setTabOrder(cbOperador, cbGestor1);
    setTabOrder(cbGestor1, cbGestor2);
    setTabOrder(cbGestor2, btnSalvar);
    setTabOrder(btnSalvar, btnSair);

    // Wrapped in a lambda because btnSalvarClick returns a bool that the click ignores.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    executaComAviso(
        QStringLiteral("ABRIR OS DADOS AUXILIARES"), QStringLiteral("uAdq_Vend_Aux"), [this] {
            // The one gestores list fills both manager boxes, so either manager can be any of the
            // same people.
            QSqlDatabase db = bancoConectado();
            const ListasAuxiliares listas = listasAuxiliares(db);
            cbOperador->addItems(listas.operadores);
            cbGestor1->addItems(listas.gestores);
            cbGestor2->addItems(listas.gestores);
            Consulta c(db,
                       QStringLiteral("SELECT OPERADOR, GESTOR1, GESTOR2 FROM ADQ_VEND "
                                      "WHERE ID_ADQ_VEND = :codigo"));
            c.bind(QStringLiteral("codigo"), m_codigo);
            c.executa();
            // When no row has this key, all three lists get a null value and end with no
            // selection.
            const bool achou = c.proximo();
            seleciona(cbOperador, achou ? c.valor(0) : QVariant());
            seleciona(cbGestor1, achou ? c.valor(1) : QVariant());
            seleciona(cbGestor2, achou ? c.valor(2) : QVariant());
        });
    AplicaEstilo(this, sessao().sTipoComp);
}

// A list with no selection passes an empty currentText. The boolean from executaComAviso is
// returned as the result.
bool TfrmAdq_Vend_Aux::btnSalvarClick()
{
    return executaComAviso(
        QStringLiteral("GRAVAR O REGISTRO NA TABELA"), QStringLiteral("uAdq_Vend_Aux"), [this] {
            gravaAuxiliares(bancoConectado(),
                            m_codigo,
                            cbOperador->currentText(),
                            cbGestor1->currentText(),
                            cbGestor2->currentText());
        });
}

#include "moc_uAdq_Vend_Aux.cpp"
