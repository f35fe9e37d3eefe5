#include "db/Catalogo.h"

#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

bool identificadorValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(nome.trimmed()).hasMatch();
}

bool identificadorQualificadoValido(const QString &nome)
{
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
    return nome.trimmed().toUpper();
}

QStringList colunasTabela(QSqlDatabase db, const QString &tabela)
{
    Consulta c(db,
               QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = :t ORDER BY RDB$FIELD_POSITION"));
    c.bind(QStringLiteral("t"), tabela.trimmed().toUpper());
    c.executa();
    QStringList r;
    while (c.proximo())
        r << c.valor(0).toString();
    return r;
}

void confereTabela(QSqlDatabase db, const QString &tabela, const QStringList &colunas)
{
    // Key routines run once per inserted row in imports: names already seen on this
    // connection are not looked up again.
    static QSet<QString> conferidos;
    QStringList chaves;
    chaves << db.connectionName() + '|' + nomeSeguro(tabela) + '|';
    for (const QString &col : colunas)
        chaves << chaves.first() + nomeSeguro(col);
    if (std::all_of(chaves.cbegin(), chaves.cend(), [](const QString &c) {
            return conferidos.contains(c);
        }))
        return;
    const QStringList existentes = colunasTabela(db, nomeSeguro(tabela));
    if (existentes.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(tabela.trimmed().toUpper()));
    for (const QString &col : colunas)
        if (!existentes.contains(nomeSeguro(col)))
            throw ErroBanco(QStringLiteral("Campo %1 não encontrado na tabela %2")
                                .arg(col.trimmed().toUpper(), tabela.trimmed().toUpper()));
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
    if (publicas.size() == todas.size())
        return prefixo.isEmpty() ? QStringLiteral("*") : prefixo + QStringLiteral(".*");
    return publicas.join(QStringLiteral(", "));
}

void aplicaParams(SqlDataSet &sql, const CondicaoSql &c)
{
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
        sql.setParam(it.key(), it.value());
}
