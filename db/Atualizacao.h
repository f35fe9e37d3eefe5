#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Upgrade scripts of the database: one file <version>.sql per program version that changes
// the schema (db/upgrades, compiled in under :/db/upgrades). A database whose CONFIG.VERSAO
// is older than a script's version gets that script, in version order.
//
// Firebird applies table definitions only when their transaction commits, so a statement
// that uses a table made earlier in the same script could not see it inside one transaction.
// Each definition statement (CREATE, ALTER, DROP, RECREATE, COMMENT, GRANT, REVOKE, SET)
// therefore commits on its own; the data statements between two definitions, and the closing
// version stamp, run together in one transaction. A script that fails rolls back its pending
// data statements, keeps the definitions already committed and leaves CONFIG.VERSAO at the
// last script that completed, so the failed script is run again next time: write definitions
// so that a second run finds what the first left (or fails before changing anything).

struct ScriptAtualizacao
{
    QString versao;  // "1.2.0", from the file name
    QString caminho; // file path, resource or disk
};

// Compares "major.minor.release" part by part as numbers ("4.10" is newer than "4.9");
// missing or empty parts count as 0. Returns <0, 0 or >0. Throws Erro on a part that is not
// a number.
int comparaVersoes(const QString &a, const QString &b);

// The scripts found in a folder, oldest first. Throws ErroArquivo on a .sql file whose name
// is not a version, or on two files naming the same version ("1.1" and "1.1.0").
QList<ScriptAtualizacao> scriptsAtualizacao(const QString &pasta = QStringLiteral(":/db/upgrades"));

// Runs every script newer than versaoBanco (empty: all of them), oldest first, each followed
// by CONFIG.VERSAO := its version. Returns the versions run. Throws ErroBanco on the first
// statement that fails (the text names the script; the statement travels as the SQL).
QStringList aplicaAtualizacoes(QSqlDatabase db,
                               const QString &versaoBanco,
                               const QString &pasta = QStringLiteral(":/db/upgrades"));
