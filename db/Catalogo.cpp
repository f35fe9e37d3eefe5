/*
 * Reads Firebird's system tables to describe a table: whether it exists, its columns with blob,
 * computed and exact-number details, text widths and primary key. Every lookup goes through
 * consultaCatalogo, which binds the table name and throws ErroBanco on failure, and rows are
 * walked with proximaLinha. Names passed in are checked against an identifier pattern and
 * upper-cased by nomeSeguro before use. confereTabela remembers confirmed table and column names
 * per thread, and listaSelecao builds a column list that leaves out the columns colunaSecreta
 * picks by name.
 */
#include "db/Catalogo.h"

#include "db/ErroMotor.h"
#include "platform/Erros.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Field type code of BLOB columns in RDB$FIELDS.
constexpr int tipoBlob = 261;

// A forward-only query on the catalogue with the table name bound to :t; throws ErroBanco.
QSqlQuery consultaCatalogo(QSqlDatabase db, const QString &sql, const QString &tabela)
{
    // Forward-only because each result is read once, from first row to last.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().text(), sql);
    q.bindValue(QStringLiteral(":t"), tabela);
    if (!q.exec())
        throw ErroBanco(q.lastError().text(), sql);
    return q;
}

} // namespace

bool identificadorValido(const QString &nome)
{
    // A letter first, then up to 62 letters, digits, _ or $, so 63 characters at most; names with
    // spaces or quotes fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(nome.trimmed()).hasMatch();
}

bool identificadorQualificadoValido(const QString &nome)
{
    // At most one dot: "A.B" passes, "A.B.C" fails, and so does "A." because its empty part is not
    // an identifier.
    const QStringList partes = nome.trimmed().split('.');
    if (partes.size() > 2)
        return false;
    for (const QString &p : partes)
        if (!identificadorValido(p))
            return false;
    return true;
}

QString nomeSeguro(const QString &nome)
{
    if (!identificadorValido(nome))
        throw Erro(QStringLiteral("Nome de tabela ou campo inválido: \"%1\"").arg(nome));
    // Unquoted names are stored in upper case in the catalogue, so the result matches the RDB$
    // names.
    return nome.trimmed().toUpper();
}

// True when the catalogue has a row for the name exactly as given; this function does not trim or
// upper-case it.
bool existeTabela(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q = consultaCatalogo(
        db,
        QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :t"),
        tabela);
    return proximaLinha(q);
}

QList<ColunaCatalogo> colunasCatalogo(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q = consultaCatalogo(
        db,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$COMPUTED_BLR, "
                       "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = :t ORDER BY RF.RDB$FIELD_POSITION"),
        tabela.trimmed().toUpper());
    QList<ColunaCatalogo> r;
    while (proximaLinha(q)) {
        ColunaCatalogo c;
        c.nome = q.value(0).toString();
        c.blob = q.value(1).toInt() == tipoBlob;
        c.calculada = !q.value(2).isNull();
        // Exact numbers are stored as scaled integers: the scale is negative. A domain made
        // without a precision keeps it null; the widest integer holds 18 digits.
        const int escala = -q.value(4).toInt();
        if (escala > 0 && !c.calculada && !c.blob) {
            c.escala = escala;
            // NUMERIC(15,2) gives escala 2 and precisao 15; a stored scale of -4 with a null
            // precision gives escala 4 and precisao 18.
            c.precisao = q.value(3).isNull() || q.value(3).toInt() == 0 ? 18 : q.value(3).toInt();
        }
        r.append(c);
    }
    return r;
}

QStringList colunasTabela(QSqlDatabase db, const QString &tabela)
{
    QStringList r;
    for (const ColunaCatalogo &c : colunasCatalogo(db, tabela))
        r << c.nome;
    return r;
}

QHash<QString, int> largurasTexto(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q = consultaCatalogo(
        db,
        QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, "
                       "F.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS R "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                       "WHERE R.RDB$RELATION_NAME = :t AND F.RDB$FIELD_TYPE IN (14, 37)"),
        tabela.trimmed().toUpper());
    QHash<QString, int> r;
    while (proximaLinha(q))
        r.insert(q.value(0).toString(), q.value(1).toInt());
    return r;
}

QStringList chavePrimaria(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q = consultaCatalogo(
        db,
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = :t AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        tabela.trimmed().toUpper());
    QStringList r;
    while (proximaLinha(q))
        r << q.value(0).toString();
    return r;
}

void confereTabela(QSqlDatabase db, const QString &tabela, const QStringList &colunas)
{
    // Key routines run once per inserted row in imports: names already seen on this
    // connection are not looked up again.
    thread_local QSet<QString> conferidos; // per thread, like the connections it names
    // The first key, connection|TABLE|, stands for the table, and each column key extends it, as
    // in main|CLIENTE|NOME.
    QStringList chaves;
    chaves << db.connectionName() + '|' + nomeSeguro(tabela) + '|';
    for (const QString &col : colunas)
        chaves << chaves.first() + nomeSeguro(col);
    // The catalogue is skipped only when the table and every requested column were confirmed
    // before; one new column makes all of them be checked again.
    if (std::all_of(chaves.cbegin(), chaves.cend(), [](const QString &c) {
            return conferidos.contains(c);
        }))
        return;
    const QStringList existentes = colunasTabela(db, nomeSeguro(tabela));
    // A missing table yields no columns, so an empty list is reported as the table not being
    // found.
    if (existentes.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(tabela.trimmed().toUpper()));
    for (const QString &col : colunas)
        if (!existentes.contains(nomeSeguro(col)))
            throw ErroBanco(QStringLiteral("Campo %1 não encontrado na tabela %2")
                                .arg(col.trimmed().toUpper(), tabela.trimmed().toUpper()));
    // Keys are recorded only after every check passes, so a failed check is looked up again on the
    // next call.
    for (const QString &c : std::as_const(chaves))
        conferidos.insert(c);
}

bool colunaSecreta(const QString &tabela, const QString &coluna)
{
    const QString t = tabela.trimmed().toUpper();
    const QString c = coluna.trimmed().toUpper();
    // By name wherever they appear, so that a column added later is covered without a list.
    static const QStringList marcas = {QStringLiteral("SENHA"),
                                       QStringLiteral("PASSWORD"),
                                       QStringLiteral("TOKEN"),
                                       QStringLiteral("SEGREDO"),
                                       QStringLiteral("SALT")};
    // Matches substrings, so SENHA_ANTIGA or API_TOKEN are caught too; HASH counts only in the
    // USUARIO table.
    for (const QString &m : marcas)
        if (c.contains(m))
            return true;
    return t == QLatin1String("USUARIO") && c == QLatin1String("HASH");
}

QString listaSelecao(QSqlDatabase db, const QString &tabela, const QString &prefixo)
{
    const QString t = nomeSeguro(tabela);
    const QStringList todas = colunasTabela(db, t);
    QStringList publicas;
    for (const QString &c : todas)
        if (!colunaSecreta(t, c))
            publicas << (prefixo.isEmpty() ? c : prefixo + '.' + c);
    // When no column is left out, the star form is returned instead of a list of every column.
    if (publicas.size() == todas.size())
        return prefixo.isEmpty() ? QStringLiteral("*") : prefixo + QStringLiteral(".*");
    return publicas.join(QStringLiteral(", "));
}
