/*
 * Builds parameterised INSERT, UPDATE and DELETE statements from ColunaGravada lists and binds
 * their values. Each builder collects (placeholder, value) pairs into one list and names each new
 * placeholder by that list's current size (:k, :n or :o plus an index), so no name repeats within
 * a statement; bindTodos then binds them all. The checked writes, atualizaAlteradas and
 * excluiLinhaLida, turn each column's read value into a WHERE condition through igual and report
 * zero affected rows as a row changed by another user. insereLinha and sobrescreveLinha write
 * without such checks.
 */
#include "records/nucleo/GravacaoColunas.h"

#include "base/funcoes/CodigosTabela.h"

#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Erros.h"

namespace {

QString marcador(const ColunaGravada &c, const QString &parametro)
{
    // Exata values are bound as text and cast through VARCHAR(40) to NUMERIC(18,2), so "12.30"
    // becomes 12.30 with no floating conversion; other types use the bare parameter.
    return c.tipo == TipoColuna::Exata
               ? QStringLiteral("CAST(CAST(%1 AS VARCHAR(40)) AS NUMERIC(18,2))").arg(parametro)
               : parametro;
}

bool mudou(const ColunaGravada &c)
{
    // Null against non-null is a change, and two non-null values are compared as text, so 1 and
    // "1" count as equal. Two nulls are never a change.
    return c.novo.isNull() != c.velho.isNull() ||
           (!c.novo.isNull() && c.novo.toString() != c.velho.toString());
}

void bindTodos(Consulta &c, const QList<QPair<QString, QVariant>> &valores)
{
    for (const auto &[nome, v] : valores)
        c.bind(nome, v);
}

// The condition that the stored column holds `v` (a value as read, or as written).
QString igual(const ColunaGravada &c, const QVariant &v, QList<QPair<QString, QVariant>> &valores)
{
    // Marca tells only set (-1) from unset, so a read null also accepts a stored 0, and any
    // non-null read value is taken as set and requires -1.
    if (c.tipo == TipoColuna::Marca)
        return v.isNull() ? QStringLiteral("(%1 IS NULL OR %1 <> -1)").arg(c.nome)
                          : QStringLiteral("%1 = -1").arg(c.nome);
    const bool texto = c.tipo == TipoColuna::Texto || c.tipo == TipoColuna::Codigo;
    // A null text or code accepts a stored blank too. Neither null case adds a parameter, so only
    // non-null values use up an :o index.
    if (v.isNull())
        return texto ? QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(c.nome)
                     : QStringLiteral("%1 IS NULL").arg(c.nome);
    const QString o = QStringLiteral(":o%1").arg(valores.size());
    valores << qMakePair(o, v);
    // A code column is taken through sqlCodigoTabela on the stored side, so a row kept unpadded
    // still matches the padded value bound.
    const QString guardado =
        c.tipo == TipoColuna::Codigo ? sqlCodigoTabela(c.nome, c.nome) : c.nome;
    return guardado + QStringLiteral(" = ") + marcador(c, o);
}

void executaNaLinha(QSqlDatabase db,
                    const QString &sql,
                    const QList<QPair<QString, QVariant>> &valores)
{
    Consulta c(db, sql);
    bindTodos(c, valores);
    c.executa();
    // Zero affected rows means either the key or one of the read-value conditions failed; both
    // cases are reported with the same text.
    if (c.linhasAfetadas() == 0)
        throw ErroBanco(textoAlteradoPorOutro(), sql);
}

} // namespace

namespace {

// "INSERT INTO tabela (...) VALUES (...)", its parameters' values added to `valores`.
QString sqlInsercao(const QString &tabela,
                    const QList<QPair<QString, QVariant>> &chave,
                    const QList<ColunaGravada> &colunas,
                    QList<QPair<QString, QVariant>> &valores)
{
    QStringList nomes, marcadores;
    for (const auto &[nome, v] : chave) {
        nomes << nome;
        // Key values get :k names and columns get :n names, all numbered on the shared list; two
        // key parts and one column give :k0, :k1 and :n2.
        marcadores << QStringLiteral(":k%1").arg(valores.size());
        valores << qMakePair(marcadores.last(), v);
    }
    for (const ColunaGravada &c : colunas) {
        nomes << c.nome;
        const QString p = QStringLiteral(":n%1").arg(valores.size());
        marcadores << marcador(c, p);
        valores << qMakePair(p, c.novo);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tabela, nomes.join(QLatin1String(", ")), marcadores.join(QLatin1String(", ")));
}

} // namespace

