#pragma once

// The database catalogue (Firebird's RDB$ tables) and the table and column names that the shared
// routines put into SQL text. Values are always bound; names cannot be, so they are checked here
// against the identifier rules and the catalogue before any statement is built with them.
// Every catalogue query of the program lives in this file.

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A condition written in the caller's code with its values bound to ":name" placeholders, e.g.
// {"ID_PROCESSO = :proc", {{"proc", id}}}. The text never carries a value typed by a user.
struct CondicaoSql
{
    QString texto;
    QHash<QString, QVariant> params;

    bool vazia() const { return texto.trimmed().isEmpty(); }
};

// A plain unquoted identifier: a letter, then letters, digits, "_" or "$", at most 63.
bool identificadorValido(const QString &nome);
// The same, optionally qualified by one alias or table: "A.NOME".
bool identificadorQualificadoValido(const QString &nome);

// Trimmed and upper-cased name; throws Erro when it is not a plain identifier.
QString nomeSeguro(const QString &nome);

// One column as the catalogue describes it.
struct ColunaCatalogo
{
    QString nome;
    bool blob = false;      // cannot be compared in a WHERE
    bool calculada = false; // COMPUTED BY: read only
    // NUMERIC/DECIMAL with decimal places: total digits and places, e.g. 18 and 2. Both 0 for
    // every other type (integers included).
    int precisao = 0;
    int escala = 0;
};

// The catalogue queries throw ErroBanco when the query itself fails (closed connection, lost
// server); a table that is not there is an answer, not a failure.

// Whether the catalogue lists a table of that name. The name is looked up as given: the
// catalogue holds unquoted names in upper case.
bool existeTabela(QSqlDatabase db, const QString &tabela);
// Columns of a table in their stored order, or their names alone (empty when the table does not
// exist).
QList<ColunaCatalogo> colunasCatalogo(QSqlDatabase db, const QString &tabela);
QStringList colunasTabela(QSqlDatabase db, const QString &tabela);
// Width in characters of each CHAR and VARCHAR column (the driver reports bytes).
QHash<QString, int> largurasTexto(QSqlDatabase db, const QString &tabela);
// Primary-key columns in key order (empty when the table has none).
QStringList chavePrimaria(QSqlDatabase db, const QString &tabela);
// Throws ErroBanco when the table, or one of the columns, is not in the catalogue.
void confereTabela(QSqlDatabase db, const QString &tabela, const QStringList &colunas = {});

// Columns whose values must never leave the database through an export or a lookup grid:
// password hashes and any other secret.
bool colunaSecreta(const QString &tabela, const QString &coluna);
// The table's columns less the secret ones, as a select list ("ID_USUARIO, NOME, ID_PERFIL"),
// or "*" when the table has no secret column.
QString listaSelecao(QSqlDatabase db, const QString &tabela, const QString &prefixo = {});
