/*
 * Classifies the rows of the in-memory record list by their RETIFICACAO flag. From that it derives
 * what a run holds, the rows a generation run walks, and the portal requests for the ticked rows.
 * It also builds the F2 lookup condition, finds a row by its key, and parses and writes a manual
 * rectification. The helpers in the anonymous namespace look a column up by name on every call,
 * whereas the list-wide functions resolve the marked column once before looping. Only
 * pedidosRegistroPortal and marcaRetificacaoManual touch the database, and the latter does so
 * inside one transaction.
 */
#include "batches/nucleo/ListaLote.h"

#include "base/funcoes/Logs.h"
#include "db/Transacao.h"
#include "records/nucleo/EstadoRegistro.h"

namespace {

const QString Retificacao = QStringLiteral("RETIFICACAO");

int retificacaoDaLinha(const ClientDataSet &lista, int linha)
{
    return lista.valorEm(linha, lista.indiceCampo(Retificacao)).toInt();
}

bool marcada(const ClientDataSet &lista, int linha, int coluna)
{
    return lista.valorEm(linha, coluna).toBool();
}

QString texto(const ClientDataSet &lista, int linha, const QString &coluna)
{
    return lista.valorEm(linha, lista.indiceCampo(coluna)).toString().trimmed();
}

} // namespace

bool linhaDeRetificacao(const ClientDataSet &lista, int linha)
{
    // Only -1 counts as a pending rectification; 0, 1 or any other value does not.
    return retificacaoDaLinha(lista, linha) == -1;
}

bool linhaARegistrar(const ClientDataSet &lista, int linha)
{
    const int r = retificacaoDaLinha(lista, linha);
    // Excludes both -1 (pending rectification) and 1, the value marcaRetificacaoManual writes for
    // a finished rectification. A value of 0 passes.
    return r != -1 && r != 1;
}

ConteudoExecucao conteudoExecucao(const ClientDataSet &lista, const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    bool registro = false, retificacao = false;
    for (int i = 0; i < lista.recordCount(); ++i) {
        if (!marcada(lista, i, c))
            continue;
        (linhaDeRetificacao(lista, i) ? retificacao : registro) = true;
    }
    // Example: one ticked row with RETIFICACAO -1 and one with 0 set both flags and give Misto.
    // With no ticked row, both flags stay false and the result is Nada.
    if (registro && retificacao)
        return ConteudoExecucao::Misto;
    if (retificacao)
        return ConteudoExecucao::Retificacao;
    return registro ? ConteudoExecucao::Registro : ConteudoExecucao::Nada;
}

QHash<QString, QVariant>
lotesLidos(const ClientDataSet &lista, int linha, const EstadoLinha &estado)
{
    QHash<QString, QVariant> lidos;
    for (const ColunasLote *c :
         {&estado.loteRegistro, &estado.loteRetificacao, &estado.loteCancelamento}) {
        // Two cases are skipped: a kind of row without this batch column, and a column the list
        // does not carry (index below 0). The hash is keyed by column name, so it holds only keys
        // that are both defined and present.
        if (!c->existe())
            continue;
        if (const int i = lista.indiceCampo(c->idLote); i >= 0)
            lidos.insert(c->idLote, lista.valorEm(linha, i));
    }
    return lidos;
}

QList<LinhaExecucao>
linhasExecucao(const ClientDataSet &lista, const LadoLote &lado, const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    const int parte = lista.indiceCampo(lado.parte.coluna);
    QList<LinhaExecucao> linhas;
    linhas.reserve(lista.recordCount());
    // Unlike pedidosRegistroPortal, this takes every row, ticked or not. The party is kept as the
    // raw value, while its name and the record key are trimmed.
    for (int i = 0; i < lista.recordCount(); ++i)
        linhas.append(LinhaExecucao{lista.valorEm(i, parte),
                                    texto(lista, i, lado.parte.lista),
                                    marcada(lista, i, c),
                                    {texto(lista, i, lado.chave)},
                                    lotesLidos(lista, i, lado.estadoRegistro)});
    return linhas;
}

