/*
 * Builds the expense-type register on the generic register form: the code with its lookup button,
 * the description bound to DESCRICAO, and a commission field that the form handles itself. Typed
 * commission text is parsed into VR_COMISSAO on every keystroke. The stored value is shown
 * formatted again when the field is left, and the field is cleared on a new record or a reset.
 * Just before a save, the field text is parsed once more into the dataset. A flag is raised around
 * the form's own writes to the field, and the edit handler checks it.
 */
#include "billing/despesas/uDespesa.h"

#include "base/funcoes/Chaves.h"
#include "billing/despesas/Despesa_Regras.h"
#include "registers/partes/Adq_Vend_Regras.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmDespesa::TfrmDespesa(QWidget *parent)
    : FormCadastro(definicaoDespesa(), parent)
    , dbeID_Despesa(criaCampo(this, "dbeID_Despesa", 8))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeDescricao(criaCampo(this, "dbeDescricao", 50))
    , dbeVr_Comissao(criaCampo(this, "dbeVr_Comissao", 12))
{
    setObjectName(QStringLiteral("frmDespesa"));
    setWindowTitle(QStringLiteral(" Cadastro de Despesas"));
    btnPesquisa->setToolTip(QStringLiteral("Pesquisar Despesa"));
    dbeDescricao->setMaxLength(100);
    dbeVr_Comissao->setAlignment(Qt::AlignRight);

    // montaJanela places the code and its lookup button; the description and commission take rows
    // 1 and 2 below them, and row 3 takes up the spare height.
    QGridLayout *grade = montaJanela(dbeID_Despesa, btnPesquisa);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Valor Comissão:"), this), 2, 0);
    grade->addWidget(dbeVr_Comissao, 2, 1, Qt::AlignLeft);
    grade->setRowStretch(3, 1);
    // The clear button may be absent, so its tooltip is set only when it exists.
    if (btnLimpar)
        btnLimpar->setToolTip(QStringLiteral("Limpar Todos os Campos"));

    setTabOrder(dbeID_Despesa, btnPesquisa);
    setTabOrder(btnPesquisa, dbeDescricao);
    setTabOrder(dbeDescricao, dbeVr_Comissao);
    setTabOrder(dbeVr_Comissao, btnIncluir);

    defineCodigo(dbeID_Despesa, btnPesquisa, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    // The commission is typed as "1.234,56" and stored exactly.
    connect(dbeVr_Comissao, &QLineEdit::textEdited, this, [this](const QString &t) {
        // With no record loaded (state Vazio), typing is not passed to the controller.
        if (!m_mostrandoComissao && estado() != EstadoCadastro::Vazio)
            controle().altera(QStringLiteral("VR_COMISSAO"), valorDoTexto(t));
    });
    // Leaving the field replaces the typed text with the stored value formatted by textoValor, so
    // the field shows what was actually kept.
    connect(dbeVr_Comissao, &QLineEdit::editingFinished, this, [this] {
        if (estado() != EstadoCadastro::Vazio)
            mostraComissao();
    });
    aplicaEstilo();
}

void TfrmDespesa::btnIncluirClick()
{
    reinicia();
    // The next free code is put in the field and processed as if the user had typed it.
    const int proximo = GeraCod(QStringLiteral("DESPESA"), QStringLiteral("ID_DESPESA"));
    dbeID_Despesa->setText(QString::number(proximo));
    processaCodigo(dbeID_Despesa->text(), false);
}

PedidoPesquisa TfrmDespesa::pedidoPesquisa() const
{
    // Insert in the lookup opens this register through the main-menu item "Despesa1".
    return pesquisaDespesa(itemMenuPrincipal(QStringLiteral("Despesa1")));
}

void TfrmDespesa::mostraComissao()
{
    m_mostrandoComissao = true;
    dbeVr_Comissao->setText(textoValor(controle().valor(QStringLiteral("VR_COMISSAO"))));
    m_mostrandoComissao = false;
}

void TfrmDespesa::aoCarregar()
{
    // A loaded record fills the commission from the controller's VR_COMISSAO, under the guard
    // flag.
    mostraComissao();
}

void TfrmDespesa::aoNovo()
{
    m_mostrandoComissao = true;
    dbeVr_Comissao->clear();
    m_mostrandoComissao = false;
}

void TfrmDespesa::aoReiniciar()
{
    aoNovo();
}

void TfrmDespesa::antesDeGravar(ClientDataSet &cds)
{
    // The field text is parsed again here, so the saved value matches the text on screen even when
    // no keystroke reached the controller.
    cds.setValor(QStringLiteral("VR_COMISSAO"), valorDoTexto(dbeVr_Comissao->text()));
}

TfrmDespesa::~TfrmDespesa()
{
    // The fields lose the focus while they are destroyed, after this form's members: their
    // exit handlers must not run then.
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
}

#include "moc_uDespesa.cpp"
