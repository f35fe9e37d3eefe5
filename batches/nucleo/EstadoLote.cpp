/*
 * Maps a batch's STATUS text to an EstadoLote and back through one table. It gives each named rule
 * twice, as a predicate over the state and as an SQL condition built from the same codes, so both
 * accept the same states. Codes are compared trimmed and upper-cased on both sides. It also builds
 * SQL over the side's process tables (records, amendments, payments) that tells whether a batch
 * carries processes and whether each has its number or mark. From that it derives the state shown
 * for a batch the registry never answered, and sqlTabelaLoteMostrado puts that state in place of
 * STATUS in a subquery.
 */
#include "batches/nucleo/EstadoLote.h"

#include "base/dados/LadoLote.h"

#include <QStringList>

#include <initializer_list>

namespace {

struct Codigo
{
    EstadoLote estado;
    const char *codigo;
};

// The one table both directions search, so a code added here is known to estadoLote and
// codigoEstadoLote alike. Nenhum and Outro have no row, which is why codigoEstadoLote returns an
// empty string for them.
constexpr Codigo Codigos[] = {
    {EstadoLote::EmProcessamento, "EP"},
    {EstadoLote::Sucesso, "PS"},
    {EstadoLote::Ressalvas, "PR"},
    {EstadoLote::FalhaRegras, "FA"},
    {EstadoLote::FalhaFormato, "NR"},
    {EstadoLote::Excluido, "EX"},
};

// "UPPER(TRIM(col)) IN ('PS', 'PR')": the codes are this file's constants.
QString sqlEntre(const QString &coluna, std::initializer_list<EstadoLote> estados)
{
    QStringList codigos;
    for (EstadoLote e : estados)
        codigos << QLatin1Char('\'') + codigoEstadoLote(e) + QLatin1Char('\'');
    // The column is trimmed and upper-cased in SQL just as estadoLote does in C++, so a stored "
    // ps" matches Sucesso in both.
    return QStringLiteral("(UPPER(TRIM(%1)) IN (%2))")
        .arg(coluna, codigos.join(QStringLiteral(", ")));
}

} // namespace

EstadoLote estadoLote(const QString &status)
{
    // Examples: " pr" becomes "PR", giving Ressalvas; "XY" gives Outro; an empty or all-blank text
    // gives Nenhum.
    const QString s = status.trimmed().toUpper();
    if (s.isEmpty())
        return EstadoLote::Nenhum;
    for (const Codigo &c : Codigos)
        if (s == QLatin1String(c.codigo))
            return c.estado;
    return EstadoLote::Outro;
}

QString codigoEstadoLote(EstadoLote e)
{
    for (const Codigo &c : Codigos)
        if (c.estado == e)
            return QLatin1String(c.codigo);
    return {};
}

bool loteFechado(EstadoLote e)
{
    return e == EstadoLote::Sucesso || e == EstadoLote::Ressalvas;
}

QString sqlLoteFechado(const QString &coluna)
{
    return sqlEntre(coluna, {EstadoLote::Sucesso, EstadoLote::Ressalvas});
}

bool loteRetemRegistros(EstadoLote e)
{
    return e == EstadoLote::EmProcessamento || loteFechado(e);
}

QString sqlLoteRetemRegistros(const QString &coluna)
{
    return sqlEntre(coluna,
                    {EstadoLote::EmProcessamento, EstadoLote::Sucesso, EstadoLote::Ressalvas});
}

bool loteAcompanhavel(EstadoLote e)
{
    return e == EstadoLote::EmProcessamento;
}

QString sqlLoteAcompanhavel(const QString &coluna)
{
    return sqlEntre(coluna, {EstadoLote::EmProcessamento});
}

bool loteNaoEnviado(EstadoLote e)
{
    return e == EstadoLote::Nenhum;
}

QString sqlLoteNaoEnviado(const QString &coluna)
{
    // Not built from codes: COALESCE makes a null STATUS count as blank, matching estadoLote's
    // empty case.
    return QStringLiteral("(TRIM(COALESCE(%1, '')) = '')").arg(coluna);
}

bool loteRecusado(EstadoLote e)
{
    return e == EstadoLote::FalhaRegras || e == EstadoLote::FalhaFormato;
}

QString sqlLoteRecusado(const QString &coluna)
{
    return sqlEntre(coluna, {EstadoLote::FalhaRegras, EstadoLote::FalhaFormato});
}

