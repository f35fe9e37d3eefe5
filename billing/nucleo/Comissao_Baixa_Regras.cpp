/*
 * Lists a provider's invoices and records the amounts received on them. validaFiltroPagamentos
 * should pass before carregaPagamentosNF runs. Each loaded row keeps the amount it was read with
 * in valorPagoLido. propoeValor and the caller's edits set valorPago and alterada.
 * aplicaPagamentosNF hands only the changed rows to gravaValoresPagos, together with the amount
 * each was read with, then updates the rows from what that call reports.
 */
#include "billing/nucleo/Comissao_Baixa_Regras.h"

#include "billing/nucleo/OperacoesNF.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"

namespace {

// Amounts are compared as whole cents at scale 2. Whatever decimalDoValor yields no value for
// counts as 0, which is how a null amount ends up treated as 0 by the callers.
qint64 centavos(const QVariant &v)
{
    return decimalDoValor(v, 2).value_or(0);
}

} // namespace

// Only one valid date does not make a period. So an empty client with just a start date is
// refused, the same as no criteria at all.
QString validaFiltroPagamentos(const FiltroPagamentosNF &f)
{
    const QString cliente = f.cliente.trimmed();
    const bool periodo = f.inicial.isValid() && f.final.isValid();
    if (cliente.isEmpty() && !periodo)
        return QStringLiteral("Por favor selecione um dos critérios de pesquisa!");
    bool ok = true;
    if (!cliente.isEmpty())
        cliente.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("<Cliente não encontrado>");
    return {};
}

QList<LinhaPagamentoNF>
carregaPagamentosNF(QSqlDatabase db, const FiltroPagamentosNF &f, const QDate &hoje)
{
    QStringList cond;
    const QString cliente = f.cliente.trimmed();
    const bool periodo = f.inicial.isValid() && f.final.isValid();
    if (!cliente.isEmpty())
        cond << QStringLiteral("N.ID_CLIENTE = :cli");
    // The date range is always applied. With no full period, the binds below use a fixed start and
    // `hoje`, so a client alone lists all of that client's invoices up to today.
    cond << QStringLiteral("(N.DATA_NF BETWEEN :ini AND :fim)");
    if (!f.zerados)
        // An invoice with a balance, or with no amount received unless its value is 0: an
        // invoice of 0,00 has nothing to receive and its balance is zero.
        cond << QStringLiteral("(((N.VALOR - N.VALOR_PAGO) > 0) OR (N.VALOR_PAGO IS NULL AND "
                               "(N.VALOR IS NULL OR N.VALOR <> 0)))");
    Consulta c(db,
               QStringLiteral("SELECT N.ID_NF, N.NR_NF, N.ID_CLIENTE, C.NOME, N.DATA_NF, N.VALOR, "
                              "N.VALOR_PAGO FROM NF N LEFT JOIN ADQ_VEND C ON C.ID_ADQ_VEND = "
                              "N.ID_CLIENTE WHERE ") +
                   cond.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY N.ID_NF"));
    if (!cliente.isEmpty())
        c.bind(QStringLiteral("cli"), cliente.toLongLong());
    c.bind(QStringLiteral("ini"), periodo ? f.inicial : QDate(2016, 1, 1));
    c.bind(QStringLiteral("fim"), periodo ? f.final : hoje);
    c.executa();
    QList<LinhaPagamentoNF> linhas;
    while (c.proximo()) {
        LinhaPagamentoNF l;
        l.idNF = c.valor(0).toLongLong();
        l.numero = c.valor(1).toString().trimmed();
        l.cliente = c.valor(2);
        l.nomeCliente = c.valor(3).toString();
        l.data = c.valor(4).toDate();
        l.valor = c.valor(5);
        l.valorPago = c.valor(6);
        // The amount as read is kept apart from the editable one, so the apply can tell whether
        // another user changed it since the load.
        l.valorPagoLido = l.valorPago;
        linhas << l;
    }
    return linhas;
}

bool propoeValor(LinhaPagamentoNF &linha)
{
    // An amount already entered (non-zero cents) is left alone and false is returned. For example,
    // a row with 0,00 received gets the invoice's value and is marked changed.
    if (!linha.valorPago.isNull() && centavos(linha.valorPago) != 0)
        return false;
    linha.valorPago = linha.valor;
    linha.alterada = true;
    return true;
}

std::optional<QVariant> valorPagoDigitado(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    // The amount is read as whole cents at scale 2, so "1.234,56" becomes 123456, which is stored
    // as the double 1234.56.
    const std::optional<qint64> v = leDecimal(texto, 2, SeparadorDecimal::Virgula);
    if (!v)
        return std::nullopt;
    return QVariant(double(*v) / 100.0);
}

bool acimaDoValor(const LinhaPagamentoNF &linha, const QVariant &valorPago)
{
    // A cleared amount is never above the value.
    return !valorPago.isNull() && centavos(valorPago) > centavos(linha.valor);
}

QString perguntaAcimaDoValor(const LinhaPagamentoNF &linha, const QVariant &valorPago)
{
    // A null invoice value is shown as 0.
    return QStringLiteral("O valor pago (") + textoDecimalAgrupado(valorPago, 2) +
           QStringLiteral(") é maior que o valor da NF ") + linha.numero + QStringLiteral(" (") +
           textoDecimalAgrupado(linha.valor.isNull() ? QVariant(0) : linha.valor, 2) +
           QStringLiteral(").\rDeseja manter o valor pago digitado?");
}

bool saldoZerado(const LinhaPagamentoNF &linha)
{
    // For example, a value of 100,00 with 100,00 received gives 0, which counts as zeroed; a null
    // value with 50,00 received gives -50,00, also zeroed.
    return centavos(linha.valor) - centavos(linha.valorPago) <= 0;
}

ResultadoPagamentosNF aplicaPagamentosNF(QSqlDatabase db, QList<LinhaPagamentoNF> &linhas)
{
    ResultadoPagamentosNF r;
    QList<ValorPagoNF> valores;
    for (const LinhaPagamentoNF &l : linhas)
        if (l.alterada)
            valores << ValorPagoNF{l.idNF, l.valorPago, l.valorPagoLido};
    // With no changed row, nothing is sent and 0 rows are reported as written.
    if (valores.isEmpty())
        return r;
    const ValoresPagosGravados g = gravaValoresPagos(db, valores);
    r.gravados = int(g.gravadas.size());
    // A changed row found in neither returned set stays marked changed and is not reported.
    for (LinhaPagamentoNF &l : linhas) {
        if (!l.alterada)
            continue;
        if (g.gravadas.contains(l.idNF)) {
            l.valorPagoLido = l.valorPago;
            l.alterada = false;
        } else if (g.alteradas.contains(l.idNF)) {
            r.alteradas << QStringLiteral("NF ") + l.numero +
                               QStringLiteral(" - alterado por outro usuário");
        }
    }
    return r;
}
