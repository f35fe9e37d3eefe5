/*
 * Counts and marks for rectification the records on one side that name a given party as
 * counterpart and already carry a non-blank registry number. It also reconciles each record's
 * VINCULO_EMPRESA with the TIPO_EMPRESA stored for its party in ADQ_VEND. Every table and column
 * name comes from the LadoLote descriptor. The count and the marking share one SELECT builder, so
 * both cover the same rows. Both loops read all their keys into memory first, then run one
 * prepared UPDATE per row while advancing an EtapaProgresso. Only conciliaVinculoEmpresa opens its
 * own Transacao; marcaRetificacaoDaParte writes in whatever transaction its caller holds.
 */
#include "records/nucleo/MarcasParte.h"

#include "base/dados/LadoLote.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Progresso.h"

#include <QHash>
#include <QStringList>

namespace {

QString percentual(int n, int total)
{
    // Truncating integer percentage. The product is taken in qint64 so n*100 cannot overflow int.
    // A zero or negative total yields "0%". Example: n=1, total=3 gives 100/3 = 33, so "33%".
    return QString::number(total > 0 ? qint64(n) * 100 / total : 0) + QLatin1Char('%');
}

// The registered records of a party on one side. Table and column names come from the side
// descriptor, never from input.
QString selecaoRegistrados(const LadoLote &lado, const QString &colunas)
{
    // %4 occurs twice and both take lado.numero. A null or empty-string registry number counts as
    // unregistered. The party key always goes in as the bound :codigo, never into the text.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :codigo AND %4 IS NOT NULL AND %4 <> ''")
        .arg(colunas, lado.registro, lado.contraparte.coluna, lado.numero);
}

} // namespace

int contaRegistradosDaParte(QSqlDatabase db, const LadoLote &lado, const QVariant &codigo)
{
    // The column list is just COUNT(*), so the count uses exactly the filter the marking below
    // uses.
    Consulta c(db, selecaoRegistrados(lado, QStringLiteral("COUNT(*)")));
    c.bind(QStringLiteral("codigo"), codigo);
    return c.escalar().toInt();
}

void marcaRetificacaoDaParte(QSqlDatabase db, const LadoLote &lado, const QVariant &codigo)
{
    QStringList chaves;
    {
        // Keys are sorted so the updates and the progress text follow key order. The cursor's
        // scope ends before any UPDATE runs.
        Consulta c(
            db, selecaoRegistrados(lado, lado.chave) + QStringLiteral(" ORDER BY ") + lado.chave);
        c.bind(QStringLiteral("codigo"), codigo);
        c.executa();
        while (c.proximo())
            chaves << c.valor(0).toString();
    }
    // With no registered record there is no progress step and no UPDATE.
    if (chaves.isEmpty())
        return;
    const QString sigla = QStringLiteral(" (") + lado.sigla + QLatin1Char(')');
    const int total = int(chaves.size());
    EtapaProgresso etapa(total, QStringLiteral("Marcando Processos para RETIFICAÇÃO") + sigla);
    // Pending again: a rectification already done (1) must be sent once more.
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL "
                              "WHERE %2 = :chave")
                   .arg(lado.registro, lado.chave));
    // n runs from 1 so the last step shows 100%. The key index is therefore n - 1.
    for (int n = 1; n <= total; ++n) {
        etapa.avanca(n,
                     QStringLiteral("Marcando processos para RETIFICAÇÃO") + sigla +
                         QStringLiteral(", aguarde...      ") + percentual(n, total));
        // The one prepared UPDATE is rebound for each key rather than rebuilt.
        u.bind(QStringLiteral("chave"), chaves[n - 1]);
        u.executa();
    }
}

int conciliaVinculoEmpresa(QSqlDatabase db, const LadoLote &lado)
{
    const QString &coluna = lado.contraparte.coluna;
    const QString sufixo = QStringLiteral(" (") + lado.sigla + QLatin1Char(')');
    const QString prefixo = QStringLiteral("Conciliando Vínculo de Empresa - ") +
                            lado.contraparte.titulo + QStringLiteral(" do ") + lado.sigla +
                            QLatin1Char(' ');
    // Commit happens only at the end, after the last update, so all changed rows go in together.
    Transacao t(db);
    // Read whole first: the updates below must not disturb an open cursor over the same table.
    struct Linha
    {
        QString chave;
        QVariant parte;
        QVariant vinculo;
    };
    QList<Linha> linhas;
    {
        Consulta c(db,
                   QStringLiteral("SELECT %1, %2, VINCULO_EMPRESA FROM %3 ORDER BY %2")
                       .arg(lado.chave, coluna, lado.registro));
        c.executa();
        while (c.proximo())
            linhas.append({c.valor(0).toString(), c.valor(1), c.valor(2)});
    }
    QHash<qint64, QVariant> tipos;
    {
        // Builds the whole party-to-type map in one pass, so the row loop below does no lookup
        // query.
        Consulta c(db, QStringLiteral("SELECT ID_ADQ_VEND, TIPO_EMPRESA FROM ADQ_VEND"));
        c.executa();
        while (c.proximo())
            tipos.insert(c.valor(0).toLongLong(), c.valor(1));
    }
    const int total = int(linhas.size());
    EtapaProgresso etapa(total,
                         QStringLiteral("Conciliando Vínculos das Pessoas Estrangeiras") + sufixo +
                             QStringLiteral(", aguarde..."));
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET VINCULO_EMPRESA = :vinculo WHERE %2 = :chave")
                   .arg(lado.registro, lado.chave));
    int alteradas = 0;
    for (int n = 1; n <= total; ++n) {
        const Linha &l = linhas[n - 1];
        etapa.avanca(n, prefixo + l.chave.trimmed() + QStringLiteral(" - ") + percentual(n, total));
        // No party, or one not registered: no link.
        const QVariant novo =
            l.parte.isNull() ? QVariant() : tipos.value(l.parte.toLongLong(), QVariant());
        // Equal when both are null, or when both are non-null with the same int. Example: new 2
        // and stored 2 are skipped; new null and stored 3 lead to writing null; new 1 and stored
        // null lead to writing 1.
        const bool igual = novo.isNull()
                               ? l.vinculo.isNull()
                               : (!l.vinculo.isNull() && novo.toInt() == l.vinculo.toInt());
        if (igual)
            continue;
        u.bind(QStringLiteral("vinculo"),
               novo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(novo.toInt()));
        u.bind(QStringLiteral("chave"), l.chave);
        u.executa();
        // Counts only rows actually written; rows already in agreement are not counted.
        ++alteradas;
    }
    t.commit();
    return alteradas;
}
