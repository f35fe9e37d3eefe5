/*
 * Builds the SELECT statement and its bound values for each database-backed selection list.
 * textoComando chooses a statement by what the list holds. It reads the side's record table,
 * joined to its payment or operation table and to the party tables, and leaves a %1 marker after
 * the fixed WHERE clause. comandoSelecao fills that marker with the period and party conditions,
 * each starting with AND, and collects the named values to bind. The record and payment statements
 * group by every selected column, the batch-record statement reads the bare table with no alias,
 * and settlement lists get no statement.
 */
#include "base/filtro/EspecieLista.h"
#include "base/filtro/FiltrarSelecao_Regras.h"

#include "platform/Erros.h"

// The statements of the database-backed lists.

using namespace EspecieLista;

namespace {

// A result column: its expression and, when it is read by another name, that name.
struct Coluna
{
    // The SQL expression, written the same way in the SELECT and the GROUP BY lists.
    QString expressao{};
    // The alias the column is read by; when empty, the column keeps its own name.
    QString nome{};
};

QString selecao(const QList<Coluna> &colunas)
{
    QStringList r;
    for (const Coluna &c : colunas)
        r << (c.nome.isEmpty() ? c.expressao : c.expressao + QStringLiteral(" AS ") + c.nome);
    return r.join(QStringLiteral(", "));
}

// Grouped by every column: a record joined to several rows of a party table would otherwise
// be listed once per row.
QString agrupamento(const QList<Coluna> &colunas)
{
    QStringList r;
    // Aliases are left out here: GROUP BY names the expressions themselves.
    for (const Coluna &c : colunas)
        r << c.expressao;
    return r.join(QStringLiteral(", "));
}

// The columns that every record and payment statement starts with. The two party names are aliased
// to the side's name columns, and mapeamento in the rules reads them back by those aliases, so the
// two lists must change together.
QList<Coluna> colunasRegistro(const LadoLote &l)
{
    return {{QStringLiteral("R.") + l.chave},
            {QStringLiteral("R.REFERENCIA")},
            {QStringLiteral("R.VR_TOTAL")},
            {QStringLiteral("R.") + l.valorPagamentos},
            {QStringLiteral("R.") + l.numero},
            {QStringLiteral("R.") + l.dataRegistro},
            {QStringLiteral("R.ID_MOEDA")},
            {QStringLiteral("R.") + l.parte.coluna},
            {QStringLiteral("R.") + l.contraparte.coluna},
            {l.parte.apelido + QStringLiteral(".NOME"), l.parte.colunaNome},
            {l.contraparte.apelido + QStringLiteral(".NOME"), l.contraparte.colunaNome}};
}

// Statement texts; %1 marks where the conditions go.
QString textoComando(TipoLista t, bool arquivamento)
{
    const LadoLote &l = ladoLista(t);
    // Joins to the party tables for alias R. Every statement uses them except the batch-record
    // one.
    const QString juncoes = juncaoPartes(l, QStringLiteral("R"));
    switch (especie(t)) {
    case Especie::Exclusao:
    case Especie::Arquivo: {
        // Recover mode reads the archived copies.
        const QString tabela =
            especie(t) == Especie::Arquivo && !arquivamento ? l.registroInativo : l.registro;
        // Deletion and archive lists add the record's rectification, document, time stamps and
        // batch keys to the shared columns.
        const QList<Coluna> colunas =
            colunasRegistro(l) + QList<Coluna>{{QStringLiteral("R.RETIFICACAO")},
                                               {QStringLiteral("R.DATA_RETIFICACAO")},
                                               {QStringLiteral("R.DOCUMENTO")},
                                               {QStringLiteral("R.INCLUSAO")},
                                               {QStringLiteral("R.ALTERACAO")},
                                               {QStringLiteral("R.ID_LOTE")},
                                               {QStringLiteral("R.ID_LOTE_RETIF")}};
        // %5 receives the literal text %1. QString::arg with several arguments replaces all
        // markers in one pass, so that inserted %1 survives for comandoSelecao's second arg call.
        // The IS NOT NULL test gives the AND-led conditions a term to follow.
        return QStringLiteral("SELECT %1 FROM %2 R %3 WHERE R.%4 IS NOT NULL %5 GROUP BY %6 "
                              "ORDER BY R.%7")
            .arg(selecao(colunas),
                 tabela,
                 juncoes,
                 l.chave,
                 QStringLiteral("%1"),
                 agrupamento(colunas),
                 l.parte.coluna);
    }
    case Especie::PagamentoExclusao:
    case Especie::PagamentoLote: {
        const QString pagamento = QStringLiteral("P.") + l.numeroPagamento;
        // Repeats the join's key match so the WHERE has a first term that the batch clause and the
        // AND-led conditions can follow.
        QString condicao = QStringLiteral("(P.%1 = R.%1)").arg(l.chave);
        QString ordem = QStringLiteral("R.") + l.parte.coluna;
        if (especie(t) == Especie::PagamentoLote) {
            // Payments of registered records still to be registered, or with a cancellation
            // or a rectification pending.
            condicao += QStringLiteral(
                            " AND (R.%1 IS NOT NULL AND R.%1 <> '') AND ((%2 IS NULL OR %2 = '') "
                            "OR ((%2 IS NOT NULL AND %2 <> '') "
                            "AND ((P.CANCELADO = -1 AND P.DATA_CANCELAMENTO IS NULL) "
                            "OR (P.RETIFICACAO = -1 AND P.DATA_RETIFICACAO IS NULL))))")
                            .arg(l.numero, pagamento);
            // Batch payments are ordered by their cancellation and rectification flags, then by
            // party and record key. Other payment lists are ordered by party only.
            ordem = QStringLiteral("P.CANCELADO, P.RETIFICACAO, %1, R.%2").arg(ordem, l.chave);
        }
        const QList<Coluna> colunas =
            colunasRegistro(l) + QList<Coluna>{{QStringLiteral("P.") + l.chavePagamento},
                                               {pagamento},
                                               {QStringLiteral("P.") + l.dataRegistroPagamento},
                                               {QStringLiteral("P.") + l.dataPagamento},
                                               {QStringLiteral("P.CANCELADO")},
                                               {QStringLiteral("P.DATA_CANCELAMENTO")},
                                               {QStringLiteral("P.RETIFICACAO")},
                                               {QStringLiteral("P.DATA_RETIFICACAO")},
                                               {QStringLiteral("P.DOCUMENTO")},
                                               {QStringLiteral("P.INCLUSAO")},
                                               {QStringLiteral("P.ALTERACAO")},
                                               {QStringLiteral("P.ID_LOTE")},
                                               {QStringLiteral("P.ID_LOTE_RETIF")},
                                               {QStringLiteral("P.ID_LOTE_CANC")},
                                               {QStringLiteral("P.STATUS")}};
        // %7 again carries the literal %1 where comandoSelecao puts the conditions.
        return QStringLiteral("SELECT %1 FROM %2 R %3 INNER JOIN %4 P ON P.%5 = R.%5 WHERE %6%7 "
                              "GROUP BY %8 ORDER BY %9")
            .arg(selecao(colunas),
                 l.registro,
                 juncoes,
                 l.pagamento,
                 l.chave,
                 condicao,
                 QStringLiteral("%1"),
                 agrupamento(colunas),
                 ordem);
    }
    case Especie::Lote:
        // Selects records still without a registry number, or with a rectification pending, using
        // SELECT * on the bare table. For this list comandoSelecao leaves off both the R. prefix
        // and the parentheses, and colunaPeriodo adds no prefix.
        return QStringLiteral("SELECT * FROM %1 WHERE ((%2 IS NULL OR %2 = '') "
                              "OR (RETIFICACAO = -1 AND DATA_RETIFICACAO IS NULL))%3 "
                              "ORDER BY %4")
            .arg(l.registro, l.numero, QStringLiteral("%1"), l.parte.coluna);
    case Especie::AditivoLote: {
        // Only the client's party is listed.
        const ParteLote &p = l.parte;
        // The party key is read from the party table and aliased to the side's party column,
        // together with its CNPJ_CPF; the operation's amendment fields follow.
        const QList<Coluna> colunas{
            {QStringLiteral("R.") + l.chave},
            {QStringLiteral("R.REFERENCIA")},
            {QStringLiteral("R.DOCUMENTO")},
            {QStringLiteral("R.VR_TOTAL")},
            {QStringLiteral("R.") + l.valorPagamentos},
            {QStringLiteral("R.") + l.numero},
            {QStringLiteral("R.ID_MOEDA")},
            {p.apelido + QStringLiteral(".ID_ADQ_VEND"), p.coluna},
            {p.apelido + QStringLiteral(".CNPJ_CPF")},
            {p.apelido + QStringLiteral(".NOME"), p.colunaNome},
            {l.contraparte.apelido + QStringLiteral(".NOME"), l.contraparte.colunaNome},
            {QStringLiteral("O.ID_OPERACAO")},
            {QStringLiteral("O.VALOR")},
            {QStringLiteral("O.ID_NBS")},
            {QStringLiteral("O.ADITIVO")},
            {QStringLiteral("O.RETIF_ADITIVO")},
            {QStringLiteral("O.ID_LOTE_ADITIVO")},
            {QStringLiteral("O.ID_LOTE_ADITIVO_RETIF")},
            {QStringLiteral("O.DATA_ADITIVO")},
            {QStringLiteral("O.DATA_RETIF_ADITIVO")},
            {QStringLiteral("O.STATUS")},
            {QStringLiteral("O.ID_PAIS")},
            {QStringLiteral("O.INCLUSAO")},
            {QStringLiteral("O.ALTERACAO")}};
        // Selects operations of registered records that have an amendment flagged but not
        // numbered, or an amendment rectification flagged. They are ordered by the party's key.
        return QStringLiteral(
                   "SELECT %1 FROM %2 R %3 INNER JOIN %4 O ON O.%5 = R.%5 "
                   "WHERE (R.%6 IS NOT NULL AND R.%6 <> '') "
                   "AND ((O.ADITIVO = -1 AND (O.NR_ADITIVO IS NULL OR O.NR_ADITIVO = '')) "
                   "OR O.RETIF_ADITIVO = -1)%7 GROUP BY %8 ORDER BY %9.ID_ADQ_VEND")
            .arg(selecao(colunas),
                 l.registro,
                 juncoes,
                 l.operacao,
                 l.chave,
                 l.numero,
                 QStringLiteral("%1"),
                 agrupamento(colunas),
                 p.apelido);
    }
    // Settlement lists get an empty text; executaSelecao sends them to filtraEmMemoria before any
    // statement is built.
    case Especie::Baixa:
    case Especie::PagamentoBaixa:
        break;
    }
    return {};
}

// The period column of a list for a field choice.
QString colunaPeriodo(TipoLista t, CampoFiltro campo)
{
    // The prefix matches the alias each statement gives the table that holds the dates: R for
    // records, P for payments, O for operations. The batch-record statement has no alias, so it
    // gets none.
    QString prefixo;
    if (ehRegistroExclusao(t))
        prefixo = QStringLiteral("R.");
    else if (ehPagamento(t))
        prefixo = QStringLiteral("P.");
    else if (ehAditivo(t))
        prefixo = QStringLiteral("O.");
    switch (campo) {
    case CampoFiltro::Inclusao:
        return prefixo + QStringLiteral("INCLUSAO");
    case CampoFiltro::Alteracao:
        return prefixo + QStringLiteral("ALTERACAO");
    // Any other choice, the party items included, compares the registration date: DATA_ADITIVO for
    // amendments, the payment's registration date for payments, otherwise the record's.
    default:
        break;
    }
    if (ehAditivo(t))
        return prefixo + QStringLiteral("DATA_ADITIVO");
    if (ehPagamento(t))
        return prefixo + ladoLista(t).dataRegistroPagamento;
    return prefixo + ladoLista(t).dataRegistro;
}

} // namespace

