/*
 * Configures the shared payments editor for the RF invoicings of an RVS. telaRF supplies the
 * captions and widget names, servicosRF supplies the three database hooks, and the constructor
 * hands both to FormPagamentos together with the RVS side. The draw function given to the
 * constructor ends up inside the key hook, so every new RF key is drawn through it.
 */
#include "sales/rf/uRVS_RF_Dados.h"

#include "batches/nucleo/LoteDigitado.h"
#include "platform/Ambiente.h"
#include "records/nucleo/DadosRegistro.h"

namespace {

TelaPagamentos telaRF()
{
    return TelaPagamentos{
        .nomeForm = QStringLiteral("frmRVS_RF_Dados"),
        .titulo = QStringLiteral(" RF (Registro de Faturamento)"),
        .sufixoLinha = QStringLiteral("Fatura"),
        .valorLinha = QStringLiteral("dbeVr_Fatura"),
        .exteriorLinha = QStringLiteral("dbeVr_Exterior"),
        .rotuloValor = QStringLiteral("Valor Faturado: "),
        .rotuloExterior = QStringLiteral("Vr.Mantido no Exterior: "),
        .tituloDataLista = QStringLiteral("Data Fat."),
        .tituloValorLista = QStringLiteral("Valor Faturado"),
        .tituloExteriorLista = QStringLiteral("Vr.Mantido no Exterior"),
        .nomeTotal = QStringLiteral("dbeVr_Total"),
        .nomeNumero = QStringLiteral("dbeNr_RF"),
        .tituloNumeroLista = QStringLiteral("Nº Reg. RF"),
        .rotuloLinhas = QStringLiteral("Faturamentos Cadastrados neste RF:"),
        .cobrancaSoMarca = true,
        .teclasSeguemBotoes = true,
    };
}

} // namespace

// The draw function is moved into the key lambda, so one callable serves every call of novaChave
// for the life of the services.
EditorPagamentos::Servicos servicosRF(std::function<quint32()> sorteio)
{
    return EditorPagamentos::Servicos{
        .novaChave =
            [sorteio = std::move(sorteio)](QSqlDatabase db) {
                // The date is read from agora() at each key request, not once when the services
                // are built.
                return novaChavePagamento(db, ladoRVS(), agora().date(), sorteio);
            },
        .gravaValorPago = [](QSqlDatabase db,
                             const QString &idRvs) { gravaValorPagamentos(db, ladoRVS(), idRvs); },
        .nosLotes = excluiDosLotes,
    };
}

// modoRetificacao goes to the base unchanged; the draw function is moved into the services before
// the base is constructed.
TfrmRVS_RF_Dados::TfrmRVS_RF_Dados(int modoRetificacao,
                                   std::function<quint32()> sorteio,
                                   QWidget *parent)
    : FormPagamentos(ladoRVS(), telaRF(), modoRetificacao, servicosRF(std::move(sorteio)), parent)
{
}

#include "moc_uRVS_RF_Dados.cpp"