QList<PedidoRegistroPortal> pedidosRegistroPortal(QSqlDatabase db,
                                                  const LadoLote &lado,
                                                  const ClientDataSet &lista,
                                                  const QString &marca)
{
    const int c = lista.indiceCampo(marca);
    const int parte = lista.indiceCampo(lado.parte.coluna);
    // The side's names are fixed: only the values are bound.
    Consulta registro(db,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                          .arg(lado.numero, lado.registro, lado.chave));
    Consulta cnpj(db, QStringLiteral("SELECT CNPJ_CPF FROM ADQ_VEND WHERE ID_ADQ_VEND = :parte"));
    // Both statements are prepared once and rebound for each ticked row. A record with no row
    // skips that request. The CNPJ/CPF is looked up from the party read from the list, not from
    // the record.
    QList<PedidoRegistroPortal> pedidos;
    for (int i = 0; i < lista.recordCount(); ++i) {
        if (!marcada(lista, i, c))
            continue;
        PedidoRegistroPortal p;
        p.id = texto(lista, i, lado.chave);
        p.retificacao = linhaDeRetificacao(lista, i);
        // The base is 10 or 14 by kind, plus 1 on the sale side. For example, a rectification on
        // the sale side gives 14 + 1 = 15.
        p.nTipoAcao = (p.retificacao ? 14 : 10) + (lado.venda ? 1 : 0);
        registro.bind(QStringLiteral("id"), p.id);
        registro.executa();
        if (!registro.proximo())
            continue;
        p.numero = registro.valor(0).toString().trimmed();
        cnpj.bind(QStringLiteral("parte"), lista.valorEm(i, parte));
        p.cnpjCpf = cnpj.escalar().toString().trimmed();
        pedidos.append(p);
    }
    return pedidos;
}

CondicaoSql condicaoPesquisaLote(const LadoLote &lado)
{
    CondicaoSql c;
    // A record qualifies when its number is null or blank, or when RETIFICACAO is -1 and no
    // rectification date is set yet. Both occurrences of %1 take the side's number column.
    c.texto = QStringLiteral("((%1 IS NULL OR %1 = :nrVazio) OR (RETIFICACAO = :pendente AND "
                             "DATA_RETIFICACAO IS NULL))")
                  .arg(lado.numero);
    c.params.insert(QStringLiteral("nrVazio"), QStringLiteral("")); // a text, not null
    c.params.insert(QStringLiteral("pendente"), -1);
    return c;
}

int linhaDaChave(const ClientDataSet &lista, const QString &coluna, const QString &chave)
{
    const QString procurada = chave.trimmed();
    // A blank key returns -1 at once, so it never matches a row whose key is also blank.
    if (procurada.isEmpty())
        return -1;
    // When keys repeat, the first match in list order wins.
    for (int i = 0; i < lista.recordCount(); ++i)
        if (texto(lista, i, coluna).compare(procurada, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QDate> dataRetificacaoManual(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // An empty text, a day or month out of range, or any other layout yields an invalid QDate and
    // therefore nullopt.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool marcaRetificacaoManual(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            const QDate &data,
                            const QString &acao)
{
    Transacao t(db);
    MudancaEstado m;
    m.concluido = Movimento::Retificacao;
    m.dataConcluido = data;
    GravadorEstado gravador(db);
    // The record key is trimmed before the state change. If zero rows change, the function returns
    // before the audit row and the commit, so nothing is committed.
    if (gravador.aplica(lado.estadoRegistro, {id.trimmed()}, m) == 0)
        return false;
    // The audit action is the caller's text followed by the date formatted as dd/MM/yyyy.
    gravaLogTabela(lado.sigla, id.trimmed(), acao + data.toString(QStringLiteral("dd/MM/yyyy")));
    t.commit();
    return true;
}
