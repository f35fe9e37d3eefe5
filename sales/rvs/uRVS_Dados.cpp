/*
 * Gives the sale-side EditorRegistro its RVS profile: the unit name, the value field, the saved
 * flag and the warning for an RVS total below the invoiced value.
 */
#include "sales/rvs/uRVS_Dados.h"

namespace {

const PerfilEditor &perfilRVS()
{
    // The profile is built once and shared by every RVS editor; empregador is false for this side.
    static const PerfilEditor p{
        .unidade = QStringLiteral("uRVS_Dados"),
        .nomeValorPagamentos = QStringLiteral("dbeVr_Fatura"),
        .gravado = QStringLiteral("gravado"),
        .avisoValorPagamentos =
            QStringLiteral("Valor total do RVS não pode ser inferior ao valor faturado!"),
        .empregador = false,
    };
    return p;
}

} // namespace

TfrmRVS_Dados::TfrmRVS_Dados(int modoRetificacao, QWidget *parent)
    : EditorRegistro(ladoRVS(), perfilRVS(), modoRetificacao, parent)
{
}

#include "moc_uRVS_Dados.cpp"
