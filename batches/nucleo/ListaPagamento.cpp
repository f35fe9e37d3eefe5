/*
 * Works out each payment-list row's movement from its CANCELADO and RETIFICACAO flags and builds
 * everything else on it. That includes the legend tests, the sort class, the run's content, the
 * rows a generation run walks, the portal action codes and requests, and the manual mark.
 * movimentoDaLinha is the one place that turns the flags into a Movimento; the sort class, run
 * content, action codes and portal requests all go through it. Only pedidosPagamentoPortal and
 * marcaConclusaoManualPagamento touch the database, and the latter writes the state change and the
 * audit row in one transaction.
 */
#include "batches/nucleo/ListaPagamento.h"

#include "base/funcoes/Logs.h"
#include "batches/nucleo/ListaLote.h"
#include "db/Transacao.h"

namespace {

const QString Cancelado = QStringLiteral("CANCELADO");
const QString RetificacaoPagamento = QStringLiteral("RETIFICACAO");

// Looks the column up by name on every call. A null value reads as 0, which counts as neither
// pending nor done.
int inteiro(const ClientDataSet &lista, int linha, const QString &coluna)
{
    return lista.valorEm(linha, lista.indiceCampo(coluna)).toInt();
}

QString textoPagamento(const ClientDataSet &lista, int linha, const QString &coluna)
{
    return lista.valorEm(linha, lista.indiceCampo(coluna)).toString().trimmed();
}

} // namespace

Movimento movimentoDaLinha(const ClientDataSet &lista, int linha)
{
    // Cancellation is tested first, so a row with both flags at -1 counts as a cancellation and
    // its rectification waits.
    if (inteiro(lista, linha, Cancelado) == -1)
        return Movimento::Cancelamento;
    if (inteiro(lista, linha, RetificacaoPagamento) == -1)
        return Movimento::Retificacao;
    return Movimento::Registro;
}

bool pagamentoARegistrar(const ClientDataSet &lista, int linha)
{
    const int c = inteiro(lista, linha, Cancelado);
    const int r = inteiro(lista, linha, RetificacaoPagamento);
    // Both flags must lie outside -1 and 1. CANCELADO 0 with RETIFICACAO 0 passes, while either
    // flag at 1 or -1 excludes the row.
    return c != -1 && c != 1 && r != -1 && r != 1;
}

bool pagamentoARetificar(const ClientDataSet &lista, int linha)
{
    // This test and pagamentoACancelar are independent. A row with both flags at -1 therefore
    // appears in both legends, even though movimentoDaLinha reports it as a cancellation.
    return inteiro(lista, linha, RetificacaoPagamento) == -1;
}

bool pagamentoACancelar(const ClientDataSet &lista, int linha)
{
    return inteiro(lista, linha, Cancelado) == -1;
}

int classeOrdemPagamento(const ClientDataSet &lista, int linha)
{
    // The class sorts ascending: 0 for cancellations, 1 for rectifications, 2 for registrations.
    switch (movimentoDaLinha(lista, linha)) {
    case Movimento::Cancelamento:
        return 0;
    case Movimento::Retificacao:
        return 1;
    case Movimento::Registro:
        break;
    }
    return 2;
}

QStringList ordemListaPagamento(const LadoLote &lado)
{
    // The party's id follows its name so that two companies sharing a name stay apart. The record
    // key and then the payment key come after it.
    return {lado.parte.lista, lado.parte.coluna, lado.chave, lado.chavePagamento};
}

ConteudoPagamento conteudoExecucaoPagamento(const ClientDataSet &lista, const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    bool registro = false, retificacao = false, cancelamento = false;
    for (int i = 0; i < lista.recordCount(); ++i) {
        if (!lista.valorEm(i, c).toBool())
            continue;
        switch (movimentoDaLinha(lista, i)) {
        case Movimento::Registro:
            registro = true;
            break;
        case Movimento::Retificacao:
            retificacao = true;
            break;
        case Movimento::Cancelamento:
            cancelamento = true;
            break;
        }
    }
    // This counts the kinds seen. A ticked cancellation plus a ticked registration gives 1 + 0 + 1
    // = 2, which is Misto; a single kind falls through to its own value.
    if (int(registro) + int(retificacao) + int(cancelamento) > 1)
        return ConteudoPagamento::Misto;
    if (cancelamento)
        return ConteudoPagamento::Cancelamento;
    if (retificacao)
        return ConteudoPagamento::Retificacao;
    return registro ? ConteudoPagamento::Registro : ConteudoPagamento::Nada;
}

