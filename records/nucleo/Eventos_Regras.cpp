/*
 * Turns a side of the batch (LadoLote) into the class names and object names its events act on,
 * and answers the small yes/no questions the event wiring asks. Both lookup tables are
 * function-local statics, built once on the first call and chosen by lado.venda, so a caller may
 * keep the returned references for the program's life. The closing lists read every control name
 * through controlesPagamento, so a renamed control changes in one place.
 */
#include "records/nucleo/Eventos_Regras.h"

const FormsServidos &formsServidos(const LadoLote &lado)
{
    // The sale side (venda) gets the RVS set and every other side the RAS set; the members point
    // at string literals, so the pointers never dangle.
    static const FormsServidos ras{
        "TfrmRAS_Aditivo", "TfrmRAS_Aditivo_Registro", "TfrmRP_Dados", "TfrmRAS_RP_Registro"};
    static const FormsServidos rvs{
        "TfrmRVS_Aditivo", "TfrmRVS_Aditivo_Registro", "TfrmRVS_RF_Dados", "TfrmRVS_RF_Registro"};
    return lado.venda ? rvs : ras;
}

AlvoOperacao alvoOperacao(bool editorAberto, bool registroAberto)
{
    // The editor wins when both forms are open: (true, true) gives EditorAditivo and (false,
    // false) gives Nenhum.
    if (editorAberto)
        return AlvoOperacao::EditorAditivo;
    return registroAberto ? AlvoOperacao::RegistroAditivo : AlvoOperacao::Nenhum;
}

bool registrarHabilitado(const QVariant &aditivo, const QVariant &nrAditivo)
{
    // The ok flag separates a real -1 from a null or non-numeric value. Those leave numero false,
    // so only a value that converts to -1 qualifies. A registry number of only spaces counts as
    // absent.
    bool numero = false;
    const int marca = aditivo.toInt(&numero);
    return numero && marca == -1 && nrAditivo.toString().trimmed().isEmpty();
}

namespace {

ControlesPagamento montaControles(const LadoLote &lado,
                                  const QString &valor,
                                  const QString &exterior,
                                  const QString &sufixoLinha)
{
    // The reference field takes the record's sigla and every other name takes the payment sigla;
    // with sp "RP" this gives dbgRP_Dados and btnIncluir_RP. The row buttons use sufixoLinha
    // instead.
    const QString &sp = lado.siglaPagamento;
    return ControlesPagamento{
        .referencia = QStringLiteral("edID_") + lado.sigla,
        .operacao = QStringLiteral("dbeID_Operacao_") + sp,
        .valor = valor,
        .exterior = exterior,
        .grade = QStringLiteral("dbg") + sp + QStringLiteral("_Dados"),
        .incluirLinha = QStringLiteral("btnIncluir_") + sufixoLinha,
        .salvarLinha = QStringLiteral("btnSalvar_") + sufixoLinha,
        .excluirLinha = QStringLiteral("btnExcluir_") + sufixoLinha,
        .incluir = QStringLiteral("btnIncluir_") + sp,
        .excluir = QStringLiteral("btnExcluir_") + sp,
        .cancelar = QStringLiteral("btnCancelar_") + sp,
    };
}

} // namespace

const ControlesPagamento &controlesPagamento(const LadoLote &lado)
{
    // The statics are built from ladoRAS() and ladoRVS(), not from the caller's lado, which only
    // chooses between them through venda.
    static const ControlesPagamento rp = montaControles(ladoRAS(),
                                                        QStringLiteral("dbeVr_Pago"),
                                                        QStringLiteral("dbeVr_Pago_Ext"),
                                                        QStringLiteral("Pagto"));
    static const ControlesPagamento rf = montaControles(ladoRVS(),
                                                        QStringLiteral("dbeVr_Fatura"),
                                                        QStringLiteral("dbeVr_Exterior"),
                                                        QStringLiteral("Fatura"));
    return lado.venda ? rf : rp;
}

QStringList fechadosAposPagamento(const LadoLote &lado, bool temLinhas, bool retificacao)
{
    const ControlesPagamento &c = controlesPagamento(lado);
    QStringList fechados;
    // Rectification appends its names, skipping those already present, so operacao and
    // excluirLinha appear once. For example, temLinhas false with retificacao true gives the 5
    // names above plus 4 new ones, 9 in all.
    if (!temLinhas)
        fechados << c.operacao << c.valor << c.exterior << c.salvarLinha << c.excluirLinha;
    if (retificacao)
        for (const QString &n :
             {c.incluir, c.excluir, c.cancelar, c.operacao, c.incluirLinha, c.excluirLinha})
            if (!fechados.contains(n))
                fechados << n;
    return fechados;
}

QStringList fechadosAposLinha(const LadoLote &lado, const QString &operacao, bool inserindo)
{
    // An empty list means nothing closes: a row with an operation, or one being inserted, keeps
    // its controls. An operation of only blanks counts as none.
    if (!operacao.trimmed().isEmpty() || inserindo)
        return {};
    const ControlesPagamento &c = controlesPagamento(lado);
    return {c.operacao, c.valor, c.exterior, c.grade, c.salvarLinha, c.excluirLinha};
}

QString erroOperacaoNaoEncontrada(const QString &numero)
{
    // The number is trimmed, so " 7 " reads "Operação 7 não encontrada!".
    return QStringLiteral("Operação ") + numero.trimmed() + QStringLiteral(" não encontrada!");
}
