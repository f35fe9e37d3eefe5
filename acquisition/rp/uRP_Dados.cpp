/*
 * Builds the RP editor from the shared payments form, filled in for the RAS side. telaRP gives its
 * widget names, labels and list titles. servicosRP gives the key generation, the paid-value
 * storage and the removal from lots. Both are built anew for each constructed form.
 */
#include "acquisition/rp/uRP_Dados.h"

#include "acquisition/uDM2.h"
#include "batches/nucleo/LoteDigitado.h"

namespace {

TelaPagamentos telaRP()
{
    return TelaPagamentos{
        .nomeForm = QStringLiteral("frmRP_Dados"),
        .titulo = QStringLiteral(" RP (Registro de Pagamento)"),
        .sufixoLinha = QStringLiteral("Pagto"),
        .valorLinha = QStringLiteral("dbeVr_Pago"),
        .exteriorLinha = QStringLiteral("dbeVr_Pago_Ext"),
        .rotuloValor = QStringLiteral("Valor Pago: "),
        .rotuloExterior = QStringLiteral("Vr.Rec.Mant.Exterior: "),
        .tituloDataLista = QStringLiteral("Data Pagto "),
        .tituloValorLista = QStringLiteral("Valor Pago"),
        .tituloExteriorLista = QStringLiteral("Vr.Pago Rec. Mant. Exterior"),
    };
}

EditorPagamentos::Servicos servicosRP()
{
    // novaChave relies on novaChaveRP's defaults (today, the program's random draw, the draw
    // bound); gravaValorPago stores only VR_PAGO of the RAS and drops the returned value.
    return EditorPagamentos::Servicos{
        .novaChave = [](QSqlDatabase db) { return novaChaveRP(db); },
        .gravaValorPago = [](QSqlDatabase db,
                             const QString &idRas) { gravaValorPagoRAS(db, idRas); },
        .nosLotes = excluiDosLotes,
    };
}

} // namespace

TfrmRP_Dados::TfrmRP_Dados(int modoRetificacao, QWidget *parent)
    : FormPagamentos(ladoRAS(), telaRP(), modoRetificacao, servicosRP(), parent)
{
}

#include "moc_uRP_Dados.cpp"
