/*
 * Reads the amendment list, with one row per operation of a record. From it, it builds the rows a
 * generation run walks, the portal requests for the ticked rows, and the manual rectification
 * mark. It reuses the record list's rules from ListaLote (linhaDeRetificacao, lotesLidos), so an
 * amendment row's RETIFICACAO flag is read the same way as a record row's. The portal requests
 * re-read each ticked row through one prepared statement that is rebound for every row. The manual
 * mark writes the state change and its audit row inside one transaction.
 */
#include "batches/nucleo/ListaAditivo.h"

#include "base/funcoes/Logs.h"
#include "batches/nucleo/ListaLote.h"
#include "db/Transacao.h"
#include "records/nucleo/EstadoRegistro.h"

namespace {

// The operation's key column. It is read as an integer alongside the side's trimmed record key.
const QString Operacao = QStringLiteral("ID_OPERACAO");

QString textoAditivo(const ClientDataSet &lista, int linha, const QString &coluna)
{
    return lista.valorEm(linha, lista.indiceCampo(coluna)).toString().trimmed();
}

} // namespace

QList<LinhaExecucao>
linhasExecucaoAditivo(const ClientDataSet &lista, const LadoLote &lado, const QString &marca)
{
    // The marked column is read for every row, so the run also receives unticked rows, each
    // carrying a false tick flag.
    const int c = lista.indiceCampo(marca);
    const int parte = lista.indiceCampo(lado.parte.coluna);
    const int op = lista.indiceCampo(Operacao);
    QList<LinhaExecucao> linhas;
    linhas.reserve(lista.recordCount());
    for (int i = 0; i < lista.recordCount(); ++i)
        linhas.append(
            LinhaExecucao{lista.valorEm(i, parte),
                          textoAditivo(lista, i, lado.parte.lista),
                          lista.valorEm(i, c).toBool(),
                          {textoAditivo(lista, i, lado.chave), lista.valorEm(i, op).toInt()},
                          lotesLidos(lista, i, lado.estadoAditivo)});
    return linhas;
}

QList<PedidoAditivoPortal> pedidosAditivoPortal(QSqlDatabase db,
                                                const LadoLote &lado,
                                                const ClientDataSet &lista,
                                                const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    const int op = lista.indiceCampo(Operacao);
    // The side's names are fixed: only the values are bound.
    Consulta registro(db,
                      QStringLiteral("SELECT R.%1, P.CNPJ_CPF FROM %2 R JOIN %3 O ON O.%4 = "
                                     "R.%4 LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%5 WHERE "
                                     "R.%4 = :id AND O.ID_OPERACAO = :op")
                          .arg(lado.numero, lado.registro, lado.operacao, lado.chave)
                          .arg(lado.parte.coluna));
    // The statement above is prepared once. Its LEFT JOIN keeps a row whose party is missing, with
    // a null CNPJ/CPF. A missing record or operation returns no row, and the loop skips that
    // request.
    QList<PedidoAditivoPortal> pedidos;
    for (int i = 0; i < lista.recordCount(); ++i) {
        if (!lista.valorEm(i, c).toBool())
            continue;
        PedidoAditivoPortal p;
        p.id = textoAditivo(lista, i, lado.chave);
        p.operacao = QString::number(lista.valorEm(i, op).toInt());
        p.retificacao = linhaDeRetificacao(lista, i);
        // The base is 16 or 18 by kind, plus 1 on the sale side. For example, a rectification on
        // the sale side gives 18 + 1 = 19.
        p.nTipoAcao = (p.retificacao ? 18 : 16) + (lado.venda ? 1 : 0);
        registro.bind(QStringLiteral("id"), p.id);
        // The operation is bound as the integer read from the list, while p.operacao keeps its
        // decimal text.
        registro.bind(QStringLiteral("op"), lista.valorEm(i, op).toInt());
        registro.executa();
        if (!registro.proximo())
            continue;
        p.numero = registro.valor(0).toString().trimmed();
        p.cnpjCpf = registro.valor(1).toString().trimmed();
        pedidos.append(p);
    }
    return pedidos;
}

bool marcaRetificacaoManualAditivo(
    QSqlDatabase db, const LadoLote &lado, const QString &id, int operacao, const QDate &data)
{
    Transacao t(db);
    MudancaEstado m;
    m.concluido = Movimento::Retificacao;
    m.dataConcluido = data;
    {
        GravadorEstado gravador(db);
        // The state key is the trimmed record key plus the operation number. If zero rows change,
        // the function returns before the audit row and the commit, so nothing is committed.
        if (gravador.aplica(lado.estadoAditivo, {id.trimmed(), operacao}, m) == 0)
            return false;
    }
    // The audit key joins both parts: record 12 with operation 3 gives "12 - 3". The action text
    // ends with the date formatted as dd/MM/yyyy.
    gravaLogTabela(lado.sigla,
                   id.trimmed() + QStringLiteral(" - ") + QString::number(operacao),
                   AcaoRetificacaoAditivo + data.toString(QStringLiteral("dd/MM/yyyy")));
    t.commit();
    return true;
}