ComandoSelecao comandoSelecao(TipoLista tipo, const Filtro &filtro)
{
    ComandoSelecao cmd;
    // Only the batch-record statement keeps its conditions bare; in the other statements each
    // condition is wrapped in parentheses.
    const bool fecha = !ehRegistroLote(tipo);
    const QString abre = fecha ? QStringLiteral("(") : QString();
    const QString fim = fecha ? QStringLiteral(")") : QString();
    QString condicoes;
    // A period needs both ends; if either date is invalid, no date condition is added.
    if (filtro.dataInicial.isValid() && filtro.dataFinal.isValid()) {
        // Inclusion and alteration are time stamps: the period is compared by day so that a
        // one-day period holds that whole day.
        condicoes += QStringLiteral(" AND %1CAST(%2 AS DATE) BETWEEN :dataInicial AND :dataFinal%3")
                         .arg(abre, colunaPeriodo(tipo, filtro.campo), fim);
        cmd.valores << qMakePair(QStringLiteral("dataInicial"), QVariant(filtro.dataInicial))
                    << qMakePair(QStringLiteral("dataFinal"), QVariant(filtro.dataFinal));
    }
    qint64 codigo = 0;
    // A blank code adds no party condition. A code that does not parse as a whole number throws
    // with validaFiltro's message.
    if (!filtro.codigo.trimmed().isEmpty()) {
        if (!codigoParte(filtro.codigo, &codigo))
            throw Erro(validaFiltro(filtro));
        // comparaVendedor chooses the seller or the buyer key from the list's side and the field
        // choice.
        const QString coluna = comparaVendedor(tipo, filtro.campo)
                                   ? QStringLiteral("ID_VENDEDOR")
                                   : QStringLiteral("ID_ADQUIRENTE");
        const QString prefixo = ehRegistroLote(tipo) ? QString() : QStringLiteral("R.");
        condicoes += QStringLiteral(" AND %1%2%3 = :codigo%4").arg(abre, prefixo, coluna, fim);
        cmd.valores << qMakePair(QStringLiteral("codigo"), QVariant(codigo));
    }
    // E.g. a deletion list with campo Inclusao, both dates and code "15", where comparaVendedor is
    // false, fills %1 with " AND (CAST(R.INCLUSAO AS DATE) BETWEEN :dataInicial AND :dataFinal)
    // AND (R.ID_ADQUIRENTE = :codigo)" and binds both dates and 15.
    cmd.sql = textoComando(tipo, filtro.arquivamento).arg(condicoes);
    return cmd;
}
