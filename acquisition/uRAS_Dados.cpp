/*
 * Sets up the RAS editor: the shared record editor configured by a static profile, plus a button
 * on the operations page that imports the operation's value from the sibling product's freight
 * table. freteQuilom takes the reference, operation number and currency from the editor's fields
 * and calls freteDaOperacao. Database and abort errors go to executaComAviso's report; any other
 * Erro becomes a plain warning.
 */
#include "acquisition/uRAS_Dados.h"

#include "acquisition/RAS_Dados_Frete.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const PerfilEditor &perfilRAS()
{
    // Built once on first use and shared by every RAS editor; empregador turns on the employer
    // number of an operation.
    static const PerfilEditor p{
        .unidade = QStringLiteral("uRAS_Dados"),
        .nomeValorPagamentos = QStringLiteral("dbeVR_Pago"),
        .gravado = QStringLiteral("gravada"),
        .avisoValorPagamentos =
            QStringLiteral("Valor total do RAS não pode ser inferior ao valor pago!"),
        .empregador = true,
    };
    return p;
}

} // namespace

TfrmRAS_Dados::TfrmRAS_Dados(int modoRetificacao, QWidget *parent)
    : EditorRegistro(ladoRAS(), perfilRAS(), modoRetificacao, parent)
{
    // The button is parented to the value field's container and placed first among the operation
    // buttons.
    btnFrt_QUILOM = new QPushButton(QStringLiteral("Frete QUILOM"), dbeValor->parentWidget());
    btnFrt_QUILOM->setObjectName(QStringLiteral("btnFrt_QUILOM"));
    btnFrt_QUILOM->setToolTip(QStringLiteral("Importar o valor do frete collect do QUILOM"));
    m_botoesOperacao->insertWidget(0, btnFrt_QUILOM);
    connect(btnFrt_QUILOM, &QPushButton::clicked, this, &TfrmRAS_Dados::freteQuilom);
    // reinicia runs after the button exists so its enabled state follows the rest of the page.
    reinicia(); // the new button starts locked like the rest of the page
}

void TfrmRAS_Dados::operacaoMostrada(bool aditivo)
{
    // The freight import is off while an amendment operation is shown.
    btnFrt_QUILOM->setEnabled(!aditivo);
}

void TfrmRAS_Dados::freteQuilom()
{
    const QString ref = referencia();
    const QString numero = dbeID_Operacao->text().trimmed();
    // Without both a reference and an operation number the click does nothing and shows no
    // message.
    if (ref.isEmpty() || numero.isEmpty())
        return;
    FreteDI f;
    QString falta;
    if (!executaComAviso(QStringLiteral("LER O FRETE DO QUILOM"), m_perfil.unidade, [&] {
            try {
                // A non-numeric operation field gives toInt() 0, which finds no DIs and yields an
                // empty result.
                f = freteDaOperacao(banco(), ref, numero.toInt(), dbeID_Moeda->text());
            } catch (const ErroBanco &) {
                throw;
            } catch (const Abortar &) {
                throw;
            } catch (const Erro &e) {
                falta = e.texto(); // a missing INI, folder or table: said plainly
            }
        }))
        return;
    if (!falta.isEmpty()) {
        mensagens().aviso(falta);
        return;
    }
    // Each currency mismatch is shown as its own error before the value is touched.
    for (const QString &e : std::as_const(f.erros))
        mensagens().erro(e);
    // Only a positive sum replaces the value, e.g. 123450 cents is written as 1234.50 through
    // formataDinheiro; zero leaves the field as it was.
    if (f.soma > 0)
        dbeValor->setText(formataDinheiro(formataDecimal(f.soma, 2)));
}

#include "moc_uRAS_Dados.cpp"