namespace {

// What a process tied to the batch by one batch column lacks while the batch's movement is not
// done on it: "EXISTS (...)" for each column that ties a process (algum), and "NOT EXISTS (...)"
// for each that ties one lacking its number or mark (semNumero).
struct LigacoesLote
{
    QStringList algum, semNumero;
};

// For each state row of the side, each batch column that exists ties a process. Registration needs
// a non-blank number, while rectification and cancellation need the mark 1. A cancellation column
// is used only where the row names a cancelled column.
LigacoesLote ligacoesLote(const LadoLote &lado, const QString &idLote)
{
    struct Ligacao
    {
        const ColunasLote *lote;
        QString falta;
    };
    LigacoesLote r;
    for (const EstadoLinha *e :
         {&lado.estadoRegistro, &lado.estadoAditivo, &lado.estadoPagamento}) {
        QList<Ligacao> ligacoes{
            {&e->loteRegistro, QStringLiteral("TRIM(COALESCE(X.%1, '')) = ''").arg(e->numero)},
            {&e->loteRetificacao, QStringLiteral("COALESCE(X.%1, 0) <> 1").arg(e->retificacao)}};
        if (!e->cancelado.isEmpty())
            ligacoes.append(
                {&e->loteCancelamento, QStringLiteral("COALESCE(X.%1, 0) <> 1").arg(e->cancelado)});
        for (const Ligacao &l : ligacoes) {
            if (!l.lote->existe())
                continue;
            const QString de = QStringLiteral("SELECT 1 FROM %1 X WHERE X.%2 = %3")
                                   .arg(e->tabela, l.lote->idLote, idLote);
            r.algum << QStringLiteral("EXISTS (%1)").arg(de);
            // NOT EXISTS of a tied row still lacking: true when every tied row has its number or
            // mark, and also when none is tied, hence the pairing with algum in
            // sqlProcessosNumerados.
            r.semNumero << QStringLiteral("NOT EXISTS (%1 AND %2)").arg(de, l.falta);
        }
    }
    return r;
}

} // namespace

QString sqlLoteComProcessos(const LadoLote &lado, const QString &idLote)
{
    return QStringLiteral("(%1)").arg(
        ligacoesLote(lado, idLote).algum.join(QStringLiteral(" OR ")));
}

QString sqlProcessosNumerados(const LadoLote &lado, const QString &idLote)
{
    const LigacoesLote l = ligacoesLote(lado, idLote);
    return QStringLiteral("((%1) AND %2)")
        .arg(l.algum.join(QStringLiteral(" OR ")), l.semNumero.join(QStringLiteral(" AND ")));
}

EstadoLote estadoMostrado(EstadoLote lote, bool processosNumerados)
{
    // For example, Nenhum with numbered processes shows Sucesso, while EmProcessamento with
    // numbered processes still shows EmProcessamento.
    return loteNaoEnviado(lote) && processosNumerados ? EstadoLote::Sucesso : lote;
}

QString sqlTabelaLoteMostrado(const LadoLote &lado)
{
    const QString numerados = sqlProcessosNumerados(lado, QStringLiteral("T.ID_LOTE"));
    // Every column in the table's order, STATUS as shown.
    QStringList colunas{QStringLiteral("T.ID_LOTE")};
    const auto nome = [&](const ColunasLote &c) {
        if (c.existe())
            colunas << QStringLiteral("T.") + c.nomeLote;
    };
    for (const EstadoLinha *e : {&lado.estadoRegistro, &lado.estadoAditivo})
        for (const ColunasLote *c : {&e->loteRegistro, &e->loteRetificacao})
            nome(*c);
    nome(lado.estadoPagamento.loteRegistro);
    nome(lado.estadoPagamento.loteCancelamento);
    // STATUS here applies estadoMostrado's rule in SQL: a blank STATUS on a batch whose processes
    // are numbered becomes the Sucesso code.
    colunas << QStringLiteral("T.PROTOCOLO")
            << QStringLiteral("CAST(CASE WHEN %1 AND %2 THEN '%3' ELSE T.STATUS END AS "
                              "VARCHAR(2)) AS STATUS")
                   .arg(sqlLoteNaoEnviado(QStringLiteral("T.STATUS")),
                        numerados,
                        codigoEstadoLote(EstadoLote::Sucesso))
            << QStringLiteral("T.DATA_PROCESSAMENTO") << QStringLiteral("T.ERRO_LOTE")
            << QStringLiteral("T.LOTE_OK");
    // Appended after LOTE_OK to keep the table's column order.
    nome(lado.estadoPagamento.loteRetificacao);
    return QStringLiteral("(SELECT %1 FROM %2 T)")
        .arg(colunas.join(QStringLiteral(", ")), lado.lote);
}

bool retidaPeloLote(const QString &statusLinha, const QString &statusLote)
{
    const EstadoLote arquivo = estadoLote(statusLinha);
    const bool arquivoFalhou = loteRecusado(arquivo) || arquivo == EstadoLote::Excluido;
    // For example, a row "FA" in a batch "PR" is not retained and is offered again. A row with
    // blank status in a batch "EP" is retained. No row of a batch "NR" is retained.
    return loteRetemRegistros(estadoLote(statusLote)) && !arquivoFalhou;
}
