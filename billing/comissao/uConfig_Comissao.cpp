/*
 * Shows the commission values in a modal dialog with one right-aligned line edit per entry of
 * camposComissao(), each named from the nomes table by the same index. The first show reads the
 * stored values once, pads them to one per field and writes their text into the fields. Typing in
 * a field marks it as edited. Save parses only the marked fields and stops at the first one it
 * cannot parse. Otherwise it writes the whole list, then makes that list the stored copy and shows
 * it again. abreConfigComissao opens the dialog and blocks until it closes.
 */
#include "billing/comissao/uConfig_Comissao.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "billing/nucleo/Config_Comissao_Regras.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Object names by position: the constructor gives its i-th field nomes[i], so the order here
// follows camposComissao().
const char *const nomes[] = {"dbeVr_Lcto",
                             "dbeVr_Homologacao",
                             "dbeVr_Despesa",
                             "dbeVr_BD",
                             "dbePerc_Operador",
                             "dbePerc_Gestor1",
                             "dbePerc_Gestor2"};

} // namespace

TfrmConfig_Comissao::TfrmConfig_Comissao(QWidget *parent)
    : QDialog(parent)
    , btnSalvar(BotaoTexto(this, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar")))
    , btnSair(BotaoTexto(this, QStringLiteral("btnSair"), QStringLiteral("Sai&r")))
{
    setObjectName(QStringLiteral("frmConfig_Comissao"));
    setWindowTitle(QStringLiteral(" Configurações - Valores para Comissão"));
    setModal(true);
    auto *principal = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QList<CampoComissao> &defs = camposComissao();
    for (int i = 0; i < defs.size(); ++i) {
        QLineEdit *e = CaixaTexto(this, QLatin1String(nomes[i]));
        e->setToolTip(QString::fromUtf8(defs[i].dica));
        e->setAlignment(Qt::AlignRight);
        // Wide enough for the largest formatted value, plus a small margin.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) +
                           12);
        form->addRow(new QLabel(QString::fromUtf8(defs[i].rotulo), this), e);
        campos << e;
        m_editados << false;
        // textEdited fires only for user typing, not for setText, so the values that mostra writes
        // never mark a field.
        connect(e, &QLineEdit::textEdited, this, [this, i] { m_editados[i] = true; });
    }
    principal->addLayout(form);
    auto *botoes = new QHBoxLayout;
    // Neither button becomes the default button that Enter would press while the focus is in a
    // field.
    btnSalvar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    principal->addLayout(botoes);
    // Tab goes through the fields in definition order, then to Salvar, then to Sair.
    for (int i = 1; i < campos.size(); ++i)
        setTabOrder(campos[i - 1], campos[i]);
    setTabOrder(campos.last(), btnSalvar);
    setTabOrder(btnSalvar, btnSair);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    AplicaEstilo(this, sessao().sTipoComp);
}

void TfrmConfig_Comissao::carrega()
{
    // The read may return fewer values than there are fields, or none; the padding below covers
    // both cases.
    executaComAviso(QStringLiteral("ABRIR A TABELA"), QStringLiteral("uConfig_Comissao"), [this] {
        m_valores = leValoresComissao(bancoConectado());
    });
    // For example, five values read and seven fields: two null QVariants are appended, and mostra
    // passes them to textoComissao like any other value.
    while (m_valores.size() < campos.size())
        m_valores << QVariant();
    mostra();
}

void TfrmConfig_Comissao::mostra()
{
    for (int i = 0; i < campos.size(); ++i) {
        campos[i]->setText(textoComissao(m_valores[i]));
        // Clearing the flag means a later save parses only what the user typed after this display.
        m_editados[i] = false;
    }
}

void TfrmConfig_Comissao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Loading happens on the first show only; showing the dialog again keeps the values on screen.
    if (m_carregado)
        return;
    m_carregado = true;
    carrega();
    campos.first()->setFocus();
}

bool TfrmConfig_Comissao::btnSalvarClick()
{
    const QList<CampoComissao> &defs = camposComissao();
    // Starts from the stored copy, so unmarked fields are written back unchanged.
    QVariantList valores = m_valores;
    // Untouched fields keep their stored value exactly (the percentages have four places).
    for (int i = 0; i < campos.size(); ++i) {
        if (!m_editados[i])
            continue;
        const std::optional<QVariant> v = valorComissaoDoTexto(campos[i]->text(), defs[i].escala);
        if (!v) {
            // chopped(1) drops the label's last character before it goes into the message.
            mensagens().aviso(QStringLiteral("Valor inválido: ") +
                              QString::fromUtf8(defs[i].rotulo).chopped(1));
            campos[i]->setFocus();
            // Nothing is written: values already parsed for earlier fields are discarded along
            // with this one.
            return false;
        }
        valores[i] = *v;
    }
    // On a write failure, m_valores and the edit flags stay as they were, so the typed text
    // remains on screen and can be saved again.
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"),
                         QStringLiteral("uConfig_Comissao"),
                         [&] { gravaValoresComissao(bancoConectado(), valores); }))
        return false;
    // Only after a successful write does the list become the stored copy; mostra then reformats
    // the fields and clears every edit flag.
    m_valores = valores;
    mostra();
    MostraStatus(QStringLiteral("Configurações gravadas com êxito!"));
    return true;
}

void abreConfigComissao()
{
    // The dialog lives on the stack, and exec() returns only when it closes.
    TfrmConfig_Comissao f;
    f.exec();
}

#include "moc_uConfig_Comissao.cpp"
