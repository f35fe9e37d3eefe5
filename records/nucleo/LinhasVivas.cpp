/*
 * Implements each row rule twice, as a C++ predicate over a column value read from the row and as
 * an SQL condition text over the same column, so the two forms agree on every value. Two helpers
 * do the value tests: marca looks for one exact integer, and nuloOuZero treats null like 0. A
 * third helper, coluna, names the column in the SQL, either bare or behind the alias. Some rules
 * are built from simpler ones: sqlLinhaPendenteRetificacao embeds sqlLinhaSemExclusaoEnviada, so a
 * change to one rule carries into the rules built on it.
 */
#include "records/nucleo/LinhasVivas.h"

namespace {

bool marca(const QVariant &flag, int valor)
{
    // The null test comes first because a null QVariant's toInt() gives 0. This keeps the
    // predicate in line with SQL, where "= valor" is never true for null.
    return !flag.isNull() && flag.toInt() == valor;
}

bool nuloOuZero(const QVariant &flag)
{
    return flag.isNull() || flag.toInt() == 0;
}

// The column as the condition names it; the alias is a constant of the calling code.
QString coluna(const QString &alias, const char *nome)
{
    // The alias is pasted into the SQL text unquoted. This debug-only check keeps spaces and
    // quotes out of it.
    Q_ASSERT(!alias.contains(QLatin1Char(' ')) && !alias.contains(QLatin1Char('\'')));
    const QString c = QLatin1String(nome);
    return alias.isEmpty() ? c : alias + QLatin1Char('.') + c;
}

} // namespace

bool exclusaoPendente(const QVariant &exclusao)
{
    return marca(exclusao, -1);
}

QString sqlExclusaoPendente(const QString &alias)
{
    return QStringLiteral("(%1 = -1)").arg(coluna(alias, "EXCLUSAO"));
}

bool exclusaoEnviada(const QVariant &exclusao)
{
    return marca(exclusao, 1);
}

QString sqlExclusaoEnviada(const QString &alias)
{
    return QStringLiteral("(%1 = 1)").arg(coluna(alias, "EXCLUSAO"));
}

bool linhaViva(const QVariant &exclusao)
{
    return !exclusaoPendente(exclusao) && !exclusaoEnviada(exclusao);
}

QString sqlLinhaViva(const QString &alias)
{
    // Both %1 take the same column. For example, alias "D" gives "(D.EXCLUSAO IS NULL OR
    // D.EXCLUSAO NOT IN (-1, 1))". The IS NULL branch is needed because NOT IN on null is unknown
    // and would drop a row that linhaViva counts as live.
    return QStringLiteral("(%1 IS NULL OR %1 NOT IN (-1, 1))").arg(coluna(alias, "EXCLUSAO"));
}

bool linhaDigitadaNoPortal(const QVariant &exclusao)
{
    return nuloOuZero(exclusao);
}

QString sqlLinhaDigitadaNoPortal(const QString &alias)
{
    return QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(coluna(alias, "EXCLUSAO"));
}

bool linhaSemExclusaoPendente(const QVariant &exclusao)
{
    return !exclusaoPendente(exclusao);
}

QString sqlLinhaSemExclusaoPendente(const QString &alias)
{
    return QStringLiteral("(%1 IS NULL OR %1 <> -1)").arg(coluna(alias, "EXCLUSAO"));
}

bool linhaSemExclusaoEnviada(const QVariant &exclusao)
{
    return !exclusaoEnviada(exclusao);
}

QString sqlLinhaSemExclusaoEnviada(const QString &alias)
{
    return QStringLiteral("(%1 IS NULL OR %1 <> 1)").arg(coluna(alias, "EXCLUSAO"));
}

bool linhaPendenteRetificacao(const QVariant &exclusao, const QVariant &enviado)
{
    // An ENVIADO of null, 0 or any value other than -1 keeps the row pending, as the SQL's "IS
    // NULL OR <> -1" does.
    return linhaSemExclusaoEnviada(exclusao) && !marca(enviado, -1);
}

QString sqlLinhaPendenteRetificacao(const QString &alias)
{
    // The multi-argument arg fills %1 and %2 in one pass, so the embedded condition is not scanned
    // again for placeholders.
    return QStringLiteral("(%1 AND (%2 IS NULL OR %2 <> -1))")
        .arg(sqlLinhaSemExclusaoEnviada(alias), coluna(alias, "ENVIADO"));
}

bool pagamentoVivo(const QVariant &cancelado)
{
    return !marca(cancelado, -1) && !marca(cancelado, 1);
}

QString sqlPagamentoVivo(const QString &alias)
{
    return QStringLiteral("(%1 IS NULL OR %1 NOT IN (-1, 1))").arg(coluna(alias, "CANCELADO"));
}