QList<LinhaExecucao>
linhasExecucaoPagamento(const ClientDataSet &lista, const LadoLote &lado, const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    const int parte = lista.indiceCampo(lado.parte.coluna);
    QList<LinhaExecucao> linhas;
    linhas.reserve(lista.recordCount());
    // Every row is taken, ticked or not. The key pair is the trimmed record key and the trimmed
    // payment key, and the batch keys come from the payment kind of row.
    for (int i = 0; i < lista.recordCount(); ++i)
        linhas.append(LinhaExecucao{
            lista.valorEm(i, parte),
            textoPagamento(lista, i, lado.parte.lista),
            lista.valorEm(i, c).toBool(),
            {textoPagamento(lista, i, lado.chave), textoPagamento(lista, i, lado.chavePagamento)},
            lotesLidos(lista, i, lado.estadoPagamento)});
    return linhas;
}

int tipoAcaoPagamento(const LadoLote &lado, Movimento movimento)
{
    int tipo = 12;
    if (movimento == Movimento::Retificacao)
        tipo = 20;
    else if (movimento == Movimento::Cancelamento)
        tipo = 22;
    // The base is 12, 20 or 22 by movement, plus 1 on the sale side. For example, a cancellation
    // on the sale side gives 22 + 1 = 23.
    return tipo + (lado.venda ? 1 : 0);
}

QList<PedidoPagamentoPortal> pedidosPagamentoPortal(QSqlDatabase db,
                                                    const LadoLote &lado,
                                                    const ClientDataSet &lista,
                                                    const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    // The side's names are fixed: only the values are bound.
    Consulta registro(db,
                      QStringLiteral("SELECT R.%1 FROM %2 R JOIN %3 P ON P.%4 = R.%4 WHERE "
                                     "R.%4 = :id AND P.%5 = :pagamento")
                          .arg(lado.numero, lado.registro, lado.pagamento, lado.chave)
                          .arg(lado.chavePagamento));
    // The statement above is prepared once. Because it joins record and payment, it returns a row
    // only while both still exist, and NR_RAS is read from the record.
    QList<PedidoPagamentoPortal> pedidos;
    for (int i = 0; i < lista.recordCount(); ++i) {
        if (!lista.valorEm(i, c).toBool())
            continue;
        PedidoPagamentoPortal p;
        p.id = textoPagamento(lista, i, lado.chave);
        p.pagamento = textoPagamento(lista, i, lado.chavePagamento);
        p.movimento = movimentoDaLinha(lista, i);
        p.nTipoAcao = tipoAcaoPagamento(lado, p.movimento);
        registro.bind(QStringLiteral("id"), p.id);
        registro.bind(QStringLiteral("pagamento"), p.pagamento);
        registro.executa();
        // A missing record or payment drops that request without adding it to the result.
        if (!registro.proximo())
            continue;
        p.numero = registro.valor(0).toString().trimmed();
        pedidos.append(p);
    }
    return pedidos;
}

QString perguntaDataManualPagamento(Movimento movimento)
{
    // Anything other than a cancellation gets the rectification prompt, including Registro.
    return movimento == Movimento::Cancelamento ? QStringLiteral("Data do Cancelamento:")
                                                : QStringLiteral("Data da Retificação:");
}

QString acaoManualPagamento(const LadoLote &lado, Movimento movimento)
{
    // The side's payment sigla sits between the movement's words and " em ", and the caller
    // appends the date.
    return (movimento == Movimento::Cancelamento ? QStringLiteral("Cancelamento de ")
                                                 : QStringLiteral("Retificação de ")) +
           lado.siglaPagamento + QStringLiteral(" em ");
}

bool marcaConclusaoManualPagamento(QSqlDatabase db,
                                   const LadoLote &lado,
                                   const QString &id,
                                   const QString &pagamento,
                                   Movimento movimento,
                                   const QDate &data)
{
    // A registration is refused before any transaction opens, so nothing is written.
    if (movimento == Movimento::Registro)
        return false;
    Transacao t(db);
    MudancaEstado m;
    // The movement itself decides which flag and date the state change completes.
    m.concluido = movimento;
    m.dataConcluido = data;
    {
        GravadorEstado gravador(db);
        // The state key is the trimmed record and payment keys. If zero rows change, the function
        // returns before the audit row and the commit.
        if (gravador.aplica(lado.estadoPagamento, {id.trimmed(), pagamento.trimmed()}, m) == 0)
            return false;
    }
    // The audit row is filed under the payment sigla and keyed as "record - payment".
    gravaLogTabela(lado.siglaPagamento,
                   id.trimmed() + QStringLiteral(" - ") + pagamento.trimmed(),
                   acaoManualPagamento(lado, movimento) +
                       data.toString(QStringLiteral("dd/MM/yyyy")));
    t.commit();
    return true;
}