void insereLinha(QSqlDatabase db,
                 const QString &tabela,
                 const QList<QPair<QString, QVariant>> &chave,
                 const QList<ColunaGravada> &colunas)
{
    QList<QPair<QString, QVariant>> valores;
    Consulta i(db, sqlInsercao(tabela, chave, colunas, valores));
    bindTodos(i, valores);
    i.executa();
}

void insereLinha(const std::function<Consulta &(const QString &sql)> &preparada,
                 const QString &tabela,
                 const QList<QPair<QString, QVariant>> &chave,
                 const QList<ColunaGravada> &colunas)
{
    QList<QPair<QString, QVariant>> valores;
    Consulta &i = preparada(sqlInsercao(tabela, chave, colunas, valores));
    bindTodos(i, valores);
    i.executa();
}

int sobrescreveLinha(const std::function<Consulta &(const QString &sql)> &preparada,
                     const QString &tabela,
                     const ChaveLinha &chave,
                     const QList<ColunaGravada> &colunas)
{
    QStringList sets;
    // The key's pairs come first, so the :n indexes start after them; a one-value key gives the
    // first column :n1.
    QList<QPair<QString, QVariant>> valores = chave.valores;
    for (const ColunaGravada &c : colunas) {
        const QString n = QStringLiteral(":n%1").arg(valores.size());
        sets << c.nome + QStringLiteral(" = ") + marcador(c, n);
        valores << qMakePair(n, c.novo);
    }
    Consulta &u = preparada(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(tabela, sets.join(QLatin1String(", ")), chave.onde));
    bindTodos(u, valores);
    u.executa();
    // Nothing here checks the read values, and zero is returned rather than thrown; each caller
    // decides what a missing row means.
    return u.linhasAfetadas();
}

void atualizaAlteradas(QSqlDatabase db,
                       const QString &tabela,
                       const ChaveLinha &chave,
                       const QList<ColunaGravada> &colunas,
                       const QString &fixas)
{
    QStringList sets, condicoes{chave.onde};
    QList<QPair<QString, QVariant>> valores = chave.valores;
    for (const ColunaGravada &c : colunas) {
        // Unchanged columns are neither written nor checked, so another user's edit to them
        // survives this save.
        if (!mudou(c))
            continue;
        const QString n = QStringLiteral(":n%1").arg(valores.size());
        sets << c.nome + QStringLiteral(" = ") + marcador(c, n);
        valores << qMakePair(n, c.novo);
        // Blob columns are written but add no condition, since they are never compared.
        if (c.tipo == TipoColuna::Blob)
            continue;
        // As read, or already as this save writes it: no change of someone else is lost.
        const QString lido = igual(c, c.velho, valores);
        // Each changed column accepts the read value or the new one. With a one-value key, NOME
        // read as "A" and written as "B" adds NOME = :n1 to the SET and (NOME = :o2 OR NOME = :o3)
        // to the WHERE.
        condicoes << QStringLiteral("(%1 OR %2)").arg(lido, igual(c, c.novo, valores));
    }
    if (!fixas.isEmpty())
        sets << fixas;
    // A non-empty fixas always gives a SET, so the existence check runs only when no column
    // changed and fixas is empty.
    if (sets.isEmpty()) {
        // Nothing to write, but a row another user deleted is not "saved".
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(tabela, chave.onde);
        Consulta c(db, sql);
        bindTodos(c, chave.valores);
        // A null scalar means no row came back for the key.
        if (c.escalar().isNull())
            throw ErroBanco(textoAlteradoPorOutro(), sql);
        return;
    }
    executaNaLinha(
        db,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(tabela, sets.join(QLatin1String(", ")), condicoes.join(QLatin1String(" AND "))),
        valores);
}

void excluiLinhaLida(QSqlDatabase db,
                     const QString &tabela,
                     const ChaveLinha &chave,
                     const QList<ColunaGravada> &colunas)
{
    QStringList condicoes{chave.onde};
    QList<QPair<QString, QVariant>> valores = chave.valores;
    // Every non-blob column's read value must still hold, changed or not; with no columns only the
    // key is checked.
    for (const ColunaGravada &c : colunas)
        if (c.tipo != TipoColuna::Blob)
            condicoes << igual(c, c.velho, valores);
    executaNaLinha(db,
                   QStringLiteral("DELETE FROM %1 WHERE %2")
                       .arg(tabela, condicoes.join(QLatin1String(" AND "))),
                   valores);
}
